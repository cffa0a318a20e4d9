#pragma once
// Small binary files of the game's own (run recordings, best runs): little-endian fixed fields,
// LEB128 varints, and one framing for every such file,
//
//   MAGIC (8 bytes) | format version (u16) | body length (u32) | body | CRC-32 of all before (u32)
//
// so that a file of another kind or version, one cut short and one damaged each get their own
// refusal before a byte of the body is believed. Readers never read past what they were given.
#include <cstdint>
#include <string>
#include <string_view>

namespace ir::bytes {

inline constexpr std::size_t kMagicSize = 8;
inline constexpr std::size_t kFrameOverhead = kMagicSize + 2 + 4 + 4;

class Writer {
  public:
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void f32(float v);  // its bits, so a value reads back exactly
    void varint(std::uint64_t v);
    void svarint(std::int64_t v);   // zigzag
    void text(std::string_view s);  // varint length, then the bytes
    const std::string& data() const { return out_; }
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
};

// Reads until something does not fit; then every read fails and ok() is false.
class Reader {
  public:
    explicit Reader(std::string_view data) : data_(data) {}
    bool u8(std::uint8_t& v);
    bool u16(std::uint16_t& v);
    bool u32(std::uint32_t& v);
    bool f32(float& v);
    bool varint(std::uint64_t& v);  // at most 10 bytes; a longer or overflowing one fails
    bool svarint(std::int64_t& v);
    // At most `maxLength` bytes: a longer claim fails before anything is copied.
    bool text(std::string& s, std::size_t maxLength);
    std::size_t remaining() const { return data_.size() - pos_; }
    std::size_t position() const { return pos_; }
    bool ok() const { return ok_; }

  private:
    bool fail() {
        ok_ = false;
        return false;
    }
    std::string_view data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

std::uint32_t crc32(std::string_view data);

// Text read from a file as a message may show it: printable ASCII, other bytes as \xNN, at most
// 64 characters, so a refusal stays one line whatever the file holds.
std::string shown(std::string_view text);

// The whole file around `body`.
std::string frame(std::string_view magic, std::uint16_t version, std::string_view body);
// The body of a framed file, or false with `why`: "not a <kind> file", "format version N (this
// game reads M)", "cut short (N of M bytes)", "N bytes past its end", "damaged (checksum)".
bool unframe(std::string_view file, std::string_view magic, std::uint16_t version,
             std::string_view kind, std::string_view& body, std::string& why);

}  // namespace ir::bytes
