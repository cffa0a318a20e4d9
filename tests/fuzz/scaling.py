#!/usr/bin/env python3
"""Looks for loading work that grows faster than the file: writes scene files of a few shapes at
N, 2N, 4N and 8N repetitions, runs fuzz_scene once on each and prints the times. A shape whose
time more than triples when the file doubles is named. Inputs this size are beyond what the
fuzzer writes (16 KB), which is why this exists.

    tests/fuzz/scaling.py [build/fuzz/fuzz/fuzz_scene] [N]
"""
import os
import subprocess
import sys
import tempfile
import time

SHAPES = {
    "keys in one map": lambda n: "objects: []\nx:\n" + "".join(f"  k{i}: {i}\n" for i in range(n)),
    "root objects": lambda n: "objects:\n" + "".join(f"  - name: o{i}\n" for i in range(n)),
    "references to one root": lambda n: "objects:\n" + "".join(
        f"  - name: o{i}\n    components:\n      - Blinker: {{target: {{ref: \"o{n - 1}\"}}}}\n"
        for i in range(n)),
    "references below one parent": lambda n: "objects:\n  - name: p\n    children:\n"
    + "".join(f"      - name: c{i}\n" for i in range(n)) + "  - name: r\n    components:\n"
    + "".join(f"      - Blinker: {{target: {{ref: \"p/c{i}\"}}}}\n" for i in range(n)),
    "components on one object": lambda n: "objects:\n  - name: a\n    components:\n"
    + "      - Spinner: {degreesPerSecond: [0, 1, 0]}\n" * n,
    "templates": lambda n: "objects:\n" + "  - template: samples/crate\n" * n,
    "flow list": lambda n: "objects: [" + ", ".join(f"{{name: o{i}}}" for i in range(n)) + "]\n",
}


def seconds(binary, text, folder):
    path = os.path.join(folder, "input.yaml")
    with open(path, "w") as f:
        f.write(text)
    start = time.monotonic()
    subprocess.run([binary, "-timeout=600", path], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    return time.monotonic() - start


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/fuzz/fuzz/fuzz_scene"
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    sizes = [n, 2 * n, 4 * n, 8 * n]
    steep = []
    with tempfile.TemporaryDirectory() as folder:
        base = seconds(binary, "objects: []\n", folder)  # start-up, taken off every time
        print(f"{'shape':30}" + "".join(f"{s:>9}" for s in sizes) + "   (seconds)")
        for name, make in SHAPES.items():
            times = [max(seconds(binary, make(s), folder) - base, 1e-3) for s in sizes]
            print(f"{name:30}" + "".join(f"{t:9.2f}" for t in times))
            if times[-1] / times[-2] > 3 and times[-1] > 0.5:
                steep.append(name)
    if steep:
        print("grows faster than the file: " + ", ".join(steep))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
