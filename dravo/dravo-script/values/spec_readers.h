#pragma once
// Readers of spec tables (named options of panels, menus, HUD widgets, items): each reads one
// field as `t[field]` would (metamethods included), applies its default for nil and fails
// with one sentence "<label> <field> must be <expected>".

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "lib/luau/runtime/value.h"

struct lua_State;

namespace dravo::script {

/// A spec: its state, the label that names it in messages, the absolute stack index of its
/// table, the most bytes a text of it holds (a longer one is refused before it is read) and,
/// for a table inside a list, the place a refusal of a text's length names
/// ("recipe 3, ingredient 2: item is 3000 bytes; ...").
struct SpecTable {
    lua_State* lua = nullptr;
    std::string_view label;
    int index = 0;
    std::size_t text_limit = SIZE_MAX;
    std::string_view place = {};
};

/// "<what> is <n> bytes; a text field holds at most <limit>", with the place of `spec` and ": " in
/// front when it has one.
std::string text_too_long(const SpecTable& spec, std::string_view what, std::size_t bytes);

/// "<label> <field> must be <expected>".
std::string field_type_error(const SpecTable& spec, std::string_view field,
                             std::string_view expected);

/// nil: false; a boolean; else "must be true or false".
std::expected<bool, std::string> read_flag_field(const SpecTable& spec, const char* field);
/// nil: the default; an integer or a finite number; else "must be a number".
std::expected<double, std::string> read_number_field(const SpecTable& spec, const char* field,
                                                     double fallback);
/// `read_number_field`, "must be 0 or more" below zero, rounded (halves away from zero) and
/// clamped to 0..4294967295.
std::expected<std::uint32_t, std::string> read_count_field(const SpecTable& spec, const char* field,
                                                           std::uint32_t fallback);
/// nil: the default; a UTF-8 string; a number as its text; else "must be a string", and past
/// the table's text limit (`SpecTable::text_limit`) `text_too_long` of the field, unread.
std::expected<std::string, std::string> read_text_field(const SpecTable& spec, const char* field,
                                                        std::string_view fallback);
/// The field `id` as text; empty or missing: "<label> needs an id".
std::expected<std::string, std::string> read_id_field(const SpecTable& spec);
/// A table, pushed (the result is its stack index; the caller pops it); else "must be a table".
std::expected<int, std::string> read_table_field(const SpecTable& spec, const char* field);
/// nil: empty; the list items (up to the first nil), each a table; "must be a list", "must be
/// a list of tables".
std::expected<std::vector<luau::Ref>, std::string> read_table_list_field(const SpecTable& spec,
                                                                         const char* field);
/// nil: empty; the list items as texts (numbers as in `read_text_field`); "must be a list",
/// "must be a list of strings"; an item past the text limit "<item_name> is <n> bytes; ...",
/// or "<field> item <n> is ..." without a name.
std::expected<std::vector<std::string>, std::string> read_string_list_field(
    const SpecTable& spec, const char* field, std::string_view item_name = {});
/// Item `item` of the `at` table at the absolute index `at_index`: an integer or a finite number as
/// a 32-bit float; else "<label> at must be {x, y}, each 0 to 1".
std::expected<float, std::string> read_anchor(const SpecTable& spec, int at_index, int item);

}  // namespace dravo::script
