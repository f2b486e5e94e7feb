#include "lib/toml_read/document.h"

#include "lib/toml_read/table_index.h"

namespace toml_read {

Node::Node() = default;
Node::~Node() = default;

Node::Node(Node&& other) noexcept
    : kind(other.kind),
      at(other.at),
      span(other.span),
      flags(other.flags),
      text(std::move(other.text)),
      items(std::move(other.items)),
      entries(std::move(other.entries)),
      index(std::move(other.index)) {
    integer = other.integer;
}

Node& Node::operator=(Node&& other) noexcept {
    kind = other.kind;
    at = other.at;
    span = other.span;
    flags = other.flags;
    integer = other.integer;
    text = std::move(other.text);
    items = std::move(other.items);
    entries = std::move(other.entries);
    index = std::move(other.index);
    return *this;
}

const Node* Node::find(std::string_view key) const {
    if (index) {
        auto found = index->positions.find(key);
        return found == index->positions.end() ? nullptr : &entries[found->second].value;
    }
    for (const Entry& entry : entries) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

}  // namespace toml_read
