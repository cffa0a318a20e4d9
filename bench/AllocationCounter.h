#pragma once
// Counts every heap allocation of a benchmark program, so a benchmark can report allocations
// per frame. Include it in exactly one file of each program: it replaces the global allocator.
// With IRONROAD_ALLOC_TRACE=N in the environment, the first N allocations made while a
// benchmark has armed the trace (AllocationTrace) print their call stack to stderr, as return
// addresses for addr2line: that is how a steady frame's allocations are found.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long long> g_allocations{0};

namespace alloc_trace {
inline bool armed = false;
inline long left = [] {
    const char* v = std::getenv("IRONROAD_ALLOC_TRACE");
    return v ? std::atol(v) : 0L;
}();
inline void record() {
    armed = false;  // backtrace() may allocate the first time
    --left;
    void* frames[40];
    const int n = backtrace(frames, 40);
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    (void)!write(STDERR_FILENO, "--\n", 3);
    armed = true;
}
}  // namespace alloc_trace

// Arms the trace for its scope.
struct AllocationTrace {
    AllocationTrace() { alloc_trace::armed = alloc_trace::left > 0; }
    ~AllocationTrace() { alloc_trace::armed = false; }
};

// GCC cannot see that these replacements pair up and warns about mismatched new and delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    ++g_allocations;
    if (alloc_trace::armed && alloc_trace::left > 0) alloc_trace::record();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
