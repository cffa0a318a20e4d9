#!/usr/bin/env bash
# Static checks of the C++ tree; each part fails (exit 1) on a finding.
#
#   scripts/lint.sh format     every tracked C++ file formatted as .clang-format says
#   scripts/lint.sh includes   #include "..." only downwards through the layers, and the
#                              libraries' headers only inside platform/backends and the reader
#   scripts/lint.sh tidy       clang-tidy with .clang-tidy on the files changed since the commit
#                              in .ci/tidy-clean (the whole tree when there is none)
#   scripts/lint.sh tidy --all clang-tidy on every file; when nothing is found and the tree has
#                              no uncommitted C++ changes, records HEAD in .ci/tidy-clean
#   scripts/lint.sh tidy FILE  clang-tidy on the named sources
#   scripts/lint.sh [all]      format, includes, then tidy (changed files)
#
# clang-tidy reads the compile commands of IRONROAD_LINT_BUILD (default build/lint, configured
# here when it has none); IRONROAD_LINT_JOBS processes run at once (default: every core).
set -uo pipefail
cd "$(dirname "$0")/.."

cxx_files() { git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc' '*.inl'; }

# --- format -------------------------------------------------------------------------------------
lint_format() {
    echo "lint format: clang-format $(clang-format --version | sed -E 's/.*version ([0-9.]+).*/\1/')"
    local out
    out=$(cxx_files | xargs -r clang-format --dry-run -Werror 2>&1)
    if [ -n "$out" ]; then
        echo "$out" | grep -E '^[^ ].*: (error|warning):' | sed -E 's/: (error|warning): .*//' |
            sed "s|^$PWD/||" | cut -d: -f1 | sort -u | sed 's/^/  not formatted: /'
        echo "lint format: FAILED (clang-format -i FILE fixes it)"
        return 1
    fi
    echo "lint format: ok ($(cxx_files | wc -l) files)"
}

# --- include graph ------------------------------------------------------------------------------
# One line per quoted include: "FROM LINE TARGET", TARGET resolved to a tracked path (beside the
# including file first, then from the top of the tree) or left as written when neither exists.
include_graph() {
    local files
    files=$(cxx_files)
    # shellcheck disable=SC2086
    awk -v tracked="$files" '
        function norm(p,   n, parts, out, i, k) {
            n = split(p, parts, "/"); k = 0
            for (i = 1; i <= n; i++) {
                if (parts[i] == "" || parts[i] == ".") continue
                if (parts[i] == ".." && k > 0 && out[k] != "..") { k--; continue }
                out[++k] = parts[i]
            }
            p = ""
            for (i = 1; i <= k; i++) p = p (i > 1 ? "/" : "") out[i]
            return p
        }
        BEGIN { n = split(tracked, t, "\n"); for (i = 1; i <= n; i++) have[t[i]] = 1 }
        /^[ \t]*#[ \t]*include[ \t]*"/ {
            inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
            dir = FILENAME; if (!sub(/\/[^\/]*$/, "", dir)) dir = ""
            beside = norm(dir "/" inc)
            if (beside in have) target = beside
            else if (norm(inc) in have) target = norm(inc)
            else target = inc
            print FILENAME, FNR, target
        }' $files
}

# --- includes -----------------------------------------------------------------------------------
# The folders each folder may include from (besides itself).
allowed_below() {
    case $1 in
        platform) echo "" ;;
        core) echo "platform" ;;
        input | services) echo "platform core" ;;
        animation) echo "platform core input" ;;
        run | combat | screens) echo "platform core input services animation" ;;
        app) echo "platform core input services animation run combat screens" ;;
        bench | tests) echo "*" ;;
        *) echo "?" ;;
    esac
}

lint_includes() {
    local bad=0 from line target top ttop allowed
    echo "lint includes: layering platform <- core <- input, services <- animation <- run, combat, screens <- app"
    while read -r from line target; do
        top=${from%%/*}
        ttop=${target%%/*}
        [ "$target" = "$ttop" ] && ttop=$top  # a bare name beside its includer
        [ "$ttop" = "$top" ] && continue
        allowed=$(allowed_below "$top")
        [ "$allowed" = "*" ] && continue
        if [ "$allowed" = "?" ]; then
            echo "  $from:$line: $top/ has no place in the layers (add it to scripts/lint.sh)"
            bad=$((bad + 1))
            continue
        fi
        case " $allowed " in
            *" $ttop "*) ;;
            *)
                local why="$top/ may include only ${allowed// /, }"
                [ -z "$allowed" ] && why="$top/ includes nothing outside itself"
                case "$top:$ttop" in
                    run:combat | run:screens | combat:run | combat:screens | screens:run | screens:combat)
                        why="game folders meet through core/, scene fields and named messages" ;;
                esac
                echo "  $from:$line: includes \"$target\" ($top/ -> $ttop/: $why)"
                bad=$((bad + 1))
                ;;
        esac
    done < <(include_graph)

    # The libraries stay behind platform/: only its backends and the data file reader see them.
    local libs='SDL|SDL2/|GL/|epoxy/|bt[A-Z]|Bullet|LinearMath/|sqlite3|yaml-cpp/'
    while IFS=: read -r from line text; do
        case $from in
            platform/backends/* | platform/runtime/DataNode.cpp | tests/* | bench/*) continue ;;
        esac
        local hdr=${text#*<}
        echo "  $from:$line: includes <${hdr%%>*}> (only platform/backends and the data file reader use the libraries)"
        bad=$((bad + 1))
    done < <(cxx_files | xargs grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($libs)")

    if [ "$bad" -gt 0 ]; then
        echo "lint includes: FAILED ($bad includes against the layers)"
        return 1
    fi
    echo "lint includes: ok"
}

# --- tidy ---------------------------------------------------------------------------------------
tidy_build=${IRONROAD_LINT_BUILD:-build/lint}
clean_file=.ci/tidy-clean

compile_db() {
    if [ ! -f "$tidy_build/compile_commands.json" ]; then
        cmake -S . -B "$tidy_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null || return 1
    fi
}

# Every source with a compile command, relative to the top of the tree.
db_sources() {
    sed -nE 's/^ *"file": *"(.*)",?$/\1/p' "$tidy_build/compile_commands.json" |
        sed "s|^$PWD/||" | sort -u
}

# The sources to check since commit $1: changed sources, and every source that reaches a changed
# header through its includes. Prints ALL when the whole tree must run.
changed_sources() {
    local base=$1 changed
    changed=$({
        git diff --name-only "$base" --
        git ls-files --others --exclude-standard
    } | sort -u)
    if grep -qxE '\.clang-tidy|CMakeLists\.txt' <<<"$changed"; then
        echo ALL
        return
    fi
    local headers sources graph
    sources=$(grep -E '\.(cpp|cc)$' <<<"$changed" || true)
    headers=$(grep -E '\.(h|hpp|inl)$' <<<"$changed" || true)
    if [ -n "$headers" ]; then
        graph=$(include_graph)
        # Walk the includes upwards until no new includer turns up.
        local reach=$headers next
        while :; do
            next=$(awk 'NR == FNR { want[$0] = 1; next } ($3 in want) { print $1 }' \
                <(echo "$reach") <(echo "$graph") | cat - <(echo "$reach") | sort -u)
            [ "$next" = "$reach" ] && break
            reach=$next
        done
        sources=$(printf '%s\n%s\n' "$sources" "$(grep -E '\.(cpp|cc)$' <<<"$reach")")
    fi
    grep -v '^$' <<<"$sources" | sort -u
}

lint_tidy() {
    local all=0 files=()
    while [ $# -gt 0 ]; do
        case $1 in
            --all) all=1 ;;
            *) files+=("$1") ;;
        esac
        shift
    done
    compile_db || { echo "lint tidy: FAILED (no compile commands in $tidy_build)"; return 1; }
    local sources scope
    if [ ${#files[@]} -gt 0 ]; then
        sources=$(printf '%s\n' "${files[@]}")
        scope="${#files[@]} named files"
    elif [ "$all" = 1 ]; then
        sources=$(db_sources)
        scope="the whole tree"
    else
        local base
        base=$([ -f "$clean_file" ] && tr -d ' \n' <"$clean_file" || true)
        if [ -z "$base" ] || ! git cat-file -e "$base^{commit}" 2>/dev/null; then
            sources=$(db_sources)
            scope="the whole tree (no clean commit in $clean_file)"
            all=1
        else
            sources=$(changed_sources "$base")
            if [ "$sources" = ALL ]; then
                sources=$(db_sources)
                scope="the whole tree (.clang-tidy or CMakeLists.txt changed since ${base:0:7})"
                all=1
            else
                # Only sources with a compile command can be checked.
                sources=$(comm -12 <(echo "$sources") <(db_sources))
                scope="files changed since ${base:0:7} (in $clean_file)"
            fi
        fi
    fi
    local count
    count=$(grep -c . <<<"$sources" || true)
    local jobs=${IRONROAD_LINT_JOBS:-$(nproc)}
    echo "lint tidy: $(clang-tidy --version | sed -nE 's/.*LLVM version ([0-9.]+).*/clang-tidy \1/p') on $count sources, $scope, $jobs at once"
    if [ "$count" = 0 ]; then
        echo "lint tidy: ok (nothing changed)"
        return 0
    fi

    local logdir start
    logdir=$(mktemp -d)
    start=$(date +%s)
    # The compile commands are GCC's: clang does not know every warning they name.
    grep . <<<"$sources" | xargs -P "$jobs" -I{} sh -c \
        'clang-tidy -p "$1" --quiet --extra-arg=-Wno-unknown-warning-option "$2" \
            >"$3/$(echo "$2" | tr / _).log" 2>&1' sh "$tidy_build" {} "$logdir"
    local secs=$(($(date +%s) - start))

    # A header's finding is reported by every source that includes it: once is enough.
    local findings
    findings=$(cat "$logdir"/*.log | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): ' |
        sed "s|^$PWD/||" | sort -u -t: -k1,1 -k2,2n -k3,3n -k4)
    rm -rf "$logdir"
    if [ -n "$findings" ]; then
        echo "$findings" | sed 's/^/  /'
        echo "lint tidy: findings per check:"
        echo "$findings" | sed -nE 's/.*\[([^]]+)\]$/\1/p' | sort | uniq -c | sort -rn | sed 's/^/  /'
        echo "lint tidy: FAILED ($(grep -c . <<<"$findings") findings in ${secs}s)"
        return 1
    fi
    if [ "$all" = 1 ] && [ ${#files[@]} -eq 0 ]; then
        if git diff --quiet HEAD -- $(cxx_files) .clang-tidy; then
            git rev-parse HEAD >"$clean_file"
            echo "lint tidy: recorded $(git rev-parse --short HEAD) in $clean_file (commit it)"
        fi
    fi
    echo "lint tidy: ok (${secs}s)"
}

status=0
part=${1:-all}
[ $# -gt 0 ] && shift
case $part in
    format) lint_format || status=1 ;;
    includes) lint_includes || status=1 ;;
    tidy) lint_tidy "$@" || status=1 ;;
    all)
        lint_format || status=1
        lint_includes || status=1
        lint_tidy "$@" || status=1
        ;;
    *)
        echo "usage: scripts/lint.sh [format|includes|tidy [--all] [FILE...]|all]" >&2
        exit 2
        ;;
esac
exit $status
