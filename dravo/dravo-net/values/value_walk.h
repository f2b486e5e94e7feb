#pragma once
// The depth-first walk over a value list that every flattening shares: an explicit stack of
// list positions (no recursion), a list met while 32 lists are open refused before anything of
// it is visited.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "dravo/dravo-net/values/wire_quat.h"
#include "dravo/dravo-net/values/wire_value.h"

namespace dravo::net {

/// The wire element of a value that is not a list.
inline WireValue scalar_to_wire(const morva::schema::Value& value) {
    using morva::schema::ValueTag;
    switch (value.tag()) {
        case ValueTag::Bool:
            return wv::Bool{*value.as_bool()};
        case ValueTag::Int:
            return wv::Int{*value.as_int()};
        case ValueTag::Float:
            return wv::Float{*value.as_float()};
        case ValueTag::Vec3:
            return wv::Vec3{*value.as_vec3()};
        case ValueTag::Color:
            return wv::Color{*value.as_color()};
        case ValueTag::Str:
            return wv::Str{*value.as_str()};
        case ValueTag::Enum:
            return wv::Enum{value.as_enum()->index};
        case ValueTag::Entity:
            return wv::Entity{value.as_entity()->id};
        case ValueTag::Rotation: {
            const auto& q = *value.as_rotation();
            return wv::Rotation{rotation_bytes(pack_rotation(q.x, q.y, q.z, q.w))};
        }
        case ValueTag::List:
            break;
    }
    return wv::List{static_cast<std::uint32_t>(value.as_list()->size())};
}

/// Visits every value of `values` depth first: `on_list(count)` for a list header (its items
/// follow), `on_scalar(value)` for anything else. False (after visiting a prefix) when a list
/// would be the 33rd open one; the caller then discards what it built.
template <class OnList, class OnScalar>
bool walk_values(const morva::schema::ValueList& values, OnList&& on_list, OnScalar&& on_scalar) {
    struct Frame {
        const morva::schema::ValueList* list;
        std::size_t next;
    };
    // The input list counts as the first frame; a frame stays until a take finds it empty.
    Frame stack[max_value_depth + 1];
    std::size_t depth = 1;
    stack[0] = {&values, 0};
    while (depth > 0) {
        Frame& top = stack[depth - 1];
        if (top.next == top.list->size()) {
            --depth;
            continue;
        }
        const morva::schema::Value& value = (*top.list)[top.next++];
        const auto* items = value.as_list();
        if (items == nullptr) {
            on_scalar(value);
            continue;
        }
        if (depth > max_value_depth) return false;
        // A list of more than 2^32 - 1 values never fits the memory a world is given.
        on_list(static_cast<std::uint32_t>(items->size()));
        stack[depth++] = {items, 0};
    }
    return true;
}

}  // namespace dravo::net
