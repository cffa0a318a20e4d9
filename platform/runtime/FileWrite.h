#pragma once
// Writing a whole file so that a reader never sees half of it: the bytes go to a temporary file
// beside it, are flushed to the disk, and replace the file in one rename. A crash at any moment
// leaves the old file or the new one, and at worst a stray temporary.
#include <string>
#include <string_view>

namespace ir {

// False with `why` (the system's reason, without the path) when it could not be written; the
// file is then as it was.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& why);

}  // namespace ir
