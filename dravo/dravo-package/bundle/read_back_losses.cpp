#include "dravo/dravo-package/bundle/read_back_losses.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "dravo/dravo-package/bundle/rpg_fields.h"
#include "lib/base/number_text.h"
#include "lib/base/text.h"

namespace dravo::package {
namespace {

/// A text in double quotes, its control characters escaped.
std::string quoted(std::string_view text) {
    return fmt::format("\"{}\"", base::escape_controls(text));
}

/// A value as a warning shows it: strings quoted, numbers in full (also "inf" and "NaN").
std::string shown(const DataValue& value) {
    if (value.is_null()) return "null";
    if (const bool* flag = value.as_bool()) return *flag ? "true" : "false";
    if (const double* number = value.as_number()) return base::number_text(*number);
    if (const std::string* text = value.as_string()) return quoted(*text);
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

/// A row's name in a message: its id or its path.
template <class T>
std::string row_name(const T& row) {
    if constexpr (requires { row.id; }) {
        return quoted(row.id);
    } else if constexpr (requires { row.path; }) {
        return quoted(row.path);
    } else {
        return quoted(row.name);
    }
}

/// Compares the rows of two lists pairwise, in order (the bundle keeps every list's order, and
/// names need not be unique); a row missing from `back` is lost, one more in `back` is new.
template <class T, class Compare>
void each_row(Comparer& c, const std::string& list, const std::vector<T>& kept,
              const std::vector<T>& back, std::string_view what, Compare compare) {
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::string place = fmt::format("{}[{}]", list, i);
        if (i >= back.size()) {
            c.differs(place, fmt::format("{} {} is lost in the bundle", what, row_name(kept[i])));
        } else {
            compare(place, kept[i], back[i]);
        }
    }
    for (std::size_t i = kept.size(); i < back.size(); ++i) {
        c.differs(fmt::format("{}[{}]", list, i),
                  fmt::format("not here; reads back as {} {}", what, row_name(back[i])));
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
    DataList kept_off(kept.quick_use_off.begin(), kept.quick_use_off.end());
    DataList back_off(back.quick_use_off.begin(), back.quick_use_off.end());
    c.value(top + "quick_use_off", DataValue(std::move(kept_off)), DataValue(std::move(back_off)));

    each_row(c, top + "blocks", kept.blocks, back.blocks, "block",
             [&](const std::string& place, const BlockPin& a, const BlockPin& b) {
                 c.field(place + ".name", quoted(a.name), quoted(b.name));
                 c.field(place + ".version", std::to_string(a.version), std::to_string(b.version));
                 c.value(place + ".settings", a.settings, b.settings);
             });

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

    each_row(c, top + "tables", kept.tables, back.tables, "table",
             [&](const std::string& place, const BlockTable& a, const BlockTable& b) {
                 c.field(place + ".name", quoted(a.name), quoted(b.name));
                 c.value(top + a.name, DataValue(a.rows), DataValue(b.rows));
             });
}

void compare_entities(Comparer& c, const std::vector<SceneEntity>& kept,
                      const std::vector<SceneEntity>& back) {
    each_row(c, "scene.json: entities", kept, back, "entity",
             [&](const std::string& place, const SceneEntity& a, const SceneEntity& b) {
                 c.field(place + ".id", quoted(a.id), quoted(b.id));
                 c.field(place + ".folder", quoted(a.folder.value_or("")),
                         quoted(b.folder.value_or("")));
                 each_row(
                     c, place + ".components", a.components, b.components, "component",
                     [&](const std::string&, const SceneComponent& x, const SceneComponent& y) {
                         const std::string at = fmt::format("{}.components.{}", place, x.name);
                         c.field(at, quoted(x.name), quoted(y.name));
                         c.value(at, x.value, y.value);
                     });
             });
}

void compare_files(Comparer& c, const std::string& list, const std::vector<PackageFile>& kept,
                   const std::vector<PackageFile>& back) {
    each_row(c, list, kept, back, "file",
             [&](const std::string&, const PackageFile& a, const PackageFile& b) {
                 c.field(a.path, quoted(a.path), quoted(b.path));
                 if (a.bytes != b.bytes) c.differs(a.path, "the file's bytes change in the bundle");
             });
}

}  // namespace

Issues read_back_losses(const Package& loaded, const Package& read_back) {
    Issues out;
    Comparer c(out);
    compare_manifest(c, loaded.manifest, read_back.manifest);
    compare_entities(c, loaded.entities, read_back.entities);
    each_row(c, "scripts", loaded.scripts, read_back.scripts, "script",
             [&](const std::string&, const Script& a, const Script& b) {
                 const std::string place = fmt::format("{}/{}.luau", side_name(a.side), a.path);
                 c.field(place, fmt::format("{}/{}.luau", side_name(b.side), b.path), place);
                 if (a.source != b.source)
                     c.differs(place, "the script's text changes in the bundle");
             });
    compare_files(c, "images", loaded.images, read_back.images);
    compare_files(c, "sounds", loaded.sounds, read_back.sounds);
    // Folder names are unique (map keys); a folder that does not come back loses its files.
    static const std::vector<SectionFile> none;
    for (const auto& [folder, files] : loaded.sections) {
        const auto other = read_back.sections.find(folder);
        each_row(c, folder, files, other == read_back.sections.end() ? none : other->second, "file",
                 [&](const std::string&, const SectionFile& a, const SectionFile& b) {
                     const std::string place = fmt::format("{}/{}.json", folder, a.id);
                     c.field(place, quoted(a.id), quoted(b.id));
                     c.value(place + ": ", a.value, b.value);
                 });
    }
    for (const auto& [folder, files] : read_back.sections) {
        if (!loaded.sections.contains(folder))
            each_row(c, folder, none, files, "file", [](auto&&...) {});
    }
    return out;
}

}  // namespace dravo::package
