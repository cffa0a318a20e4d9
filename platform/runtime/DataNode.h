#pragma once
// A parsed scene or template file: a tree of maps, sequences and scalars that remembers where
// each node stood in its file, so every refusal can name the path, line and column.
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ir {

struct SourceMark {
    std::shared_ptr<const std::string> file;
    int line = 0;  // 1-based; 0 when unknown
    int column = 0;
    std::string str() const;  // "file:line:column"
};

// Thrown by readers of files, caught where a file is loaded; never escapes to the frame loop.
class LoadError : public std::runtime_error {
  public:
    LoadError(const SourceMark& mark, const std::string& message);
    const SourceMark& mark() const { return mark_; }
    const std::string& message() const { return message_; }

  private:
    SourceMark mark_;
    std::string message_;
};

struct DataNode {
    enum class Kind { Null, Scalar, Sequence, Map };
    // Out of line: a node holds pairs of itself, which clang cannot complete inside the class.
    DataNode();
    Kind kind = Kind::Null;
    std::string scalar;
    bool quoted = false;                                    // a quoted scalar is always a string
    std::vector<DataNode> items;                            // Sequence
    std::vector<std::pair<std::string, DataNode>> entries;  // Map, in file order
    SourceMark mark;

    bool isNull() const { return kind == Kind::Null; }
    bool isScalar() const { return kind == Kind::Scalar; }
    bool isSequence() const { return kind == Kind::Sequence; }
    bool isMap() const { return kind == Kind::Map; }
    const DataNode* find(std::string_view key) const;
    // Refuses the first key of a map that is not among `allowed`, naming `what` the map is and
    // the keys it may have.
    void checkKeys(std::initializer_list<std::string_view> allowed, const char* what) const;
    const char* kindName() const;

    [[noreturn]] void fail(const std::string& message) const;
    // Scalar readers that refuse anything else with "expected ...".
    float asFloat() const;
    int asInt() const;
    bool asBool() const;
    const std::string& asString() const;
};

// Parses YAML text. `fileName` is what errors name. Throws LoadError on a syntax error, on a
// duplicate map key, on anchors/aliases/tags (not part of the format) and on nesting deeper
// than 64.
DataNode parseData(const std::string& text, const std::string& fileName);
DataNode parseDataFile(const std::string& path);

}  // namespace ir
