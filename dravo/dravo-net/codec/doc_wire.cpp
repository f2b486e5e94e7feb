/*
 * Flattens a package document into a list of wire nodes in reading order: a container's node
 * carries its item count and its contents follow it, with a map's key just before its value.
 * doc_to_wire walks the tree with its own stack instead of recursion, so the stack's size doubles
 * as the nesting depth. Numbers pass through number_node, which picks the integer or the float
 * form.
 */
#include <cmath>

#include "dravo/dravo-net/codec/codec_server.h"

namespace dravo::net {

using package::DataKind;
using package::DataValue;

namespace {

/// The most containers a document may nest.
constexpr std::size_t max_doc_depth = 32;
/// 2^53: the largest magnitude up to which every whole float is an exact integer.
constexpr double exact_int_limit = 9007199254740992.0;

// The range test comes before the cast, which is undefined for floats outside the 64-bit range;
// NaN and infinities fail it and stay floats. 3.0 becomes Int 3, 3.5 stays Float, and -0.0 becomes
// Int 0 without its sign.
DocNode number_node(double n) {
    if (std::fabs(n) <= exact_int_limit && std::trunc(n) == n) {
        return doc_node::Int{static_cast<std::int64_t>(n)};
    }
    return doc_node::Float{n};
}

}  // namespace

std::expected<std::vector<DocNode>, EncodeError> doc_to_wire(const DataValue& doc) {
    // One entry per open container, the document itself first (a one-value entry); an entry
    // stays until a take finds it exhausted.
    struct Entry {
        // One of the three pointers is set and the other two are null.
        const DataValue* single;
        const package::DataList* list;
        const package::DataMap* map;
        std::size_t next;
    };
    std::vector<DocNode> out;
    std::vector<Entry> stack;
    stack.push_back({&doc, nullptr, nullptr, 0});
    while (!stack.empty()) {
        Entry& top = stack.back();
        const DataValue* value = nullptr;
        if (top.single != nullptr) {
            if (top.next == 0) value = top.single;
        } else if (top.list != nullptr) {
            if (top.next < top.list->size()) value = &(*top.list)[top.next];
        } else if (top.next < top.map->size()) {
            const auto& entry = (*top.map)[top.next];
            out.push_back(doc_node::String{entry.key});
            value = &entry.value;
        }
        if (value == nullptr) {
            stack.pop_back();
            continue;
        }
        // Advance before the switch: a push below may move the stack's storage and leave `top`
        // dangling.
        ++top.next;
        switch (value->kind()) {
            case DataKind::Null:
                out.push_back(doc_node::Null{});
                break;
            case DataKind::Bool:
                out.push_back(
                    doc_node::Bool{*value->as_bool() ? std::uint8_t{1} : std::uint8_t{0}});
                break;
            case DataKind::Number:
                out.push_back(number_node(*value->as_number()));
                break;
            case DataKind::String:
                out.push_back(doc_node::String{*value->as_string()});
                break;
            case DataKind::List:
            case DataKind::Map: {
                // The document's own entry counts too, so the 32nd container opens at size 32 and
                // the 33rd is refused at 33.
                if (stack.size() > max_doc_depth) return std::unexpected(TooDeep{32});
                if (const auto* list = value->as_list()) {
                    out.push_back(doc_node::List{static_cast<std::uint32_t>(list->size())});
                    stack.push_back({nullptr, list, nullptr, 0});
                } else {
                    const auto* map = value->as_map();
                    out.push_back(doc_node::Map{static_cast<std::uint32_t>(map->size())});
                    stack.push_back({nullptr, nullptr, map, 0});
                }
                break;
            }
        }
    }
    return out;
}

}  // namespace dravo::net
