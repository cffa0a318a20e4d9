/*
 * Turns YAML text into a tree of DataNode values and holds the strict readers that convert
 * scalars. parseDataFile reads a file and passes its text to parseData, which feeds the parser's
 * events to a TreeBuilder; lists and maps wait on its stack until their end event, then join their
 * parent. The marks of one tree share a single file name string, so an error found long after
 * parsing can still name its place. Syntax, structure and conversion errors alike leave as
 * LoadError.
 */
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
    // A line of 0 means the position is unknown, so just the file name is printed, as for a file
    // that could not be read.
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
        // Unsigned, so that UTF-8 bytes from 0x80 up pass the test below; as signed chars they
        // would be negative.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7f) {
            out += ch;
        } else {
            out += "\\x";
            // High half first: a newline, 0x0a, gives the digits 0 and 10, shown as \x0a.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
}  // namespace

// what() holds the escaped text with its position, while message() keeps the raw text without it.
LoadError::LoadError(const SourceMark& mark, const std::string& message)
    : std::runtime_error(printable(mark.str() + ": " + message)), mark_(mark), message_(message) {}

DataNode::DataNode() = default;

const DataNode* DataNode::find(std::string_view key) const {
    for (const auto& [k, v] : entries)
        if (k == key) return &v;
    return nullptr;
}

// A node without entries passes whatever its kind, so this does not prove that the node is a map.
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
        // from_chars accepts a minus sign but no plus, so a plus is stepped over here.
        if (b != e && *b == '+') ++b;
        auto [p, ec] = std::from_chars(b, e, v);
        // p == e refuses trailing text such as 12px, and isfinite refuses inf and nan, which
        // from_chars accepts.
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
        // 3.5 stops at the point, so p != e, and a number too large for an int sets ec; both are
        // refused rather than cut.
        if (ec == std::errc() && p == e) return v;
    }
    fail("expected a whole number, found " +
         (isScalar() ? "'" + scalar + "'" : std::string(kindName())));
}

// Just these two lowercase spellings count; yes, on and True are refused.
bool DataNode::asBool() const {
    if (kind == Kind::Scalar && !quoted) {
        if (scalar == "true") return true;
        if (scalar == "false") return false;
    }
    fail("expected true or false, found " +
         (isScalar() ? "'" + scalar + "'" : std::string(kindName())));
}

// Takes quoted and bare scalars alike, so a bare 12 reads as the text 12. The reference is into
// this node and must not outlive it.
const std::string& DataNode::asString() const {
    if (kind != Kind::Scalar) fail(std::string("expected text, found ") + kindName());
    return scalar;
}

namespace {

// Builds the tree straight from the parser's events, in one pass over the text: no yaml-cpp
// node tree in between, and aliases are refused as they come (yaml-cpp would resolve them
// silently, which lets a small file expand without bound).
// The root is level 1; a node at level 65 is refused where it starts (yaml-cpp's own limit, a
// few hundred levels on, says only "bad file" at the file's end).
constexpr std::size_t kMaxDepth = 64;

class TreeBuilder : public YAML::EventHandler {
  public:
    explicit TreeBuilder(std::shared_ptr<const std::string> file) : file_(std::move(file)) {
        root_.mark = {file_, 1, 1};  // an empty document
    }
    DataNode take() { return std::move(root_); }

    void OnDocumentStart(const YAML::Mark& m) override {
        if (++documents_ > 1)
            throw LoadError({file_, m.line + 1, m.column + 1}, "a file holds one document");
    }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& m, YAML::anchor_t) override {
        DataNode d = start(m, "");
        d.kind = DataNode::Kind::Null;
        finish(std::move(d));
    }
    void OnAlias(const YAML::Mark& m, YAML::anchor_t) override {
        throw LoadError({file_, m.line + 1, m.column + 1},
                        "anchors and aliases are not part of the format");
    }
    void OnScalar(const YAML::Mark& m, const std::string& tag, YAML::anchor_t,
                  const std::string& value) override {
        DataNode d = start(m, tag);
        d.kind = DataNode::Kind::Scalar;
        d.scalar = value;
        // yaml-cpp gives an untagged plain scalar the tag "?" and a quoted one "!". This flag is
        // the one trace left of the quotes, and the number and bool readers depend on it.
        d.quoted = tag == "!";
        finish(std::move(d));
    }
    void OnSequenceStart(const YAML::Mark& m, const std::string& tag, YAML::anchor_t,
                         YAML::EmitterStyle::value) override {
        open(m, tag, DataNode::Kind::Sequence);
    }
    void OnSequenceEnd() override { close(); }
    void OnMapStart(const YAML::Mark& m, const std::string& tag, YAML::anchor_t,
                    YAML::EmitterStyle::value) override {
        open(m, tag, DataNode::Kind::Map);
    }
    void OnMapEnd() override { close(); }

  private:
    // A list or map whose end event has not come yet; the last one on the stack receives the next
    // finished node.
    struct Open {
        DataNode node;
        bool haveKey = false;  // a map's key is read and waits for its value
        std::string key;
        SourceMark keyMark;
        std::unordered_set<std::string> keys;  // a large map's keys (small ones are searched)
    };

    DataNode start(const YAML::Mark& m, const std::string& tag) const {
        DataNode d;
        // yaml-cpp counts from 0, so 1 is added. An event without a position takes the waiting
        // key's place, else the enclosing container's, else 1:1.
        if (m.line >= 0 && m.column >= 0)
            d.mark = {file_, m.line + 1, m.column + 1};
        else if (!open_.empty())
            d.mark = open_.back().haveKey ? open_.back().keyMark : open_.back().node.mark;
        else
            d.mark = {file_, 1, 1};
        if (tag != "?" && tag != "!" && !tag.empty() && tag != "tag:yaml.org,2002:str")
            d.fail("tags ('" + tag + "') are not part of the format");
        return d;
    }
    void open(const YAML::Mark& m, const std::string& tag, DataNode::Kind kind) {
        // Tested before the push: with 64 containers open the next is refused, so the stack never
        // holds more. Scalars do not come through here.
        if (open_.size() >= kMaxDepth)
            throw LoadError({file_, m.line + 1, m.column + 1},
                            "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        DataNode d = start(m, tag);
        d.kind = kind;
        open_.push_back(Open{std::move(d), false, {}, {}, {}});
    }
    void close() {
        // The pop must come before finish, which takes the top of the stack to be the parent; the
        // node is moved out first because the pop destroys its slot.
        DataNode d = std::move(open_.back().node);
        open_.pop_back();
        finish(std::move(d));
    }
    // Places a finished node: as the root when nothing is open, as a list item, or in a map by
    // turns as key and value.
    void finish(DataNode d) {
        if (open_.empty()) {
            root_ = std::move(d);
            return;
        }
        Open& parent = open_.back();
        DataNode& p = parent.node;
        if (p.kind == DataNode::Kind::Sequence) {
            p.items.push_back(std::move(d));
        } else if (parent.haveKey) {
            p.entries.emplace_back(std::move(parent.key), std::move(d));
            parent.haveKey = false;
        } else {
            if (!d.isScalar()) d.fail("map keys must be plain names");
            constexpr std::size_t kSearched = 16;
            // When the 17th key arrives, 16 entries are complete and their keys are copied into
            // the set, once. From then on insert both tests and records a key, so a large map is
            // not searched again for each one.
            if (p.entries.size() == kSearched)
                for (const auto& entry : p.entries) parent.keys.insert(entry.first);
            const bool duplicate = p.entries.size() < kSearched
                                       ? p.find(d.scalar) != nullptr
                                       : !parent.keys.insert(d.scalar).second;
            if (duplicate) d.fail("duplicate key '" + d.scalar + "'");
            parent.key = std::move(d.scalar);
            parent.keyMark = d.mark;
            parent.haveKey = true;
        }
    }

    std::shared_ptr<const std::string> file_;
    DataNode root_;
    std::vector<Open> open_;
    int documents_ = 0;
};

}  // namespace

DataNode parseData(const std::string& text, const std::string& fileName) {
    auto file = std::make_shared<const std::string>(fileName);
    try {
        std::istringstream in(text);
        YAML::Parser parser(in);
        TreeBuilder builder(file);
        // Goes on until the input is used up, so that a second document reaches OnDocumentStart
        // and is refused. Empty text leaves the root Null.
        while (parser.HandleNextDocument(builder)) {
        }
        return builder.take();
    } catch (const YAML::Exception& e) {
        // A negative mark means no position and becomes 0, unknown. A LoadError thrown by the
        // builder is not a YAML exception and passes through unchanged.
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
