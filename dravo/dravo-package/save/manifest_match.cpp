// Reading a manifest text back and comparing it with a record.

#include <cmath>

#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/save/save.h"

namespace dravo::package {
namespace {

// Values equal in kind and content, where a not-a-number equals another not-a-number: the
// writer spells every such number "nan", so a file holding one already says what the record
// says.
bool same_value(const DataValue& a, const DataValue& b) {
    // The kinds must agree first, because the accessors below are dereferenced on both sides
    // without a further check.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case DataKind::Number: {
            const double x = *a.as_number();
            const double y = *b.as_number();
            return x == y || (std::isnan(x) && std::isnan(y));
        }
        case DataKind::List: {
            const DataList& x = *a.as_list();
            const DataList& y = *b.as_list();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (!same_value(x[i], y[i])) return false;
            }
            return true;
        }
        case DataKind::Map: {
            const DataMap& x = *a.as_map();
            const DataMap& y = *b.as_map();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i) {
                // Entries are compared position by position, so the same keys in another stored
                // order count as different: {a, b} does not match {b, a}.
                if (x[i].key != y[i].key || !same_value(x[i].value, y[i].value)) return false;
            }
            return true;
        }
        default:
            return a == b;
    }
}

// Wrapping both maps as values lets the recursive rule above reach a not-a-number at any depth.
bool same_map(const DataMap& a, const DataMap& b) { return same_value(DataValue(a), DataValue(b)); }

// Order counts here too: lists of equal length must agree index by index under `same`, which is
// how each element type brings its own rule.
template <class T, class Same>
bool same_list(const std::vector<T>& a, const std::vector<T>& b, Same same) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i])) return false;
    }
    return true;
}

// Settings can hold numbers at any depth, so they need `same_value`; name and version compare
// directly.
bool same_pin(const BlockPin& a, const BlockPin& b) {
    return a.name == b.name && a.version == b.version && same_value(a.settings, b.settings);
}

// Only `press` holds free-form values and takes the tolerant comparison. A field added to the
// record has to be added here as well, or a difference in it can go unnoticed.
bool same_action(const ActionDef& a, const ActionDef& b) {
    return a.id == b.id && a.label == b.label && a.icon == b.icon && a.key == b.key &&
           a.priority == b.priority && a.hold == b.hold && a.slot == b.slot &&
           same_map(a.press, b.press);
}

bool same_item(const ItemDef& a, const ItemDef& b) {
    return a.id == b.id && a.name == b.name && a.icon == b.icon && a.description == b.description &&
           a.rarity == b.rarity && a.cooldown == b.cooldown && same_map(a.extra, b.extra);
}

bool same_table(const BlockTable& a, const BlockTable& b) {
    return a.name == b.name && same_list(a.rows, b.rows, same_value);
}

bool same_radius(const std::optional<float>& a, const std::optional<float>& b) {
    if (a.has_value() != b.has_value()) return false;
    // Past the line above, both radii are set or neither is, so `!a` settles the empty case and
    // both dereferences are valid.
    return !a || *a == *b || (std::isnan(*a) && std::isnan(*b));
}

}  // namespace

// Tells whether `text` already says what the record says. Text that does not parse, or that
// `read_manifest` turns down, counts as no match and not as an error.
bool manifest_matches(std::string_view text, const Manifest& manifest,
                      const ManifestChecks& checks) {
    auto value = parse_toml_value(manifest_name, text);
    if (!value) return false;
    auto read = read_manifest(std::move(*value), checks);
    if (!read) return false;
    const Manifest& m = *read;
    // Plain equality can settle the answer only when it holds: a single not-a-number makes it
    // false even for matching records. The field-by-field comparison below then decides, so it has
    // to name every field whose change should count.
    if (m == manifest) return true;
    // Every field of the record, compared with not-a-number equal to itself.
    return m.engine_api == manifest.engine_api && m.tick_hz == manifest.tick_hz &&
           m.max_players == manifest.max_players && m.voice == manifest.voice &&
           m.name == manifest.name && same_radius(m.relevance_radius, manifest.relevance_radius) &&
           same_list(m.blocks, manifest.blocks, same_pin) &&
           same_list(m.actions, manifest.actions, same_action) &&
           same_list(m.items, manifest.items, same_item) && m.quick_use == manifest.quick_use &&
           m.quick_use_off == manifest.quick_use_off && m.view == manifest.view &&
           same_list(m.tables, manifest.tables, same_table);
}

}  // namespace dravo::package
