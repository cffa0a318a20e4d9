#pragma once
// A file of the fuzz input for readers that take a path: one per process, in /dev/shm where
// there is one, rewritten for every input and removed at exit.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace ir::fuzz {

// DIR/NAME under a fresh folder of its own; NAME may hold folders ("resources/a/b.yaml").
inline const std::string& scratchFile(const std::string& name) {
    static const std::string path = [&] {
        namespace fs = std::filesystem;
        const fs::path base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
        static std::string dir = (base / "ironroad-fuzz-XXXXXX").string();
        if (!::mkdtemp(dir.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        const fs::path p = fs::path(dir) / name;
        fs::create_directories(p.parent_path());
        return p.string();
    }();
    return path;
}

inline void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

// The folder holding scratchFile(name), for readers given a content root.
inline std::string scratchRoot(const std::string& name) {
    const std::string& file = scratchFile(name);
    return file.substr(0, file.size() - name.size() - 1);
}

}  // namespace ir::fuzz
