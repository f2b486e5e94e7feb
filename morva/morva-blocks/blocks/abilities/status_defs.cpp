#include "morva/morva-blocks/blocks/abilities/status_defs.h"

#include <algorithm>

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

namespace {

namespace col = status_column;

StatusDef built_in(std::string_view id) {
    StatusDef def;
    def.id = std::string(id);
    def.icon = "shield";
    def.max_stacks = 1;
    if (id == "shielded") {
        def.label = "Shield";
        def.shield = 1;
        def.aura = AuraKind::bubble;
    } else {
        def.label = "Protected";
        def.damage_taken = 0;
    }
    return def;
}

StatusDef from_row(std::span<const Value> row, std::string_view id) {
    StatusDef def;
    def.id = std::string(id);
    def.buff = enum_of(item_at(row, col::kind)).value_or(0) != 1;
    def.label = text_of(item_at(row, col::label));
    if (def.label.empty()) def.label = def.id;
    def.icon = text_of(item_at(row, col::icon));
    if (def.icon.empty()) def.icon = def.buff ? "star" : "skull";
    const std::uint16_t stack = enum_of(item_at(row, col::stack)).value_or(0);
    def.stack = stack <= 3 ? static_cast<StackRule>(stack) : StackRule::refresh;
    def.max_stacks = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(int_of(item_at(row, col::max_stacks), 5), 1, 99));
    def.speed = float_of(item_at(row, col::speed), 1);
    def.damage_taken = float_of(item_at(row, col::damage_taken), 1);
    def.damage_dealt = float_of(item_at(row, col::damage_dealt), 1);
    def.damage_over_time = float_of(item_at(row, col::damage_over_time), 0);
    def.heal_over_time = float_of(item_at(row, col::heal_over_time), 0);
    def.stun = bool_of(item_at(row, col::stun));
    def.shield = float_of(item_at(row, col::shield), 0);
    def.invisible = bool_of(item_at(row, col::invisible));
    // Aura variants: auto, none, bubble, bind, motes; auto (and anything unknown) follows the
    // status's own effect.
    const std::uint16_t aura = enum_of(item_at(row, col::aura)).value_or(0);
    if (aura >= 1 && aura <= 4) {
        def.aura = static_cast<AuraKind>(aura - 1);
    } else {
        def.aura = def.shield > 0 ? AuraKind::bubble : def.stun ? AuraKind::bind : AuraKind::none;
    }
    if (const Value* c = item_at(row, col::color); c && c->as_color()) {
        const schema::Rgb rgb = *c->as_color();
        if (rgb.r > 0 || rgb.g > 0 || rgb.b > 0) def.colour = rgb;
    }
    return def;
}

}  // namespace

std::optional<StatusDef> status_def(std::span<const ValueList> status_rows, std::string_view id) {
    if (id == "shielded" || id == "protected") return built_in(id);
    for (const ValueList& row : status_rows) {
        const Value* key = item_at(row, col::id);
        if (key && key->as_str() && *key->as_str() == id) return from_row(row, id);
    }
    return std::nullopt;
}

std::vector<StatusChip> status_chips(std::span<const StatusEntry> entries,
                                     std::span<const ValueList> status_rows, double now) {
    std::vector<StatusChip> chips;
    for (const StatusEntry& entry : entries) {
        if (!(entry.ends_at > now)) continue;
        std::optional<StatusDef> def = status_def(status_rows, entry.name);
        if (!def) continue;
        chips.push_back(
            StatusChip{std::move(*def), entry.ends_at - now, std::max(entry.stacks, 1u)});
    }
    return chips;
}

StatusDefs::StatusDefs() : StatusDefs(std::span<const ValueList>{}) {}

StatusDefs::StatusDefs(std::span<const ValueList> rows) {
    for (const char* id : {"shielded", "protected"}) defs_.push_back(*status_def(rows, id));
    for (const ValueList& row : rows) {
        const Value* key = item_at(row, status_column::id);
        const std::string* id = key ? key->as_str() : nullptr;
        if (!id || find(*id)) continue;
        if (auto def = status_def(rows, *id)) defs_.push_back(std::move(*def));
    }
}

const StatusDef* StatusDefs::find(std::string_view id) const {
    for (const StatusDef& def : defs_) {
        if (def.id == id) return &def;
    }
    return nullptr;
}

bool statuses_stun(std::span<const StatusEntry> entries, const StatusDefs& defs, double now) {
    return std::any_of(entries.begin(), entries.end(), [&](const StatusEntry& entry) {
        if (!(entry.ends_at > now)) return false;
        const StatusDef* def = defs.find(entry.name);
        return def && def->stun;
    });
}

bool statuses_stun(std::span<const StatusEntry> entries, std::span<const ValueList> status_rows,
                   double now) {
    return std::any_of(entries.begin(), entries.end(), [&](const StatusEntry& entry) {
        if (!(entry.ends_at > now)) return false;
        const std::optional<StatusDef> def = status_def(status_rows, entry.name);
        return def && def->stun;
    });
}

}  // namespace morva::blocks
