/*
 * Turns a manifest record into TOML text and, separately, finds the first part of a record that
 * TOML cannot carry. The text starts with the top-level keys, followed by actions, items,
 * controls, table rows and, last, the blocks. Top-level keys must come first, because in TOML a
 * key after a header belongs to that header's section. Many fields at their default are left out.
 * `manifest_text` cannot report a failure, so a caller learns from `unwritable_manifest_part`
 * whether the record can be written; its answer is a message that begins with the manifest's file
 * name.
 */
#include "dravo/dravo-package/save/manifest_text.h"

#include <fmt/format.h>

#include <cmath>

#include "dravo/dravo-package/save/toml_text.h"
#include "lib/base/number_text.h"
#include "lib/base/text.h"
#include "lib/toml_edit/format.h"

namespace dravo::package {
namespace {

// The relevance radius in its shortest text. Values that this text cannot carry as a TOML
// number (not finite, or whole and beyond the 64-bit integers) are written as TOML floats.
std::string radius_text(float radius) {
    if (!std::isfinite(radius)) return toml_edit::float_text(radius);
    std::string text = base::number_text_f32(radius);
    // A whole radius such as 1e19 has no point in its text and would read as an integer above
    // 9223372036854775807, the 64-bit limit; ".0" makes it a float. The bound of 9e18 lies a
    // little under that limit, and a radius of 250 stays "250".
    if (text.find('.') == std::string::npos && std::fabs(radius) >= 9e18f) text += ".0";
    return text;
}

// The key is stored as a code point, while the manifest holds it as a one-character string, so it
// is encoded as UTF-8 before quoting.
std::string key_char_text(char32_t key) {
    std::string text;
    base::append_utf8(text, key);
    return toml_string_text(text);
}

void write_blocks(const Manifest& manifest, std::string& out) {
    for (const BlockPin& pin : manifest.blocks) {
        out +=
            fmt::format("\n[blocks.{}]\nversion = \"{}\"\n", toml_key_text(pin.name), pin.version);
        const DataMap* settings = pin.settings.as_map();
        // Empty settings get no line. Settings that are not a map get none either, and
        // `unwritable_manifest_part` is what reports those.
        if (settings && !settings->empty()) {
            out += fmt::format("settings = {}\n", toml_value_text(pin.settings));
        }
    }
}

void write_actions(const Manifest& manifest, std::string& out) {
    for (const ActionDef& action : manifest.actions) {
        out += fmt::format("\n[[actions]]\nid = {}\nlabel = {}\n", toml_string_text(action.id),
                           toml_string_text(action.label));
        if (!action.icon.empty()) out += fmt::format("icon = {}\n", toml_string_text(action.icon));
        if (action.key) out += fmt::format("key = {}\n", key_char_text(*action.key));
        out += fmt::format("priority = {}\n", action.priority);
        if (action.hold) out += "hold = true\n";
        // `Button` is expressed by leaving the line out, just as a false `hold` is.
        if (action.slot != ActionSlot::Button) {
            out += fmt::format("slot = {}\n", toml_string_text(action_slot_name(action.slot)));
        }
        // The press entries become keys of the action's own row, beside `id` and `label`, and not
        // a nested table.
        for (const DataEntry& entry : action.press) {
            out += fmt::format("{} = {}\n", toml_key_text(entry.key), toml_value_text(entry.value));
        }
    }
}

void write_items(const Manifest& manifest, std::string& out) {
    for (const ItemDef& item : manifest.items) {
        // The defaults depend on the id, so the name is written only when it differs from the one
        // this id would get by itself.
        const ItemDef defaults = default_item(item.id);
        out += fmt::format("\n[[items]]\nid = {}\n", toml_string_text(item.id));
        if (item.name != defaults.name)
            out += fmt::format("name = {}\n", toml_string_text(item.name));
        if (!item.icon.empty()) out += fmt::format("icon = {}\n", toml_string_text(item.icon));
        if (item.cooldown) {
            // The cooldown is stored in thousandths of the written unit: 1500 becomes 1.5 and 2000
            // becomes 2. An unset cooldown writes no line.
            out += fmt::format("cooldown = {}\n",
                               base::number_text(static_cast<double>(*item.cooldown) / 1000.0));
        }
        if (item.rarity != defaults.rarity) {
            out += fmt::format("rarity = {}\n", toml_string_text(rarity_name(item.rarity)));
        }
        if (!item.description.empty()) {
            out += fmt::format("description = {}\n", toml_string_text(item.description));
        }
        const DataValue table = item_to_table(item);
        for (const DataEntry& entry : *table.as_map()) {
            // The table describes the whole item, so the six keys handled above are skipped.
            // Otherwise a key could appear twice in one row, which TOML forbids, or a default left
            // out on purpose would come back. A field that gets its own line above needs an entry
            // in this list too.
            if (entry.key == "id" || entry.key == "name" || entry.key == "icon" ||
                entry.key == "rarity" || entry.key == "cooldown" || entry.key == "description") {
                continue;
            }
            out += fmt::format("{} = {}\n", toml_key_text(entry.key), toml_value_text(entry.value));
        }
    }
}

void write_controls(const Manifest& manifest, std::string& out) {
    // With quick use on and no slot switched off there is nothing to say, and the section header
    // is left out as well.
    if (manifest.quick_use && manifest.quick_use_off.empty()) return;
    out += "\n[controls]\n";
    if (!manifest.quick_use) out += "quick_use = false\n";
    if (!manifest.quick_use_off.empty()) {
        std::string slots;
        for (const std::string& slot : manifest.quick_use_off) {
            // An empty `slots` marks the first element. This holds even for an empty slot name,
            // since its quoted text still has the two quotes.
            if (!slots.empty()) slots += ", ";
            slots += toml_string_text(slot);
        }
        out += fmt::format("quick_use_off = [{}]\n", slots);
    }
}

void write_table_rows(const Manifest& manifest, std::string& out) {
    for (const BlockTable& table : manifest.tables) {
        // A table without rows writes nothing here; `manifest_text` gives it a line among the
        // top-level keys.
        for (const DataValue& row : table.rows) {
            out += fmt::format("\n[[{}]]\n", toml_key_text(table.name));
            const DataMap* entries = row.as_map();
            // The header is already out at this point, so a row that is not a map leaves an empty
            // element and the row count stays the same.
            if (!entries) continue;
            for (const DataEntry& entry : *entries) {
                // TOML has no null, so the entry is left out of the row. Only the row's own
                // entries are filtered, not nulls nested deeper.
                if (entry.value.is_null()) continue;
                out += fmt::format("{} = {}\n", toml_key_text(entry.key),
                                   toml_value_text(entry.value));
            }
        }
    }
}

// The first place inside `value` that TOML cannot carry, as a path below `path`.
std::optional<std::string> unwritable_value(const DataValue& value, const std::string& path) {
    switch (value.kind()) {
        case DataKind::Null:
            return fmt::format("{}: a null value cannot be written in TOML", path);
        case DataKind::String:
            if (!base::is_valid_utf8(*value.as_string())) {
                return fmt::format("{}: text that is not UTF-8 cannot be written", path);
            }
            return std::nullopt;
        case DataKind::List: {
            const DataList& list = *value.as_list();
            for (std::size_t i = 0; i < list.size(); ++i) {
                // The path grows on the way down, so a null as third element of `tags` in the
                // first item is reported at items[0].tags[2].
                if (auto bad = unwritable_value(list[i], fmt::format("{}[{}]", path, i)))
                    return bad;
            }
            return std::nullopt;
        }
        case DataKind::Map:
            for (const DataEntry& entry : *value.as_map()) {
                const std::string at = fmt::format("{}.{}", path, entry.key);
                if (!base::is_valid_utf8(entry.key)) {
                    return fmt::format("{}: a key that is not UTF-8 cannot be written", at);
                }
                if (auto bad = unwritable_value(entry.value, at)) return bad;
            }
            return std::nullopt;
        // Numbers and booleans have a TOML spelling whatever their value, infinities and
        // not-a-number included.
        default:
            return std::nullopt;
    }
}

std::optional<std::string> unwritable_text(std::string_view text, const std::string& path) {
    if (base::is_valid_utf8(text)) return std::nullopt;
    return fmt::format("{}: text that is not UTF-8 cannot be written", path);
}

// Reuses the recursive check for a bare map; each entry is reported at `path`, a dot and its key.
std::optional<std::string> unwritable_map(const DataMap& map, const std::string& path) {
    return unwritable_value(DataValue(map), path);
}

}  // namespace

std::string manifest_text(const Manifest& manifest) {
    std::string out = fmt::format("name = {}\nengine_api = {}\ntick_hz = {}\nmax_players = {}\n",
                                  toml_string_text(manifest.name), manifest.engine_api,
                                  manifest.tick_hz, manifest.max_players);
    if (manifest.relevance_radius) {
        out += fmt::format("relevance_radius = {}\n", radius_text(*manifest.relevance_radius));
    }
    if (manifest.view != ViewKind::three_d) {
        out += fmt::format("view = {}\n", toml_string_text(view_kind_name(manifest.view)));
    }
    // Voice is on unless the text says otherwise, so only the false case is written.
    if (!manifest.voice) out += "voice = false\n";
    for (const BlockTable& table : manifest.tables) {
        // Rows are written as repeated headers, so a table with no rows would vanish from the
        // text; the empty array keeps its name. The line has to come before the first header, or
        // it would become a key of that section.
        if (table.rows.empty()) out += fmt::format("{} = []\n", toml_key_text(table.name));
    }
    std::string sections;
    write_actions(manifest, sections);
    write_items(manifest, sections);
    write_controls(manifest, sections);
    write_table_rows(manifest, sections);
    out += sections;
    // Each section starts with a newline of its own, which puts the blank line between it and
    // whatever came before.
    write_blocks(manifest, out);
    return out;
}

std::optional<std::string> unwritable_manifest_part(const Manifest& manifest) {
    const std::string file(manifest_name);
    const auto at = [&](std::string_view key) { return fmt::format("{}: {}", file, key); };
    if (auto bad = unwritable_text(manifest.name, at("name"))) return bad;
    // The code must lie within the known enumerators. The unsigned cast also catches a negative
    // code, which turns into a huge number. An enumerator added after `two_d_top` is refused until
    // this bound moves; the slot and rarity checks below work the same way.
    if (static_cast<unsigned>(manifest.view) > static_cast<unsigned>(ViewKind::two_d_top)) {
        return fmt::format("{}: unknown view code {}", at("view"),
                           static_cast<unsigned>(manifest.view));
    }
    for (const BlockPin& pin : manifest.blocks) {
        const std::string path = at(fmt::format("blocks.{}", pin.name));
        if (auto bad = unwritable_text(pin.name, path)) return bad;
        const DataMap* settings = pin.settings.as_map();
        // Checked here because `write_blocks` would drop such settings without a word.
        if (!settings)
            return fmt::format("{}.settings: settings that are not a table cannot be written",
                               path);
        if (auto bad = unwritable_map(*settings, path + ".settings")) return bad;
    }
    for (std::size_t i = 0; i < manifest.actions.size(); ++i) {
        const ActionDef& action = manifest.actions[i];
        const std::string path = at(fmt::format("actions[{}]", i));
        for (const std::string_view text :
             {std::string_view(action.id), std::string_view(action.label),
              std::string_view(action.icon)}) {
            // The three texts share one path, so the message names the row, such as actions[3],
            // and not the field.
            if (auto bad = unwritable_text(text, path)) return bad;
        }
        // Surrogates and numbers above 0x10FFFF are not characters and have no valid UTF-8 form:
        // 0xD83D is refused, 0x1F600 passes. `key_char_text` encodes the key without a check of
        // its own.
        if (action.key &&
            (*action.key > 0x10FFFF || (*action.key >= 0xD800 && *action.key <= 0xDFFF))) {
            return fmt::format("{}.key: not a Unicode character", path);
        }
        if (static_cast<unsigned>(action.slot) > static_cast<unsigned>(ActionSlot::Left)) {
            return fmt::format("{}.slot: unknown slot code {}", path,
                               static_cast<unsigned>(action.slot));
        }
        if (auto bad = unwritable_map(action.press, path)) return bad;
    }
    for (std::size_t i = 0; i < manifest.items.size(); ++i) {
        const ItemDef& item = manifest.items[i];
        const std::string path = at(fmt::format("items[{}]", i));
        for (const std::string_view text :
             {std::string_view(item.id), std::string_view(item.name), std::string_view(item.icon),
              std::string_view(item.description)}) {
            if (auto bad = unwritable_text(text, path)) return bad;
        }
        if (static_cast<unsigned>(item.rarity) > static_cast<unsigned>(Rarity::legendary)) {
            return fmt::format("{}.rarity: unknown rarity code {}", path,
                               static_cast<unsigned>(item.rarity));
        }
        // `extra` is walked at the item's own path, so a bad entry reads items[0].key with no
        // mention of `extra`, matching where such keys stand in the text.
        if (auto bad = unwritable_map(item.extra, path)) return bad;
    }
    for (const std::string& slot : manifest.quick_use_off) {
        if (auto bad = unwritable_text(slot, at("controls.quick_use_off"))) return bad;
    }
    for (const BlockTable& table : manifest.tables) {
        if (auto bad = unwritable_text(table.name, at(table.name))) return bad;
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            const std::string path = at(fmt::format("{}[{}]", table.name, i));
            // Asked before the value check, which would accept a row that is a plain number or
            // string.
            if (!table.rows[i].as_map())
                return fmt::format("{}: a row that is not a table cannot be written", path);
            if (auto bad = unwritable_value(table.rows[i], path)) return bad;
        }
    }
    return std::nullopt;
}

}  // namespace dravo::package
