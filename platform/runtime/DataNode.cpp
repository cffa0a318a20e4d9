#include "platform/runtime/DataNode.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace ir {

std::string SourceMark::str() const {
    std::string s = file ? *file : std::string("<memory>");
    if (line > 0) s += ":" + std::to_string(line) + ":" + std::to_string(column);
    return s;
}

LoadError::LoadError(const SourceMark& mark, const std::string& message)
    : std::runtime_error(mark.str() + ": " + message), mark_(mark), message_(message) {}

const DataNode* DataNode::find(std::string_view key) const {
    for (const auto& [k, v] : entries)
        if (k == key) return &v;
    return nullptr;
}

const char* DataNode::kindName() const {
    switch (kind) {
        case Kind::Null: return "nothing";
        case Kind::Scalar: return "a value";
        case Kind::Sequence: return "a list";
        case Kind::Map: return "a map";
    }
    return "?";
}

void DataNode::fail(const std::string& message) const { throw LoadError(mark, message); }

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

DataNode convert(const YAML::Node& n, const std::shared_ptr<const std::string>& file, int depth) {
    DataNode d;
    YAML::Mark m = n.Mark();
    d.mark = {file, m.line >= 0 ? m.line + 1 : 0, m.column >= 0 ? m.column + 1 : 0};
    if (depth > 64) d.fail("nesting deeper than 64 levels");
    if (n.Tag() != "?" && n.Tag() != "!" && !n.Tag().empty() && n.Tag() != "tag:yaml.org,2002:str")
        d.fail("tags ('" + n.Tag() + "') are not part of the format");
    switch (n.Type()) {
        case YAML::NodeType::Undefined:
        case YAML::NodeType::Null: d.kind = DataNode::Kind::Null; break;
        case YAML::NodeType::Scalar:
            d.kind = DataNode::Kind::Scalar;
            d.scalar = n.Scalar();
            d.quoted = n.Tag() == "!";
            break;
        case YAML::NodeType::Sequence:
            d.kind = DataNode::Kind::Sequence;
            d.items.reserve(n.size());
            for (const auto& item : n) d.items.push_back(convert(item, file, depth + 1));
            break;
        case YAML::NodeType::Map:
            d.kind = DataNode::Kind::Map;
            for (const auto& kv : n) {
                DataNode key = convert(kv.first, file, depth + 1);
                if (!key.isScalar()) key.fail("map keys must be plain names");
                if (d.find(key.scalar)) key.fail("duplicate key '" + key.scalar + "'");
                d.entries.emplace_back(key.scalar, convert(kv.second, file, depth + 1));
            }
            break;
    }
    return d;
}

// yaml-cpp resolves aliases silently, which would let a small file expand without bound.
void rejectAliases(const std::string& text, const std::shared_ptr<const std::string>& file) {
    std::istringstream in(text);
    YAML::Parser parser(in);
    struct Handler : YAML::EventHandler {
        std::shared_ptr<const std::string> file;
        void OnDocumentStart(const YAML::Mark&) override {}
        void OnDocumentEnd() override {}
        void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
        void OnAlias(const YAML::Mark& m, YAML::anchor_t) override {
            throw LoadError({file, m.line + 1, m.column + 1},
                            "anchors and aliases are not part of the format");
        }
        void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t,
                      const std::string&) override {}
        void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t,
                             YAML::EmitterStyle::value) override {}
        void OnSequenceEnd() override {}
        void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t,
                        YAML::EmitterStyle::value) override {}
        void OnMapEnd() override {}
    } handler;
    handler.file = file;
    int documents = 0;
    while (parser.HandleNextDocument(handler)) {
        if (++documents > 1) throw LoadError({file, 0, 0}, "a file holds one document");
    }
}

}  // namespace

DataNode parseData(const std::string& text, const std::string& fileName) {
    auto file = std::make_shared<const std::string>(fileName);
    try {
        rejectAliases(text, file);
        YAML::Node root = YAML::Load(text);
        return convert(root, file, 0);
    } catch (const YAML::Exception& e) {
        throw LoadError({file, e.mark.line >= 0 ? e.mark.line + 1 : 0,
                         e.mark.column >= 0 ? e.mark.column + 1 : 0},
                        e.msg);
    }
}

DataNode parseDataFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError({std::make_shared<const std::string>(path), 0, 0}, "cannot read file");
    std::stringstream ss;
    ss << in.rdbuf();
    return parseData(ss.str(), path);
}

}  // namespace ir
