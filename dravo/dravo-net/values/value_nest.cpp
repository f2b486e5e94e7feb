#include "dravo/dravo-net/values/value_nest.h"

#include <fmt/format.h>

#include <algorithm>

#include "dravo/dravo-net/values/value_arena.h"

namespace dravo::net {

using morva::schema::Value;
using morva::schema::ValueList;

namespace {

// A forged count costs no more memory than the items that really follow.
constexpr std::uint64_t max_reserve = 64;

}  // namespace

template <class Top>
BasicValueNester<Top>::BasicValueNester(std::uint64_t total, Top& out) : left_(total), out_(out) {
    // A caller appending to a list it sized itself keeps its own growth.
    if (out_.empty()) out_.reserve(std::min(total, max_reserve));
}

template <class Top>
Value& BasicValueNester<Top>::append() {
    if (depth_ == 0) return out_.emplace_back();
    Open& top = open_[depth_ - 1];
    Value& value = top.items->emplace_back();
    --top.expected;
    while (depth_ > 0 && open_[depth_ - 1].expected == 0) --depth_;
    return value;
}

template <class Top>
void BasicValueNester<Top>::list(std::uint32_t count) {
    --left_;
    if (refusal_) return;
    if (depth_ == max_value_depth) {
        refusal_ = fmt::format("values nest more than {} lists deep", max_value_depth);
        return;
    }
    if (count > left_) {
        refusal_ = fmt::format("a list of {} items runs past the end", count);
        return;
    }
    // The enclosing list counts this one as placed now; it stays open above its items.
    ValueList* items = nullptr;
    if (depth_ == 0) {
        items = &out_.emplace_back().storage().template emplace<ValueList>();
    } else {
        Open& top = open_[depth_ - 1];
        items = &top.items->emplace_back().storage().template emplace<ValueList>();
        --top.expected;
    }
    if (count == 0) {
        while (depth_ > 0 && open_[depth_ - 1].expected == 0) --depth_;
        return;
    }
    items->reserve(std::min<std::uint64_t>(count, max_reserve));
    open_[depth_++] = {items, count};
}

template <class Top>
Value& BasicValueNester<Top>::scalar() {
    --left_;
    if (refusal_) return discard_;
    return append();
}

template <class Top>
std::expected<void, std::string> BasicValueNester<Top>::finish() {
    if (refusal_) return std::unexpected(std::move(*refusal_));
    if (depth_ != 0) return std::unexpected(std::string("a list runs past the end"));
    return {};
}

template class BasicValueNester<ValueList>;
template class BasicValueNester<ValueArena>;

}  // namespace dravo::net
