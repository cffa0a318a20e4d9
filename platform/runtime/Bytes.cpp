/*
 * Turns values into bytes and back, and wraps a finished body in a frame that can be checked
 * before use. Writer appends to a string it owns, while Reader walks a view it does not own and
 * latches the first failure, so a chain of reads can be judged at its end. frame() builds the
 * header with a Writer and seals it with crc32(). unframe() takes the same layout apart and hands
 * back a view into the caller's bytes, so those must outlive the body.
 */
#include "platform/runtime/Bytes.h"

#include <array>
#include <bit>
#include <cstring>

namespace ir::bytes {

void Writer::u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
}

void Writer::u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Writer::f32(float v) {
    u32(std::bit_cast<std::uint32_t>(v));
}

void Writer::varint(std::uint64_t v) {
    while (v >= 0x80) {
        // The cast keeps the low eight bits, seven of value plus the flag that more follow: 300
        // goes out as 0xAC, then 0x02.
        u8(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    u8(static_cast<std::uint8_t>(v));
}

void Writer::svarint(std::int64_t v) {
    // Folds the sign into bit 0 so that small negatives stay short: 0, -1, 1, -2 become 0, 1, 2,
    // 3. The left shift is done unsigned because bits may leave the top; the right shift spreads
    // the sign over all 64 bits.
    varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

void Writer::text(std::string_view s) {
    varint(s.size());
    out_.append(s);
}

bool Reader::u8(std::uint8_t& v) {
    if (!ok_ || remaining() < 1) return fail();
    v = static_cast<std::uint8_t>(data_[pos_++]);
    return true;
}

bool Reader::u16(std::uint16_t& v) {
    std::uint8_t a, b;
    if (!u8(a) || !u8(b)) return false;
    v = static_cast<std::uint16_t>(a | (b << 8));
    return true;
}

bool Reader::u32(std::uint32_t& v) {
    // Checks all four bytes up front, so a failed read consumes nothing and leaves v alone.
    if (!ok_ || remaining() < 4) return fail();
    v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(data_[pos_++])) << (8 * i);
    return true;
}

bool Reader::f32(float& v) {
    std::uint32_t bits;
    if (!u32(bits)) return false;
    v = std::bit_cast<float>(bits);
    return true;
}

bool Reader::varint(std::uint64_t& v) {
    // Cleared first because the groups are OR-ed in; after a failure v may hold a partial value.
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        std::uint8_t b;
        if (!u8(b)) return false;
        // The tenth byte may carry only the top bit.
        if (shift == 63 && b > 1) return fail();
        v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    return fail();
}

bool Reader::svarint(std::int64_t& v) {
    std::uint64_t u;
    if (!varint(u)) return false;
    // Negating the low bit gives zero or all ones, which undoes the fold: 3 becomes 1 ^ ~0, which
    // is -2.
    v = static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1));
    return true;
}

bool Reader::text(std::string& s, std::size_t maxLength) {
    std::uint64_t n;
    if (!varint(n)) return false;
    // Compared as 64-bit values before any narrowing, so a huge claimed length cannot wrap into a
    // small one.
    if (n > maxLength || n > remaining()) return fail();
    s.assign(data_.substr(pos_, static_cast<std::size_t>(n)));
    pos_ += static_cast<std::size_t>(n);
    return true;
}

std::string shown(std::string_view text) {
    std::string out;
    // Unsigned, so bytes from 0x80 up give valid indices into kHex. The limit counts input bytes;
    // escaped ones take four characters each.
    for (unsigned char c : text.substr(0, 64)) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (text.size() > 64) out += "...";
    return out;
}

std::uint32_t crc32(std::string_view data) {
    // Built once, on the first call; entry i is the effect of shifting byte i out, lowest bit
    // first.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) c = table[(c ^ b) & 0xff] ^ (c >> 8);
    // The final inversion cancels the initial one for empty input, whose checksum is 0.
    return c ^ 0xFFFFFFFFu;
}

std::string frame(std::string_view magic, std::uint16_t version, std::string_view body) {
    Writer w;
    std::string head(magic.substr(0, kMagicSize));
    // Cut or zero-padded to a fixed width, so the fields after it sit at fixed offsets.
    head.resize(kMagicSize, '\0');
    for (char c : head) w.u8(static_cast<std::uint8_t>(c));
    w.u16(version);
    w.u32(static_cast<std::uint32_t>(body.size()));
    std::string out = w.take();
    out.append(body);
    Writer tail;
    // Taken over header and body together, so a changed version or length is caught too.
    tail.u32(crc32(out));
    out += tail.data();
    return out;
}

bool unframe(std::string_view file, std::string_view magic, std::uint16_t version,
             std::string_view kind, std::string_view& body, std::string& why) {
    if (file.size() < kMagicSize || file.substr(0, kMagicSize) != magic.substr(0, kMagicSize)) {
        // No article is added here; it has to come with kind.
        why = "not " + std::string(kind) + " file";
        return false;
    }
    Reader r(file.substr(kMagicSize));
    std::uint16_t v;
    std::uint32_t length;
    if (!r.u16(v) || !r.u32(length)) {
        why = "cut short (" + std::to_string(file.size()) + " bytes, the header alone is " +
              std::to_string(kFrameOverhead - 4) + ")";
        return false;
    }
    // Tested before the length, so a file of another version is reported as such and not as cut
    // short.
    if (v != version) {
        why = "format version " + std::to_string(v) + " (this game reads version " +
              std::to_string(version) + ")";
        return false;
    }
    // Summed in 64 bits, so a length near the 32-bit limit cannot wrap. A 10-byte body expects 28
    // bytes.
    const std::uint64_t expected = std::uint64_t{length} + kFrameOverhead;
    if (file.size() < expected) {
        why = "cut short (" + std::to_string(file.size()) + " of " + std::to_string(expected) +
              " bytes)";
        return false;
    }
    if (file.size() > expected) {
        why = std::to_string(file.size() - expected) + " bytes past its end";
        return false;
    }
    Reader crc(file.substr(file.size() - 4));
    std::uint32_t stored = 0;
    // Cannot run short: the size checks above leave at least 18 bytes.
    crc.u32(stored);
    if (stored != crc32(file.substr(0, file.size() - 4))) {
        why = "damaged (its checksum does not match)";
        return false;
    }
    // Starts after the 14 header bytes and stops before the checksum; body is written only on
    // success.
    body = file.substr(kFrameOverhead - 4, length);
    return true;
}

}  // namespace ir::bytes
