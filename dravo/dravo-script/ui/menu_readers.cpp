// Menu entry readers.

#include "dravo/dravo-script/ui/menu_readers.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <bit>
#include <charconv>
#include <cmath>

#include "dravo/dravo-script/host/native_table.h"
#include "dravo/dravo-script/host/script_state.h"
#include "dravo/dravo-script/values/color_value.h"
#include "dravo/dravo-script/values/native_work.h"
#include "lib/base/text.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-gameui/menu_check.h"

namespace dravo::script {
namespace {

constexpr std::size_t k_text_limit = morva::gameui::menu_text_limit;

constexpr std::array<std::string_view, 5> rarity_names = {"common", "uncommon", "rare", "epic",
                                                          "legendary"};

// An entry's label, "recipe 3" or "recipe 3, ingredient 2", made in place: an entry's read
// makes no text of its own unless it is refused.
class EntryLabel {
  public:
    EntryLabel(std::string_view prefix, std::size_t n) { add(prefix).add(" ").add(n); }
    EntryLabel(std::string_view prefix, std::size_t n, std::string_view part, std::size_t m) {
        add(prefix).add(" ").add(n).add(part).add(m);
    }
    EntryLabel(std::string_view prefix, std::string_view part) { add(prefix).add(part); }
    EntryLabel(std::string_view prefix, std::string_view part, std::size_t m) {
        add(prefix).add(part).add(m);
    }
    std::string_view view() const { return {text_.data(), size_}; }
    std::string text() const { return std::string(view()); }

  private:
    EntryLabel& add(std::string_view part) {
        const std::size_t n = std::min(part.size(), text_.size() - size_);
        std::copy_n(part.data(), n, text_.data() + size_);
        size_ += n;
        return *this;
    }
    EntryLabel& add(std::size_t number) {
        const auto made = std::to_chars(text_.data() + size_, text_.data() + text_.size(), number);
        if (made.ec == std::errc()) size_ = static_cast<std::size_t>(made.ptr - text_.data());
        return *this;
    }
    std::array<char, 64> text_{};
    std::size_t size_ = 0;
};

// The table at `index` as it is read: its contents pushed (the table itself unless it is
// frozen) and whether it is frozen, so that nothing can change what is read of it (a frozen
// table's reads go to its contents, where nothing runs: its window's `__index` is them).
struct OpenTable {
    int contents = 0;
    bool sealed = false;
};

OpenTable open_table(lua_State* lua, int index) {
    luau::push_table_contents(lua, index);
    const int contents = lua_gettop(lua);
    return OpenTable{contents, lua_rawequal(lua, contents, index) == 0};
}

// Reads the entry table at `entry` through a spec labelled `label`, from its contents.
template <class Body>
auto with_entry(lua_State* lua, int entry, std::string_view label, Body body) {
    const int top = lua_gettop(lua);
    const OpenTable table = open_table(lua, entry);
    const SpecTable spec{lua, label, table.contents, k_text_limit, label};
    auto result = body(spec);
    lua_settop(lua, top);
    return result;
}

// Reads `field` of the menu spec table raw (pushed; the caller pops) and gives its stack index.
int push_field(const SpecTable& spec, const char* field) {
    lua_getfield(spec.lua, spec.index, field);
    return lua_gettop(spec.lua);
}

Read<std::uint8_t> rarity_field(const SpecTable& spec, std::uint8_t fallback) {
    const int at = push_field(spec, "rarity");
    auto rarity = read_rarity(spec.lua, at, fallback);
    lua_pop(spec.lua, 1);
    return rarity;
}

const package::ItemDef& item_def(const MenuEntryInputs& inputs, const std::string& id,
                                 package::ItemDef& fallback) {
    if (const package::ItemDef* def = inputs.item_index.find(inputs.items, id)) return *def;
    fallback = package::default_item(id);
    return fallback;
}

// The fields a crafting menu's tables are read by.
enum class Field : std::uint8_t {
    item,
    name,
    icon,
    count,
    have,
    id,
    description,
    max,
    output,
    ingredients,
};

constexpr std::array<const char*, 10> field_names = {
    "item", "name", "icon", "count", "have", "id", "description", "max", "output", "ingredients"};

// The names of the fields, each made a string of the state once for a whole menu's read and kept
// on the stack from `first` on: a field is then looked up by its key as it is, where its name
// would be measured, hashed and found among the state's strings at each of the menu's
// thousands of reads.
struct FieldKeys {
    int first = 0;
    const char* name(Field field) const { return field_names[static_cast<std::size_t>(field)]; }
    int slot(Field field) const { return first + static_cast<int>(field); }
};

FieldKeys push_field_keys(lua_State* lua) {
    const FieldKeys keys{lua_gettop(lua) + 1};
    for (const char* name : field_names) lua_pushstring(lua, name);
    return keys;
}

// Pushes `field` of the table that `spec` reads, as `t[field]` reads it (metamethods
// included), and gives its stack index.
int push_keyed(const SpecTable& spec, const FieldKeys& keys, Field field) {
    lua_pushvalue(spec.lua, keys.slot(field));
    lua_gettable(spec.lua, spec.index);
    return lua_gettop(spec.lua);
}

// A text as `read_text_field` reads the field `name`, from its value at `at` (not nil).
Read<std::string> text_value(const SpecTable& spec, const char* name, int at) {
    TextFault fault{};
    std::optional<std::string> text = charged_text(spec.lua, at, fault, spec.text_limit);
    if (text) return std::move(*text);
    if (fault == TextFault::NotText)
        return std::unexpected(field_type_error(spec, name, "a string"));
    if (fault == TextFault::NotUtf8) {
        return std::unexpected(field_type_error(spec, name, "UTF-8 text"));
    }
    return std::unexpected(text_too_long(spec, name, text_bytes(spec.lua, at).size()));
}

// Reads the text `field` into `out` (`fallback` when it is nil) and gives what refused it, if
// anything: the text goes where it is kept with no copy between.
std::optional<std::string> text_into(const SpecTable& spec, const FieldKeys& keys, Field field,
                                     std::string_view fallback, std::string& out) {
    const int at = push_keyed(spec, keys, field);
    std::optional<std::string> refusal;
    if (lua_isnil(spec.lua, at)) {
        out.assign(fallback);
    } else if (Read<std::string> text = text_value(spec, keys.name(field), at)) {
        out = std::move(*text);
    } else {
        refusal = std::move(text.error());
    }
    lua_settop(spec.lua, at - 1);
    return refusal;
}

/// Ends the calling reader with the refusal that `expr` gives, if any.
#define TOVLEN_REFUSED(expr) \
    if (auto refusal = (expr)) return std::unexpected(std::move(*refusal))

// A count as `read_count_field` reads the field `name`, from its value at `at`.
Read<std::uint32_t> count_value(const SpecTable& spec, const char* name, int at,
                                std::uint32_t fallback) {
    lua_State* lua = spec.lua;
    const int type = lua_type(lua, at);
    if (type == LUA_TNIL) return fallback;
    const double number = type == LUA_TNUMBER ? lua_tonumber(lua, at) : 0.0;
    if (type != LUA_TNUMBER || !std::isfinite(number)) {
        return std::unexpected(field_type_error(spec, name, "a number"));
    }
    if (number < 0) return std::unexpected(field_type_error(spec, name, "0 or more"));
    return static_cast<std::uint32_t>(std::min(std::round(number), 4294967295.0));
}

// `count_value` of `field`; `given` gets whether the field is there.
Read<std::uint32_t> keyed_count(const SpecTable& spec, const FieldKeys& keys, Field field,
                                std::uint32_t fallback, bool* given = nullptr) {
    const int at = push_keyed(spec, keys, field);
    if (given) *given = !lua_isnil(spec.lua, at);
    Read<std::uint32_t> out = count_value(spec, keys.name(field), at, fallback);
    lua_settop(spec.lua, at - 1);
    return out;
}

Read<gui::Ingredient> read_ingredient(const SpecTable& spec, const MenuEntryInputs& inputs,
                                      const FieldKeys& keys) {
    gui::Ingredient out;
    TOVLEN_REFUSED(text_into(spec, keys, Field::item, "", out.item));
    package::ItemDef fallback;
    const package::ItemDef& def = item_def(inputs, out.item, fallback);
    TOVLEN_REFUSED(text_into(spec, keys, Field::name, def.name, out.name));
    TOVLEN_REFUSED(text_into(spec, keys, Field::icon, def.icon, out.icon));
    TOVLEN_READ(count, keyed_count(spec, keys, Field::count, 1));
    out.count = count;
    // A missing `have` stays none.
    bool given = false;
    TOVLEN_READ(have, keyed_count(spec, keys, Field::have, 0, &given));
    if (given) out.have = have;
    return out;
}

// The string at `index` as a menu text of the table `at`: refused past the menu's text limit
// before it is read (`text_too_long` of `name`, at the table's place), then checked as UTF-8
// ("<label> must be UTF-8 text") and copied.
Read<std::string> menu_text(const SpecTable& at, int index, std::string_view name,
                            const std::string& label) {
    TextFault fault{};
    std::optional<std::string> text = charged_text(at.lua, index, fault, k_text_limit);
    if (text) return std::move(*text);
    if (fault == TextFault::TooLong) {
        return std::unexpected(text_too_long(at, name, text_bytes(at.lua, index).size()));
    }
    return std::unexpected(label + " must be UTF-8 text");
}

// `field` of the menu table as `read_text_field` reads it, a text past the limit refused under
// `name` (the field's label in the menu) instead of the field's key.
Read<std::string> named_text_field(const SpecTable& spec, const char* field, std::string_view name,
                                   std::string_view fallback) {
    const int at = push_field(spec, field);
    const int type = lua_type(spec.lua, at);
    Read<std::string> out = std::string(fallback);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        out = menu_text(spec, at, name, std::string(spec.label) + " " + field);
    } else if (type != LUA_TNIL) {
        out = std::unexpected(field_type_error(spec, field, "a string"));
    }
    lua_pop(spec.lua, 1);
    return out;
}

Read<gui::Action> read_item_action(lua_State* lua, int index, std::string_view field,
                                   std::string_view label_name, std::string_view place) {
    const std::string name(field);
    const SpecTable spec{lua, field, index, k_text_limit, place};
    if (lua_type(lua, index) == LUA_TSTRING) {
        auto id = menu_text(spec, index, "action", name);
        if (!id) return std::unexpected(std::move(id.error()));
        // Made into a label: a walk of the same length as the copy.
        luau::charge(lua, text_work(id->size()));
        std::string label = label_from_id(*id);
        return gui::Action{std::move(*id), std::move(label)};
    }
    if (lua_type(lua, index) != LUA_TTABLE) {
        return std::unexpected(name + " must be ids or {id, label} tables");
    }
    TOVLEN_READ(id, read_id_field(spec));
    TOVLEN_READ(label, named_text_field(spec, "label", label_name, label_from_id(id)));
    return gui::Action{std::move(id), std::move(label)};
}

}  // namespace

const package::ItemDef* ItemIndex::find(std::span<const package::ItemDef> items,
                                        std::string_view id) {
    constexpr std::size_t searched = 8;
    if (items.size() <= searched) {
        for (const auto& def : items) {
            if (def.id == id) return &def;
        }
        return nullptr;
    }
    const auto slot_of = [&](std::string_view key) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = std::hash<std::string_view>{}(key)&mask;
        while (slots_[at] && slots_[at]->id != key) at = (at + 1) & mask;
        return at;
    };
    if (slots_.empty()) {
        slots_.assign(std::bit_ceil(2 * items.size()), nullptr);
        for (const auto& def : items) {
            const std::size_t at = slot_of(def.id);
            if (!slots_[at]) slots_[at] = &def;
        }
    }
    return slots_[slot_of(id)];
}

std::uint32_t shop_default_max(bool stack) { return stack ? 99 : 1; }

Read<std::uint8_t> read_rarity(lua_State* lua, int index, std::uint8_t fallback) {
    const int type = lua_type(lua, index);
    if (type == LUA_TNIL || type == LUA_TNONE) return fallback;
    if (type == LUA_TNUMBER) {
        const double value = lua_tonumber(lua, index);
        if (value >= 0 && value <= 4 && value == std::floor(value)) {
            return static_cast<std::uint8_t>(value);
        }
    } else if (type == LUA_TSTRING) {
        const std::string_view text = text_bytes(lua, index);
        for (std::size_t i = 0; i < rarity_names.size(); ++i) {
            if (text == rarity_names[i]) return static_cast<std::uint8_t>(i);
        }
        // Shown as every refusal shows a script's text: its first characters.
        return std::unexpected("rarity " + base::quoted(charged_shown(lua, text)) +
                               " is not one of [\"common\", \"uncommon\", \"rare\", \"epic\", "
                               "\"legendary\"]");
    }
    return std::unexpected(std::string("rarity must be common, uncommon, rare, epic or legendary"));
}

Read<std::array<std::uint8_t, 3>> read_color_or_hex(lua_State* lua, int index,
                                                    std::array<std::uint8_t, 3> fallback) {
    const int type = lua_type(lua, index);
    if (type == LUA_TNIL || type == LUA_TNONE) return fallback;
    if (const morva::schema::Rgb* color = to_color(lua, index)) {
        const auto byte = [](float channel) {
            const double clamped = std::clamp(static_cast<double>(channel), 0.0, 1.0);
            return static_cast<std::uint8_t>(std::clamp(std::round(clamped * 255), 0.0, 255.0));
        };
        return std::array<std::uint8_t, 3>{byte(color->r), byte(color->g), byte(color->b)};
    }
    if (type == LUA_TSTRING) {
        const std::string_view text = text_bytes(lua, index);
        const auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (text.size() == 7 && text[0] == '#') {
            std::array<std::uint8_t, 3> out{};
            bool ok = true;
            for (int i = 0; i < 3; ++i) {
                const int high = digit(text[1 + 2 * i]), low = digit(text[2 + 2 * i]);
                ok = ok && high >= 0 && low >= 0;
                out[i] = static_cast<std::uint8_t>(high * 16 + low);
            }
            if (ok) return out;
        }
        return std::unexpected(std::string("a colour is \"#rrggbb\""));
    }
    return std::unexpected(std::string("a colour is a Color or \"#rrggbb\""));
}

std::string label_from_id(std::string_view id) {
    std::string spaced(id);
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    if (spaced.empty()) return spaced;
    std::size_t pos = 0;
    const char32_t first = base::decode_utf8(spaced, pos);
    icu::UnicodeString upper(static_cast<UChar32>(first));
    upper.toUpper(icu::Locale::getRoot());
    std::string out;
    upper.toUTF8String(out);
    out.append(spaced, pos);
    return out;
}

Read<std::vector<gui::Action>> next_item_action(lua_State* lua, int index, std::string_view field,
                                                std::string_view label_name,
                                                std::string_view place) {
    std::vector<gui::Action> out;
    const int type = lua_type(lua, index);
    if (type == LUA_TNIL || type == LUA_TNONE) return out;
    if (type != LUA_TTABLE) return std::unexpected(std::string(field) + " must be a list");
    std::optional<std::string> failure;
    for_each_item(lua, index, [&](int item, int) {
        auto action = read_item_action(lua, item, field, label_name, place);
        if (!action) {
            failure = std::move(action.error());
            return false;
        }
        out.push_back(std::move(*action));
        return true;
    });
    if (failure) return std::unexpected(std::move(*failure));
    return out;
}

Read<gui::OddsEntry> read_odds_entry(lua_State* lua, int entry, std::size_t n) {
    const EntryLabel place("odds", n);
    const std::string_view label = place.view();
    return with_entry(lua, entry, label, [&](const SpecTable& spec) -> Read<gui::OddsEntry> {
        TOVLEN_READ(chance, read_number_field(spec, "chance", 0));
        if (chance < 0 || chance > 100) {
            return std::unexpected(place.text() + " chance must be a percent from 0 to 100");
        }
        TOVLEN_READ(name, read_text_field(spec, "name", ""));
        TOVLEN_READ(icon, read_text_field(spec, "icon", ""));
        TOVLEN_READ(rarity, rarity_field(spec, 0));
        return gui::OddsEntry{std::move(name), std::move(icon), rarity, static_cast<float>(chance)};
    });
}

Read<gui::Card> read_choice_card(lua_State* lua, int entry, std::size_t n) {
    return with_entry(lua, entry, EntryLabel("card", n).view(),
                      [&](const SpecTable& spec) -> Read<gui::Card> {
                          TOVLEN_READ(id, read_id_field(spec));
                          TOVLEN_READ(title, read_text_field(spec, "title", ""));
                          TOVLEN_READ(icon, read_text_field(spec, "icon", ""));
                          TOVLEN_READ(description, read_text_field(spec, "description", ""));
                          TOVLEN_READ(rarity, rarity_field(spec, 0));
                          return gui::Card{std::move(id), std::move(title), std::move(icon),
                                           std::move(description), rarity};
                      });
}

Read<gui::Figure> read_stage_figure(lua_State* lua, int entry, std::size_t n) {
    struct Figure {
        std::string label;
        std::string text() const { return label; }
    };
    const Figure figure{"stage[" + std::to_string(n) + "]"};
    const std::string_view label = figure.label;
    return with_entry(lua, entry, label, [&](const SpecTable& spec) -> Read<gui::Figure> {
        TOVLEN_READ(image, read_text_field(spec, "image", ""));
        if (!image.empty() && !(image.starts_with("images/") && image.ends_with(".png"))) {
            return std::unexpected(
                figure.text() + " image must be a package image like \"images/portraits/sam.png\"");
        }
        TOVLEN_READ(at, read_text_field(spec, "at", ""));
        std::uint8_t place = 1;
        if (at == "left") {
            place = 0;
        } else if (at == "right") {
            place = 2;
        } else if (!(at.empty() || at == "center" || at == "centre")) {
            return std::unexpected(figure.text() + " at must be \"left\", \"center\" or \"right\"");
        }
        TOVLEN_READ(speaking, read_flag_field(spec, "speaking"));
        return gui::Figure{std::move(image), place, speaking};
    });
}

Read<gui::Row> read_list_row(lua_State* lua, int entry, std::size_t n) {
    return with_entry(
        lua, entry, EntryLabel("row", n).view(), [&](const SpecTable& spec) -> Read<gui::Row> {
            TOVLEN_READ(id, read_id_field(spec));
            TOVLEN_READ(icon, read_text_field(spec, "icon", ""));
            TOVLEN_READ(cells, read_string_list_field(spec, "cells", "cell"));
            TOVLEN_READ(pickable, read_flag_field(spec, "pickable"));
            return gui::Row{std::move(id), std::move(icon), std::move(cells), pickable};
        });
}

Read<gui::Row> read_pinned_spec(lua_State* lua, int index) {
    const SpecTable spec{lua, "the pinned row", absolute_index(lua, index), k_text_limit};
    TOVLEN_READ(id, read_text_field(spec, "id", "pinned"));
    TOVLEN_READ(icon, read_text_field(spec, "icon", ""));
    TOVLEN_READ(cells, read_string_list_field(spec, "cells", "cell"));
    return gui::Row{std::move(id), std::move(icon), std::move(cells), false};
}

Read<gui::PanelItem> read_panel_item(lua_State* lua, int entry, std::size_t n) {
    const EntryLabel place("panel item", n);
    const std::string_view label = place.view();
    return with_entry(lua, entry, label, [&](const SpecTable& spec) -> Read<gui::PanelItem> {
        namespace item = gui::panel_item;
        TOVLEN_READ(type, read_text_field(spec, "type", ""));
        if (type == "text") {
            TOVLEN_READ(text, read_text_field(spec, "text", ""));
            return item::Text{std::move(text)};
        }
        if (type == "button") {
            TOVLEN_READ(id, read_id_field(spec));
            TOVLEN_READ(button_label, read_text_field(spec, "label", ""));
            return item::Button{std::move(id), std::move(button_label)};
        }
        if (type == "bar") {
            TOVLEN_READ(bar_label, read_text_field(spec, "label", ""));
            TOVLEN_READ(value, read_number_field(spec, "value", 0));
            TOVLEN_READ(max, read_number_field(spec, "max", 1));
            const int color_at = push_field(spec, "color");
            auto color = read_color_or_hex(lua, color_at, {139, 92, 246});
            lua_pop(lua, 1);
            if (!color) return std::unexpected(std::move(color.error()));
            return item::Bar{std::move(bar_label), static_cast<float>(value),
                             static_cast<float>(max), *color};
        }
        if (type == "image") {
            TOVLEN_READ(icon, read_text_field(spec, "icon", ""));
            return item::Image{std::move(icon)};
        }
        if (type == "row") {
            TOVLEN_READ(row_label, read_text_field(spec, "label", ""));
            TOVLEN_READ(value, read_text_field(spec, "value", ""));
            return item::LabelledRow{std::move(row_label), std::move(value)};
        }
        return std::unexpected(place.text() +
                               " type must be text, button, bar, image or row, not " +
                               base::quoted(shown_text(type)));
    });
}

Read<gui::InventoryItem> read_inventory_item(lua_State* lua, int entry, std::size_t n,
                                             const MenuEntryInputs& inputs) {
    return with_entry(
        lua, entry, EntryLabel("item", n).view(),
        [&](const SpecTable& spec) -> Read<gui::InventoryItem> {
            gui::InventoryItem out;
            TOVLEN_READ(id, read_id_field(spec));
            package::ItemDef fallback;
            const package::ItemDef& def = item_def(inputs, id, fallback);
            out.id = std::move(id);
            const int actions_at = push_field(spec, "actions");
            const bool own_actions = !lua_isnil(lua, actions_at);
            inputs.defaulted.push_back(!own_actions);
            if (!own_actions) {
                out.actions = inputs.actions;
            } else {
                auto actions =
                    next_item_action(lua, actions_at, "actions", "action label", spec.label);
                if (!actions) {
                    lua_pop(lua, 1);
                    return std::unexpected(std::move(actions.error()));
                }
                out.actions = std::move(*actions);
            }
            lua_pop(lua, 1);
            TOVLEN_READ(name, read_text_field(spec, "name", def.name));
            TOVLEN_READ(icon, read_text_field(spec, "icon", def.icon));
            TOVLEN_READ(count, read_count_field(spec, "count", 1));
            TOVLEN_READ(rarity, rarity_field(spec, static_cast<std::uint8_t>(def.rarity)));
            TOVLEN_READ(description, read_text_field(spec, "description", def.description));
            TOVLEN_READ(equipped, read_flag_field(spec, "equipped"));
            TOVLEN_READ(badge, read_text_field(spec, "badge", ""));
            out.name = std::move(name);
            out.icon = std::move(icon);
            out.count = count;
            out.rarity = rarity;
            out.description = std::move(description);
            out.equipped = equipped;
            out.badge = std::move(badge);
            return out;
        });
}

Read<gui::ShopItem> read_shop_item(lua_State* lua, int entry, std::size_t n,
                                   const MenuEntryInputs& inputs) {
    const EntryLabel place("item", n);
    const std::string_view label = place.view();
    return with_entry(lua, entry, label, [&](const SpecTable& spec) -> Read<gui::ShopItem> {
        gui::ShopItem out;
        TOVLEN_READ(id, read_id_field(spec));
        package::ItemDef fallback;
        const package::ItemDef& def = item_def(inputs, id, fallback);
        out.id = std::move(id);
        const int locked_at = push_field(spec, "locked");
        const int locked_type = lua_type(lua, locked_at);
        if (locked_type == LUA_TBOOLEAN) {
            if (lua_toboolean(lua, locked_at)) out.locked = "Locked";
        } else if (locked_type == LUA_TSTRING) {
            auto locked = menu_text(spec, locked_at, "locked", place.text() + " locked");
            if (!locked) {
                lua_pop(lua, 1);
                return std::unexpected(std::move(locked.error()));
            }
            out.locked = std::move(*locked);
        } else if (locked_type != LUA_TNIL) {
            lua_pop(lua, 1);
            return std::unexpected(place.text() + " locked must be a string");
        }
        lua_pop(lua, 1);
        TOVLEN_READ(name, read_text_field(spec, "name", def.name));
        TOVLEN_READ(icon, read_text_field(spec, "icon", def.icon));
        TOVLEN_READ(price, read_number_field(spec, "price", 0));
        TOVLEN_READ(description, read_text_field(spec, "description", def.description));
        TOVLEN_READ(rarity, rarity_field(spec, static_cast<std::uint8_t>(def.rarity)));
        TOVLEN_READ(owned, read_flag_field(spec, "owned"));
        // Read once: whether the item took the stack's most is what its count was read from.
        const int max_at = push_field(spec, "max");
        inputs.defaulted.push_back(lua_isnil(lua, max_at));
        auto max_read = count_value(spec, "max", max_at, shop_default_max(inputs.stack));
        lua_pop(lua, 1);
        if (!max_read) return std::unexpected(std::move(max_read.error()));
        const std::uint32_t max = std::max<std::uint32_t>(*max_read, 1);
        out.name = std::move(name);
        out.icon = std::move(icon);
        const double rounded = std::round(price);
        out.price = rounded >= 9.2233720368547758e18    ? std::numeric_limits<std::int64_t>::max()
                    : rounded <= -9.2233720368547758e18 ? std::numeric_limits<std::int64_t>::min()
                                                        : static_cast<std::int64_t>(rounded);
        out.description = std::move(description);
        out.rarity = rarity;
        out.owned = owned;
        out.max = max;
        return out;
    });
}

namespace {

using ReadKind = IngredientReads::Kind;

// Roughly the bytes a kept read holds, its texts included.
std::size_t text_weight(const std::string& text) { return text.size() + 1; }

std::size_t ingredient_weight(const gui::Ingredient& i) {
    return sizeof(i) + text_weight(i.item) + text_weight(i.name) + text_weight(i.icon);
}

std::size_t read_weight(const IngredientReads::Read& read) {
    // The map's node and the key beside the read itself.
    std::size_t bytes = sizeof(read) + 4 * sizeof(void*);
    for (const auto& i : read.ingredients) bytes += ingredient_weight(i);
    for (const auto& r : read.recipes) {
        bytes += sizeof(r) + text_weight(r.id) + text_weight(r.name) + text_weight(r.icon) +
                 text_weight(r.description) + ingredient_weight(r.output);
        for (const auto& i : r.ingredients) bytes += ingredient_weight(i);
    }
    return bytes;
}

// How a table of a crafting menu is read against the reads kept: whether its read may be kept
// (reads are kept for this menu and the table can't change), its key, whether a menu was
// accepted with it before and whether a table around it keeps its read (which holds this one's).
struct Keeping {
    const void* key = nullptr;
    bool seen = false;
    bool inside_kept = false;
};

// The read of the table `key` as `kind`, kept before or made for this menu; or none.
const IngredientReads::Read* known_read(const MenuEntryInputs& inputs, const void* key,
                                        ReadKind kind) {
    for (const IngredientReads* reads :
         {inputs.ingredient_reads, static_cast<const IngredientReads*>(inputs.fresh)}) {
        if (!reads) continue;
        const auto found = reads->by_table.find(key);
        if (found != reads->by_table.end() && found->second.kind == kind) return &found->second;
    }
    return nullptr;
}

// The read kept as `kind` of the table `table` (at `index`) when it can't change, else none;
// `keeping` gets how its read may be kept (none for a table that may change).
const IngredientReads::Read* kept_table(lua_State* lua, const MenuEntryInputs& inputs, int index,
                                        const OpenTable& table, ReadKind kind, bool inside_kept,
                                        Keeping& keeping) {
    keeping = Keeping{nullptr, false, inside_kept};
    if (!inputs.fresh || !table.sealed) return nullptr;
    keeping.key = lua_topointer(lua, index);
    if (const IngredientReads::Read* known = known_read(inputs, keeping.key, kind)) return known;
    const IngredientReads* kept = inputs.ingredient_reads;
    keeping.seen =
        (kept && kept->seen.contains(keeping.key)) || inputs.fresh->seen.contains(keeping.key);
    return nullptr;
}

// Whether the tables inside a table read as `keeping` says keep nothing of their own: when a table
// around them keeps its read, or when it can't change itself, so that it is noted or kept whole
// (the second time a menu is accepted with it) with theirs. A menu frozen all the way down then
// notes one table on its first open, not each of its thousands.
bool keeps_inside(const Keeping& keeping) { return keeping.inside_kept || keeping.key; }

// Keeps the read of the table at `index` when it and every table read in it (`sealed`) can't
// change: the second time, in this menu's fresh reads counted in their bytes (`weigh_reads` gives
// them their block of the state's memory); the first time, its key is noted.
// `make()` makes the read only when it is kept.
template <class Make>
void keep_fresh(lua_State* lua, const MenuEntryInputs& inputs, int index, const Keeping& keeping,
                bool sealed, Make make) {
    if (!keeping.key || !sealed || keeping.inside_kept) return;
    IngredientReads& fresh = *inputs.fresh;
    if (fresh.by_table.size() + fresh.seen.size() >= IngredientReads::most) return;
    if (!keeping.seen) {
        fresh.seen.insert(keeping.key);
        return;
    }
    IngredientReads::Read read = make();
    read.list = luau::ref_at(lua, index);
    fresh.bytes += read_weight(read);
    fresh.by_table.insert_or_assign(keeping.key, std::move(read));
}

// The ingredient of the table at `index` labelled `label`, or as kept; `sealed` is cleared when
// it may change.
Read<gui::Ingredient> ingredient_at(lua_State* lua, const MenuEntryInputs& inputs,
                                    const FieldKeys& keys, int index, std::string_view label,
                                    bool inside_kept, bool& sealed) {
    const int top = lua_gettop(lua);
    const OpenTable table = open_table(lua, index);
    if (!table.sealed) sealed = false;
    Keeping keeping;
    if (const auto* known =
            kept_table(lua, inputs, index, table, ReadKind::ingredient, inside_kept, keeping)) {
        lua_settop(lua, top);
        return known->ingredients.front();
    }
    auto ingredient =
        read_ingredient(SpecTable{lua, label, table.contents, k_text_limit, label}, inputs, keys);
    if (ingredient) {
        keep_fresh(lua, inputs, index, keeping, true, [&] {
            return IngredientReads::Read{{}, ReadKind::ingredient, {*ingredient}, {}};
        });
    }
    lua_settop(lua, top);
    return ingredient;
}

// A recipe entry's ingredients: the field's list, read item by item, or as kept; `sealed` is
// cleared when any table read may change.
Read<std::vector<gui::Ingredient>> recipe_ingredients(const SpecTable& spec,
                                                      const MenuEntryInputs& inputs,
                                                      const FieldKeys& keys, std::string_view label,
                                                      bool inside_kept, bool& sealed) {
    lua_State* lua = spec.lua;
    const int at = push_keyed(spec, keys, Field::ingredients);
    Keeping keeping;
    bool items_sealed = true;
    // The list's items are read from its contents, found once.
    int items = at;
    if (lua_type(lua, at) == LUA_TTABLE) {
        const OpenTable list = open_table(lua, at);
        items_sealed = list.sealed;
        items = list.contents;
        if (const auto* known =
                kept_table(lua, inputs, at, list, ReadKind::list, inside_kept, keeping)) {
            lua_settop(lua, at - 1);
            return known->ingredients;
        }
    }
    auto out = read_entries_at<gui::Ingredient>(
        spec, "ingredients", items, [&](int item, std::size_t m) -> Read<gui::Ingredient> {
            const int top = lua_gettop(lua);
            const OpenTable table = open_table(lua, item);
            if (!table.sealed) items_sealed = false;
            const EntryLabel place(label, ", ingredient ", m);
            auto ingredient = read_ingredient(
                SpecTable{lua, place.view(), table.contents, k_text_limit, place.view()}, inputs,
                keys);
            lua_settop(lua, top);
            return ingredient;
        });
    if (out) {
        keep_fresh(lua, inputs, at, keeping, items_sealed, [&] {
            return IngredientReads::Read{{}, ReadKind::list, *out, {}};
        });
    }
    if (!items_sealed) sealed = false;
    lua_settop(lua, at - 1);
    return out;
}

Read<gui::Recipe> read_recipe_fields(const SpecTable& spec, const MenuEntryInputs& inputs,
                                     const FieldKeys& keys, std::string_view label,
                                     bool inside_kept, bool& sealed) {
    lua_State* lua = spec.lua;
    gui::Recipe out;
    const int output_at = push_keyed(spec, keys, Field::output);
    if (lua_type(lua, output_at) != LUA_TTABLE) {
        lua_settop(lua, output_at - 1);
        return std::unexpected(field_type_error(spec, keys.name(Field::output), "a table"));
    }
    auto output = ingredient_at(lua, inputs, keys, output_at, EntryLabel(label, ", output").view(),
                                inside_kept, sealed);
    lua_settop(lua, output_at - 1);
    if (!output) return std::unexpected(std::move(output.error()));
    out.output = std::move(*output);
    TOVLEN_READ(ingredients, recipe_ingredients(spec, inputs, keys, label, inside_kept, sealed));
    out.ingredients = std::move(ingredients);
    TOVLEN_REFUSED(text_into(spec, keys, Field::id, "", out.id));
    if (out.id.empty()) return std::unexpected(std::string(spec.label) + " needs an id");
    TOVLEN_REFUSED(text_into(spec, keys, Field::name, out.output.name, out.name));
    TOVLEN_REFUSED(text_into(spec, keys, Field::icon, out.output.icon, out.icon));
    TOVLEN_REFUSED(text_into(spec, keys, Field::description, "", out.description));
    TOVLEN_READ(max, keyed_count(spec, keys, Field::max, 99));
    out.max = std::max<std::uint32_t>(max, 1);
    return out;
}

// A recipe entry (the table at `entry`, `n` its place from 1): kept whole when it and every
// table in it can't change, its output and ingredients with it; `sealed` is cleared when any
// table read may change.
Read<gui::Recipe> recipe_at(lua_State* lua, int entry, std::size_t n, const MenuEntryInputs& inputs,
                            const FieldKeys& keys, bool inside_kept, bool& sealed) {
    const int top = lua_gettop(lua);
    const OpenTable table = open_table(lua, entry);
    if (!table.sealed) sealed = false;
    Keeping keeping;
    if (const auto* known =
            kept_table(lua, inputs, entry, table, ReadKind::recipe, inside_kept, keeping)) {
        lua_settop(lua, top);
        return known->recipes.front();
    }
    bool inner = table.sealed;
    const EntryLabel label("recipe", n);
    auto recipe =
        read_recipe_fields(SpecTable{lua, label.view(), table.contents, k_text_limit, label.view()},
                           inputs, keys, label.view(), keeps_inside(keeping), inner);
    if (recipe) {
        if (!inner) sealed = false;
        keep_fresh(lua, inputs, entry, keeping, inner, [&] {
            return IngredientReads::Read{{}, ReadKind::recipe, {}, {*recipe}};
        });
    }
    lua_settop(lua, top);
    return recipe;
}

}  // namespace

void weigh_reads(lua_State* lua, IngredientReads& fresh) {
    if (fresh.by_table.empty()) return;
    lua_newuserdata(lua, fresh.bytes);
    fresh.weights.push_back(luau::ref_at(lua, -1));
    lua_pop(lua, 1);
}

void keep_reads(IngredientReads& kept, IngredientReads&& fresh) {
    if (kept.by_table.size() + fresh.by_table.size() > IngredientReads::most ||
        kept.bytes + fresh.bytes > IngredientReads::most_bytes) {
        kept.by_table.clear();
        kept.weights.clear();
        kept.bytes = 0;
    }
    if (kept.seen.size() + fresh.seen.size() > IngredientReads::most) kept.seen.clear();
    for (auto& [key, read] : fresh.by_table) {
        kept.seen.erase(key);
        kept.by_table.insert_or_assign(key, std::move(read));
    }
    for (auto& weight : fresh.weights) kept.weights.push_back(std::move(weight));
    kept.bytes += fresh.bytes;
    kept.seen.merge(fresh.seen);
    fresh = {};
}

Read<std::vector<gui::Recipe>> read_recipes(const SpecTable& spec, const MenuEntryInputs& inputs) {
    lua_State* lua = spec.lua;
    const FieldKeys keys = push_field_keys(lua);
    // A list that can't change, the one a menu was accepted with before, is taken whole.
    const int at = push_field(spec, "recipes");
    Keeping keeping;
    bool sealed = false;
    // The list's items are read from its contents, found once.
    int items = at;
    if (lua_type(lua, at) == LUA_TTABLE) {
        const OpenTable list = open_table(lua, at);
        sealed = list.sealed;
        items = list.contents;
        if (const auto* known =
                kept_table(lua, inputs, at, list, ReadKind::recipes, false, keeping)) {
            lua_settop(lua, keys.first - 1);
            return known->recipes;
        }
    }
    auto out = read_entries_at<gui::Recipe>(spec, "recipes", items, [&](int item, std::size_t n) {
        return recipe_at(lua, item, n, inputs, keys, keeps_inside(keeping), sealed);
    });
    if (out) {
        keep_fresh(lua, inputs, at, keeping, sealed, [&] {
            return IngredientReads::Read{{}, ReadKind::recipes, {}, *out};
        });
    }
    lua_settop(lua, keys.first - 1);
    return out;
}

}  // namespace dravo::script
