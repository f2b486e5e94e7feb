/*
 * Decides what a reload of the game folder can change while the game runs, and carries it out.
 * `reload_game_scripts` compares the running package with the loaded one, runs the reloader it was
 * given and, unless that failed, moves only the new scripts into the running package. The
 * comparison rests on the `same` overloads and `same_lists`, which walk nested data in order. As
 * nothing but scripts is taken over, the running package keeps the manifest, scene and maps it
 * had, and the notice comes again on later reloads for as long as the loaded ones differ.
 */
#include "dravo/dravo-game/reload_rules.h"

#include <cmath>

#include "dravo/dravo-script/load/reload.h"

namespace dravo::game {

namespace {

using namespace dravo::package;

// Plain == would report an untouched NaN as a change, since NaN never equals itself. There is no
// tolerance: 0.1 and 0.1001 differ, while 0.0 and -0.0 are equal.
bool same_number(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Declared ahead because lists and maps hold values that can be lists or maps again, so the
// overloads call each other.
bool same(const DataValue& a, const DataValue& b);

bool same(const DataList& a, const DataList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i])) return false;
    }
    return true;
}

// Entries are compared by position, so the order of keys counts: {a: 1, b: 2} and {b: 2, a: 1} are
// different.
bool same(const DataMap& a, const DataMap& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key || !same(a[i].value, b[i].value)) return false;
    }
    return true;
}

bool same(const DataValue& a, const DataValue& b) {
    // The kinds must match before the switch: each case dereferences the accessor of both sides
    // after looking only at the kind of `a`.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case DataKind::Null:
            return true;
        case DataKind::Bool:
            return *a.as_bool() == *b.as_bool();
        case DataKind::Number:
            return same_number(*a.as_number(), *b.as_number());
        case DataKind::String:
            return *a.as_string() == *b.as_string();
        case DataKind::List:
            return same(*a.as_list(), *b.as_list());
        case DataKind::Map:
            return same(*a.as_map(), *b.as_map());
    }
    return false;
}

// `same_item` decides for one pair; the size check comes first so that b[i] stays in range. A
// reordered list counts as changed even when it holds the same items.
template <class T, class Same>
bool same_lists(const std::vector<T>& a, const std::vector<T>& b, Same same_item) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same_item(a[i], b[i])) return false;
    }
    return true;
}

// Each record type has its own lambda because its free-form data (settings, press, extra, rows)
// must go through `same` to get the NaN rule. A field that is not compared here can change without
// a notice, so a new manifest field needs its own comparison.
bool same_manifest(const Manifest& a, const Manifest& b) {
    const auto pin = [](const BlockPin& x, const BlockPin& y) {
        return x.name == y.name && x.version == y.version && same(x.settings, y.settings);
    };
    const auto action = [](const ActionDef& x, const ActionDef& y) {
        return x.id == y.id && x.label == y.label && x.icon == y.icon && x.key == y.key &&
               x.priority == y.priority && x.hold == y.hold && x.slot == y.slot &&
               same(x.press, y.press);
    };
    const auto item = [](const ItemDef& x, const ItemDef& y) {
        return x.id == y.id && x.name == y.name && x.icon == y.icon &&
               x.description == y.description && x.rarity == y.rarity && x.cooldown == y.cooldown &&
               same(x.extra, y.extra);
    };
    const auto table = [](const BlockTable& x, const BlockTable& y) {
        return x.name == y.name && same(x.rows, y.rows);
    };
    // Both radii absent is equal, and one absent is a difference. The order of the tests keeps the
    // dereferences valid: they are reached only when both sides hold a value.
    const bool radius =
        a.relevance_radius.has_value() == b.relevance_radius.has_value() &&
        (!a.relevance_radius || same_number(*a.relevance_radius, *b.relevance_radius));
    return a.name == b.name && same_lists(a.blocks, b.blocks, pin) &&
           same_lists(a.actions, b.actions, action) && same_lists(a.items, b.items, item) &&
           a.quick_use_off == b.quick_use_off && a.quick_use == b.quick_use &&
           same_lists(a.tables, b.tables, table) && radius && a.engine_api == b.engine_api &&
           a.tick_hz == b.tick_hz && a.max_players == b.max_players && a.voice == b.voice &&
           a.view == b.view;
}

bool same_scene(const std::vector<SceneEntity>& a, const std::vector<SceneEntity>& b) {
    return same_lists(a, b, [](const SceneEntity& x, const SceneEntity& y) {
        return x.id == y.id && x.folder == y.folder &&
               same_lists(x.components, y.components,
                          [](const SceneComponent& p, const SceneComponent& q) {
                              return p.name == q.name && same(p.value, q.value);
                          });
    });
}

// Null when the package has no maps section. The pointer looks into `package`, so it must not
// outlive it.
const std::vector<SectionFile>* maps_of(const Package& package) {
    auto found = package.sections.find("maps");
    return found == package.sections.end() ? nullptr : &found->second;
}

bool same_maps(const Package& a, const Package& b) {
    static const std::vector<SectionFile> none;
    const auto* x = maps_of(a);
    const auto* y = maps_of(b);
    // A missing section is compared as an empty list, so going from no maps section to an empty
    // one is no difference.
    return same_lists(x ? *x : none, y ? *y : none, [](const SectionFile& p, const SectionFile& q) {
        return p.id == q.id && same(p.value, q.value);
    });
}

}  // namespace

PackageDifference package_difference(const Package& running, const Package& loaded) {
    // This group is tested first, so when both it and the maps changed the answer is Manifest;
    // Maps is given only when nothing in this group differs.
    if (!same_manifest(running.manifest, loaded.manifest) ||
        !same_scene(running.entities, loaded.entities) || running.images != loaded.images ||
        running.sounds != loaded.sounds) {
        return PackageDifference::Manifest;
    }
    if (!same_maps(running, loaded)) return PackageDifference::Maps;
    return PackageDifference::None;
}

std::string restart_notice(PackageDifference difference) {
    switch (difference) {
        case PackageDifference::None:
            return {};
        case PackageDifference::Manifest:
            return "tovlen.toml/scene.json changes need a restart; only scripts were reloaded";
        case PackageDifference::Maps:
            return "maps/ changes need a restart; only scripts were reloaded";
    }
    return {};
}

ReloadResult reload_in_place(script::ScriptHost& scripts, morva::world::World& world,
                             const std::vector<Script>& loaded) {
    ReloadResult result;
    // The outcome is one of three alternatives. The last branch takes whatever is not a failure or
    // a start with errors as `Reloaded`; std::get would throw there if a fourth alternative were
    // added and not handled above.
    auto outcome = script::reload_scripts(scripts, loaded, world);
    if (auto* failed = std::get_if<script::reload::Failed>(&outcome)) {
        result.kind = ReloadResult::Kind::Failed;
        result.errors = std::move(failed->errors);
    } else if (auto* started = std::get_if<script::reload::RanWithErrors>(&outcome)) {
        result.kind = ReloadResult::Kind::Started;
        result.errors = std::move(started->errors);
    } else {
        result.kind = ReloadResult::Kind::Clean;
        result.warnings = std::move(std::get<script::reload::Reloaded>(outcome).notes);
    }
    return result;
}

ReloadResult reload_game_scripts(GameHost& host, Package loaded, const ScriptReloader& reload) {
    const PackageDifference difference = package_difference(host.package, loaded);
    ReloadResult result;
    // Calling an empty std::function would throw, so a missing reloader becomes a failed reload
    // with one error line, and the running package stays untouched.
    if (reload) {
        result = reload(host.scripts, host.world, loaded.scripts);
    } else {
        result.kind = ReloadResult::Kind::Failed;
        result.errors.push_back(
            {"<host>", "this server cannot reload scripts yet", script::ScriptErrorKind::Runtime});
    }
    // Started passes too: the new scripts run although starting them gave errors, so the package
    // must hold them. The bundle is refreshed after the move because it has to be made from the
    // new scripts.
    if (result.kind != ReloadResult::Kind::Failed) {
        host.package.scripts = std::move(loaded.scripts);
        refresh_bundle(host);
    }
    if (difference != PackageDifference::None) {
        std::string notice = restart_notice(difference);
        // Warnings belong to a clean result only. With the other kinds, which carry errors, the
        // notice travels through the host's lines instead.
        if (result.kind == ReloadResult::Kind::Clean) {
            result.warnings.push_back(std::move(notice));
        } else {
            host.lines.push_back(std::move(notice));
        }
    }
    return result;
}

}  // namespace dravo::game
