/*
 * Opens, checks and reads regular files under a size cap. Both public functions go through
 * openChecked, so they refuse the same files at opening; whoever gets a descriptor from it must
 * close it. Failures return false with the reason in `why`.
 */
#include "platform/runtime/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ir {

namespace {

// Whole multiples of 1048576 print in MB: 64 << 20 gives 64 MB, while 1000 gives 1000 bytes.
std::string sizeText(std::uint64_t bytes) {
    return bytes % (1u << 20) == 0 ? std::to_string(bytes >> 20) + " MB"
                                   : std::to_string(bytes) + " bytes";
}

// An open descriptor of a regular file within the cap, or -1 with `why`.
int openChecked(const std::string& path, std::string& why, std::uint64_t maxBytes) {
    // Non-blocking, so that opening a FIFO with no writer returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    // The open descriptor is examined, not the path, so the file checked is the file read even if
    // the path is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        why = "a folder, not a file";
    } else if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
    } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        why = "larger than " + sizeText(maxBytes);
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

}  // namespace

bool readableFile(const std::string& path, std::string& why, std::uint64_t maxBytes) {
    const int fd = openChecked(path, why, maxBytes);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool readWholeFile(const std::string& path, std::string& out, std::string& why,
                   std::uint64_t maxBytes) {
    const int fd = openChecked(path, why, maxBytes);
    if (fd < 0) return false;
    // When opening fails, `out` keeps its old content; from here on a failure leaves it empty.
    out.clear();
    char chunk[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A signal can interrupt read before any byte arrives; that is no error.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            ok = false;
            break;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            why = "larger than " + sizeText(maxBytes);
            ok = false;
            break;
        }
        out.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

}  // namespace ir
