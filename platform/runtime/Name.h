#pragma once
// Interned names of messages, operations and fields. Interning costs a hash lookup, so code on a
// per-frame path keeps its names in `static const Name` and compares ids only.
#include <cstdint>
#include <string>
#include <string_view>

namespace ir {

class Name {
  public:
    Name() = default;
    explicit Name(std::string_view text);
    const std::string& str() const;
    std::uint32_t id() const { return id_; }
    bool empty() const { return id_ == 0; }
    bool operator==(const Name&) const = default;
    auto operator<=>(const Name&) const = default;

  private:
    std::uint32_t id_ = 0;  // 0 is the empty name
};

}  // namespace ir

template <>
struct std::hash<ir::Name> {
    std::size_t operator()(const ir::Name& n) const noexcept { return n.id(); }
};
