#include "platform/runtime/DataNode.h"

#include "platform/runtime/FileRead.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_set>

namespace ir {

std::string SourceMark::str() const {
    std::string s = file ? *file : std::string("<memory>");
    if (line > 0) s += ":" + std::to_string(line) + ":" + std::to_string(column);
    return s;
}

namespace {
// A message quotes bytes of the file, which can be anything: control bytes (a NUL would cut the
// line where it is printed, a newline would make two) are shown as \xNN.
std::string printable(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7f) {
            out += ch;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
}  // namespace

LoadError::LoadError(const SourceMark& mark, const std::string& message)
    : std::runtime_error(printable(mark.str() + ": " + message)), mark_(mark), message_(message) {}

DataNode::DataNode() = default;

const DataNode* DataNode::find(std::string_view key) const {
    for (const auto& [k, v] : entries)
        if (k == key) return &v;
    return nullptr;
}

void DataNode::checkKeys(std::initializer_list<std::string_view> allowed, const char* what) const {
    for (const auto& [key, value] : entries) {
        bool known = false;
        for (std::string_view a : allowed) known = known || a == key;
        if (known) continue;
        std::string list;
        for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        // The key's own position is the value's; good enough to find the line.
        value.fail("unknown key '" + key + "' in " + what + " (expected one of " + list + ")");
    }
}

const char* DataNode::kindName() const {
    switch (kind) {
        case Kind::Null:
            return "nothing";
        case Kind::Scalar:
            return "a value";
        case Kind::Sequence:
            return "a list";
        case Kind::Map:
            return "a map";
    }
    return "?";
}

void DataNode::fail(const std::string& message) const {
    throw LoadError(mark, message);
}

float DataNode::asFloat() const {
    if (kind == Kind::Scalar && !quoted) {
        float v = 0;
        const char* b = scalar.data();
        const char* e = b + scalar.size();
        if (b != e && *b == '+') ++b;
        auto [p, ec] = std::from_chars(b, e, v);
        if (ec == std::errc() && p == e && std::isfinite(v)) return v;
    }
    fail("expected a number, found " + (isScalar() ? "'" + scalar + "'" : std::string(kindName())));
}

int DataNode::asInt() const {
    if (kind == Kind::Scalar && !quoted) {
        int v = 0;
        const char* b = scalar.data();
        const char* e = b + scalar.size();
        if (b != e && *b == '+') ++b;
        auto [p, ec] = std::from_chars(b, e, v);
        if (ec == std::errc() && p == e) return v;
    }
    fail("expected a whole number, found " +
         (isScalar() ? "'" + scalar + "'" : std::string(kindName())));
}

bool DataNode::asBool() const {
    if (kind == Kind::Scalar && !quoted) {
        if (scalar == "true") return true;
        if (scalar == "false") return false;
    }
    fail("expected true or false, found " +
         (isScalar() ? "'" + scalar + "'" : std::string(kindName())));
}

const std::string& DataNode::asString() const {
    if (kind != Kind::Scalar) fail(std::string("expected text, found ") + kindName());
    return scalar;
}

namespace {

// `where` stands in for nodes yaml-cpp gives no place (an empty document, an implied null).
constexpr int kMaxDepth = 64;

[[noreturn]] void tooDeep(const std::shared_ptr<const std::string>& file, const YAML::Mark& m) {
    throw LoadError({file, m.line + 1, m.column + 1},
                    "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
}

DataNode convert(const YAML::Node& n, const std::shared_ptr<const std::string>& file, int depth,
                 const SourceMark& where) {
    DataNode d;
    YAML::Mark m = n.Mark();
    if (m.line >= 0 && m.column >= 0)
        d.mark = {file, m.line + 1, m.column + 1};
    else
        d.mark = where;
    if (depth > kMaxDepth) d.fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    if (n.Tag() != "?" && n.Tag() != "!" && !n.Tag().empty() && n.Tag() != "tag:yaml.org,2002:str")
        d.fail("tags ('" + n.Tag() + "') are not part of the format");
    switch (n.Type()) {
        case YAML::NodeType::Undefined:
        case YAML::NodeType::Null:
            d.kind = DataNode::Kind::Null;
            break;
        case YAML::NodeType::Scalar:
            d.kind = DataNode::Kind::Scalar;
            d.scalar = n.Scalar();
            d.quoted = n.Tag() == "!";
            break;
        case YAML::NodeType::Sequence:
            d.kind = DataNode::Kind::Sequence;
            d.items.reserve(n.size());
            for (const auto& item : n) d.items.push_back(convert(item, file, depth + 1, d.mark));
            break;
        case YAML::NodeType::Map: {
            d.kind = DataNode::Kind::Map;
            // Small maps are searched; a large one keeps a set, so a map of many keys stays
            // linear to check for duplicates.
            constexpr std::size_t kSearched = 16;
            std::unordered_set<std::string> keys;
            for (const auto& kv : n) {
                DataNode key = convert(kv.first, file, depth + 1, d.mark);
                if (!key.isScalar()) key.fail("map keys must be plain names");
                if (d.entries.size() == kSearched)
                    for (const auto& entry : d.entries) keys.insert(entry.first);
                const bool duplicate = d.entries.size() < kSearched
                                           ? d.find(key.scalar) != nullptr
                                           : !keys.insert(key.scalar).second;
                if (duplicate) key.fail("duplicate key '" + key.scalar + "'");
                d.entries.emplace_back(key.scalar, convert(kv.second, file, depth + 1, key.mark));
            }
            break;
        }
    }
    return d;
}

// yaml-cpp resolves aliases silently, which would let a small file expand without bound. The
// nesting is counted here too: past a few hundred levels yaml-cpp's own refusal says only "bad
// file" at the file's end.
void rejectAliases(const std::string& text, const std::shared_ptr<const std::string>& file) {
    std::istringstream in(text);
    YAML::Parser parser(in);
    struct Handler : YAML::EventHandler {
        std::shared_ptr<const std::string> file;
        int documents = 0;
        int depth = 0;
        void open(const YAML::Mark& m) {
            if (++depth > kMaxDepth) tooDeep(file, m);
        }
        void OnDocumentStart(const YAML::Mark& m) override {
            if (++documents > 1)
                throw LoadError({file, m.line + 1, m.column + 1}, "a file holds one document");
        }
        void OnDocumentEnd() override {}
        void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
        void OnAlias(const YAML::Mark& m, YAML::anchor_t) override {
            throw LoadError({file, m.line + 1, m.column + 1},
                            "anchors and aliases are not part of the format");
        }
        void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t,
                      const std::string&) override {}
        void OnSequenceStart(const YAML::Mark& m, const std::string&, YAML::anchor_t,
                             YAML::EmitterStyle::value) override {
            open(m);
        }
        void OnSequenceEnd() override { --depth; }
        void OnMapStart(const YAML::Mark& m, const std::string&, YAML::anchor_t,
                        YAML::EmitterStyle::value) override {
            open(m);
        }
        void OnMapEnd() override { --depth; }
    } handler;
    handler.file = file;
    while (parser.HandleNextDocument(handler)) {
    }
}

}  // namespace

DataNode parseData(const std::string& text, const std::string& fileName) {
    auto file = std::make_shared<const std::string>(fileName);
    try {
        rejectAliases(text, file);
        YAML::Node root = YAML::Load(text);
        return convert(root, file, 0, SourceMark{file, 1, 1});
    } catch (const YAML::Exception& e) {
        throw LoadError({file, e.mark.line >= 0 ? e.mark.line + 1 : 0,
                         e.mark.column >= 0 ? e.mark.column + 1 : 0},
                        e.msg);
    }
}

DataNode parseDataFile(const std::string& path) {
    std::string text, why;
    if (!readWholeFile(path, text, why))
        throw LoadError({std::make_shared<const std::string>(path), 0, 0},
                        "cannot read file: " + why);
    return parseData(text, path);
}

}  // namespace ir
