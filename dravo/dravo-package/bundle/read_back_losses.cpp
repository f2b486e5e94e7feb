#include "dravo/dravo-package/bundle/read_back_losses.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "dravo/dravo-package/bundle/rpg_fields.h"
#include "lib/base/number_text.h"
#include "lib/base/text.h"

namespace dravo::package {
namespace {

/// A value as a warning shows it: strings quoted, numbers in full (also "inf" and "NaN").
std::string shown(const DataValue& value) {
    if (value.is_null()) return "null";
    if (const bool* flag = value.as_bool()) return *flag ? "true" : "false";
    if (const double* number = value.as_number()) return base::number_text(*number);
    if (const std::string* text = value.as_string()) {
        return "\"" + base::escape_controls(*text) + "\"";
    }
    if (const DataList* list = value.as_list()) return fmt::format("a list of {}", list->size());
    const DataMap* map = value.as_map();
    return fmt::format("a map of {} entries", map == nullptr ? 0 : map->size());
}

/// Numbers compare by value, and NaN is kept when NaN comes back.
bool same_leaf(const DataValue& a, const DataValue& b) {
    const double* x = a.as_number();
    const double* y = b.as_number();
    if (x != nullptr && y != nullptr && std::isnan(*x) && std::isnan(*y)) return true;
    return a == b;
}

const DataValue* find_entry(const DataMap* map, std::string_view key) {
    if (map == nullptr) return nullptr;
    for (const DataEntry& entry : *map) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

class Comparer {
  public:
    explicit Comparer(Issues& out) : out_(out) {}

    void differs(std::string place, std::string message) {
        // A data file's own top level is named by the file alone.
        if (place.ends_with(": ")) place.resize(place.size() - 2);
        out_.push_back(Issue{std::move(place), std::move(message)});
    }

    /// Compares two values at `place`. `defaults` holds, per map key, what an absent entry
    /// reads back as (a map there holds the defaults one level down).
    void value(const std::string& place, const DataValue& kept, const DataValue& back,
               const DataMap* defaults = nullptr) {
        const DataMap* kept_map = kept.as_map();
        const DataMap* back_map = back.as_map();
        if (kept_map != nullptr && back_map != nullptr) {
            map(place, *kept_map, *back_map, defaults);
            return;
        }
        const DataList* kept_list = kept.as_list();
        const DataList* back_list = back.as_list();
        if (kept_list != nullptr && back_list != nullptr) {
            for (std::size_t i = 0; i < kept_list->size(); ++i) {
                const std::string at = fmt::format("{}[{}]", place, i);
                if (i < back_list->size()) {
                    value(at, (*kept_list)[i], (*back_list)[i]);
                } else {
                    lost(at, (*kept_list)[i]);
                }
            }
            for (std::size_t i = kept_list->size(); i < back_list->size(); ++i) {
                added(fmt::format("{}[{}]", place, i), (*back_list)[i]);
            }
            return;
        }
        if (!same_leaf(kept, back)) {
            differs(place, fmt::format("{} reads back as {}", shown(kept), shown(back)));
        }
    }

    void map(const std::string& place, const DataMap& kept, const DataMap& back,
             const DataMap* defaults) {
        const auto at = [&](std::string_view key) {
            return place.ends_with(": ") ? place + std::string(key)
                                         : fmt::format("{}.{}", place, key);
        };
        const DataValue empty_map{DataMap{}};
        // What an absent entry reads back as, if anything.
        const auto absent = [&](std::string_view key) -> const DataValue* {
            const DataValue* given = find_entry(defaults, key);
            if (given != nullptr && given->as_map() != nullptr) return &empty_map;
            return given;
        };
        const auto nested = [&](std::string_view key) -> const DataMap* {
            const DataValue* given = find_entry(defaults, key);
            return given == nullptr ? nullptr : given->as_map();
        };
        for (const DataEntry& entry : kept) {
            const DataValue* other = find_entry(&back, entry.key);
            if (other == nullptr) other = absent(entry.key);
            if (other == nullptr) {
                lost(at(entry.key), entry.value);
            } else {
                value(at(entry.key), entry.value, *other, nested(entry.key));
            }
        }
        for (const DataEntry& entry : back) {
            if (find_entry(&kept, entry.key) != nullptr) continue;
            const DataValue* given = absent(entry.key);
            if (given != nullptr && given->as_map() != nullptr) {
                value(at(entry.key), *given, entry.value, nested(entry.key));
            } else if (given != nullptr && same_leaf(*given, entry.value)) {
                continue;
            } else {
                added(at(entry.key), entry.value);
            }
        }
    }

    void lost(const std::string& place, const DataValue& kept) {
        differs(place, fmt::format("{} is lost in the bundle", shown(kept)));
    }

    void added(const std::string& place, const DataValue& back) {
        differs(place, fmt::format("not set here; reads back as {}", shown(back)));
    }

    /// Compares a scalar field of a record by its text.
    void field(const std::string& place, const std::string& kept, const std::string& back) {
        if (kept != back) differs(place, fmt::format("{} reads back as {}", kept, back));
    }

  private:
    Issues& out_;
};

std::string quoted(std::string_view text) { return "\"" + base::escape_controls(text) + "\""; }

template <class T>
std::string optional_text(const std::optional<T>& value) {
    return value ? fmt::format("{}", *value) : std::string("none");
}

/// A desktop key as its code point number, or "none".
std::string key_text(const std::optional<char32_t>& key) {
    return key ? std::to_string(static_cast<std::uint32_t>(*key)) : std::string("none");
}

/// What each role-playing key of an item reads back as when the bundle carries none for it.
DataMap item_defaults(const ItemDef& read_back) {
    const RpgRowDto row = item_rpg_fields(read_back);
    DataMap stats;
    for (const char* stat : {"atk", "def", "hp", "mag", "mp", "spd"}) {
        stats.push_back({stat, DataValue(0.0)});
    }
    return DataMap{
        {"battle", DataValue(row.battle)},
        {"field", DataValue(row.field)},
        {"heal", DataValue(0.0)},
        {"kind", DataValue(std::string("consumable"))},
        {"mp", DataValue(0.0)},
        {"price", DataValue(0.0)},
        {"revive", DataValue(false)},
        {"skill", DataValue(std::string())},
        {"stats", DataValue(std::move(stats))},
        {"tradeable", DataValue(false)},
    };
}

/// Compares the rows of two lists pairwise with `compare`; a row missing from `back` is lost.
template <class T, class Compare>
void each_row(Comparer& c, const std::string& list, const std::vector<T>& kept,
              const std::vector<T>& back, std::string_view what, Compare compare) {
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::string place = fmt::format("{}[{}]", list, i);
        if (i >= back.size()) {
            c.differs(place, fmt::format("{} {} is lost in the bundle", what, quoted(kept[i].id)));
        } else {
            compare(place, kept[i], back[i]);
        }
    }
}

void compare_manifest(Comparer& c, const Manifest& kept, const Manifest& back) {
    const std::string top = std::string(manifest_name) + ": ";
    c.field(top + "name", quoted(kept.name), quoted(back.name));
    c.field(top + "engine_api", std::to_string(kept.engine_api), std::to_string(back.engine_api));
    c.field(top + "tick_hz", std::to_string(kept.tick_hz), std::to_string(back.tick_hz));
    c.field(top + "max_players", std::to_string(kept.max_players),
            std::to_string(back.max_players));
    c.field(top + "voice", fmt::format("{}", kept.voice), fmt::format("{}", back.voice));
    c.field(top + "view", quoted(view_kind_name(kept.view)), quoted(view_kind_name(back.view)));
    c.field(top + "relevance_radius", optional_text(kept.relevance_radius),
            optional_text(back.relevance_radius));
    c.field(top + "quick_use", fmt::format("{}", kept.quick_use),
            fmt::format("{}", back.quick_use));
    c.field(top + "quick_use_off", fmt::format("{}", kept.quick_use_off.size()),
            fmt::format("{}", back.quick_use_off.size()));
    for (std::size_t i = 0; i < kept.quick_use_off.size() && i < back.quick_use_off.size(); ++i) {
        c.field(fmt::format("{}quick_use_off[{}]", top, i), quoted(kept.quick_use_off[i]),
                quoted(back.quick_use_off[i]));
    }

    for (const BlockPin& pin : kept.blocks) {
        const std::string place = fmt::format("{}blocks.{}", top, pin.name);
        const auto other = std::find_if(back.blocks.begin(), back.blocks.end(),
                                        [&](const BlockPin& b) { return b.name == pin.name; });
        if (other == back.blocks.end()) {
            c.differs(place, "the block is lost in the bundle");
            continue;
        }
        c.field(place + ".version", std::to_string(pin.version), std::to_string(other->version));
        c.value(place + ".settings", pin.settings, other->settings);
    }

    each_row(c, top + "actions", kept.actions, back.actions, "action",
             [&](const std::string& place, const ActionDef& a, const ActionDef& b) {
                 c.field(place + ".id", quoted(a.id), quoted(b.id));
                 c.field(place + ".label", quoted(a.label), quoted(b.label));
                 c.field(place + ".icon", quoted(a.icon), quoted(b.icon));
                 c.field(place + ".key", key_text(a.key), key_text(b.key));
                 c.field(place + ".priority", std::to_string(a.priority),
                         std::to_string(b.priority));
                 c.field(place + ".hold", fmt::format("{}", a.hold), fmt::format("{}", b.hold));
                 c.field(place + ".slot", std::to_string(static_cast<int>(a.slot)),
                         std::to_string(static_cast<int>(b.slot)));
                 c.map(place, a.press, b.press, nullptr);
             });

    each_row(c, top + "items", kept.items, back.items, "item",
             [&](const std::string& place, const ItemDef& a, const ItemDef& b) {
                 c.field(place + ".id", quoted(a.id), quoted(b.id));
                 c.field(place + ".name", quoted(a.name), quoted(b.name));
                 c.field(place + ".icon", quoted(a.icon), quoted(b.icon));
                 c.field(place + ".description", quoted(a.description), quoted(b.description));
                 c.field(place + ".rarity", quoted(rarity_name(a.rarity)),
                         quoted(rarity_name(b.rarity)));
                 c.field(place + ".cooldown", optional_text(a.cooldown), optional_text(b.cooldown));
                 const DataMap defaults = item_defaults(b);
                 c.map(place, a.extra, b.extra, &defaults);
             });

    for (const BlockTable& table : kept.tables) {
        const std::string place = top + table.name;
        const auto other = std::find_if(back.tables.begin(), back.tables.end(),
                                        [&](const BlockTable& t) { return t.name == table.name; });
        if (other == back.tables.end()) {
            c.differs(place, "the table is lost in the bundle");
            continue;
        }
        c.value(place, DataValue(table.rows), DataValue(other->rows));
    }
}

void compare_entities(Comparer& c, const std::vector<SceneEntity>& kept,
                      const std::vector<SceneEntity>& back) {
    each_row(c, "scene.json: entities", kept, back, "entity",
             [&](const std::string& place, const SceneEntity& a, const SceneEntity& b) {
                 c.field(place + ".id", quoted(a.id), quoted(b.id));
                 c.field(place + ".folder", quoted(a.folder.value_or("")),
                         quoted(b.folder.value_or("")));
                 for (const SceneComponent& component : a.components) {
                     const std::string at = fmt::format("{}.components.{}", place, component.name);
                     const auto other = std::find_if(
                         b.components.begin(), b.components.end(),
                         [&](const SceneComponent& s) { return s.name == component.name; });
                     if (other == b.components.end()) {
                         c.differs(at, "the component is lost in the bundle");
                     } else {
                         c.value(at, component.value, other->value);
                     }
                 }
             });
}

void compare_files(Comparer& c, const std::vector<PackageFile>& kept,
                   const std::vector<PackageFile>& back) {
    for (const PackageFile& file : kept) {
        const auto other = std::find_if(back.begin(), back.end(),
                                        [&](const PackageFile& f) { return f.path == file.path; });
        if (other == back.end()) {
            c.differs(file.path, "the file is lost in the bundle");
        } else if (other->bytes != file.bytes) {
            c.differs(file.path, "the file's bytes change in the bundle");
        }
    }
}

}  // namespace

Issues read_back_losses(const Package& loaded, const Package& read_back) {
    Issues out;
    Comparer c(out);
    compare_manifest(c, loaded.manifest, read_back.manifest);
    compare_entities(c, loaded.entities, read_back.entities);
    for (const Script& script : loaded.scripts) {
        const std::string place = fmt::format("{}/{}.luau", side_name(script.side), script.path);
        const auto other = std::find_if(
            read_back.scripts.begin(), read_back.scripts.end(),
            [&](const Script& s) { return s.side == script.side && s.path == script.path; });
        if (other == read_back.scripts.end()) {
            c.differs(place, "the script is lost in the bundle");
        } else if (other->source != script.source) {
            c.differs(place, "the script's text changes in the bundle");
        }
    }
    compare_files(c, loaded.images, read_back.images);
    compare_files(c, loaded.sounds, read_back.sounds);
    for (const auto& [folder, files] : loaded.sections) {
        const auto other = read_back.sections.find(folder);
        for (const SectionFile& file : files) {
            const std::string place = fmt::format("{}/{}.json", folder, file.id);
            const SectionFile* match = nullptr;
            if (other != read_back.sections.end()) {
                for (const SectionFile& f : other->second) {
                    if (f.id == file.id) match = &f;
                }
            }
            if (match == nullptr) {
                c.differs(place, "the file is lost in the bundle");
            } else {
                c.value(place + ": ", file.value, match->value);
            }
        }
    }
    return out;
}

}  // namespace dravo::package
