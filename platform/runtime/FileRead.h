#pragma once
// Reading whole files named from outside (scenes, templates, assets, scripts, fonts). Only
// regular files up to a size cap are read: a directory, a device such as /dev/zero or a FIFO is
// refused at once rather than read as empty, read for ever or waited on.
#include <cstdint>
#include <string>

namespace ir {

inline constexpr std::uint64_t kMaxReadFileBytes = 64ull << 20;

// The file's bytes into `out`. False with `why` ("not a regular file", "larger than 64 MB", or
// the system's reason) otherwise; `why` does not repeat the path.
bool readWholeFile(const std::string& path, std::string& out, std::string& why,
                   std::uint64_t maxBytes = kMaxReadFileBytes);

// The same checks without reading: true when readWholeFile would get past opening the file.
bool readableFile(const std::string& path, std::string& why,
                  std::uint64_t maxBytes = kMaxReadFileBytes);

}  // namespace ir
