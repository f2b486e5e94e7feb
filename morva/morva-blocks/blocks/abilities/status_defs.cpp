#include "morva/morva-blocks/blocks/abilities/status_defs.h"

#include <algorithm>

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

const FieldTable<StatusFields>& StatusFields::table() {
    using namespace declare;
    using R = StatusFields;
    static const auto table = field_table<R>(
        field("id", &R::id, text(32)), field("label", &R::label, text(24)),
        field("icon", &R::icon, text(32)), field("kind", &R::kind, one_of({"buff", "debuff"})),
        field("stack", &R::stack, one_of({"refresh", "add", "ignore", "strongest"})),
        field("max_stacks", &R::max_stacks, integer(1, 99)),
        field("speed", &R::speed, number(0.25, 4)),
        field("damage_taken", &R::damage_taken, number(0, 10)),
        field("damage_dealt", &R::damage_dealt, number(0, 10)),
        field("damage_over_time", &R::damage_over_time, number(0, 1000)),
        field("heal_over_time", &R::heal_over_time, number(0, 1000)),
        field("stun", &R::stun, boolean()), field("shield", &R::shield, number(0, 10000)),
        field("invisible", &R::invisible, boolean()),
        field("aura", &R::aura, one_of({"auto", "none", "bubble", "bind", "motes"})),
        field("color", &R::color, declare::color()));
    return table;
}

namespace {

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

StatusDef from_row(std::span<const Value> values, std::string_view id) {
    const StatusFields row = read_record<StatusFields>(values);
    StatusDef def;
    def.id = std::string(id);
    def.buff = row.kind != 1;
    def.label = row.label.empty() ? def.id : row.label;
    def.icon = !row.icon.empty() ? row.icon : def.buff ? "star" : "skull";
    def.stack = row.stack <= 3 ? static_cast<StackRule>(row.stack) : StackRule::refresh;
    def.max_stacks = static_cast<std::uint32_t>(std::clamp<std::int64_t>(row.max_stacks, 1, 99));
    def.speed = row.speed;
    def.damage_taken = row.damage_taken;
    def.damage_dealt = row.damage_dealt;
    def.damage_over_time = row.damage_over_time;
    def.heal_over_time = row.heal_over_time;
    def.stun = row.stun;
    def.shield = row.shield;
    def.invisible = row.invisible;
    // Aura variants: auto, none, bubble, bind, motes; auto (and anything unknown) follows the
    // status's own effect.
    if (row.aura >= 1 && row.aura <= 4) {
        def.aura = static_cast<AuraKind>(row.aura - 1);
    } else {
        def.aura = def.shield > 0 ? AuraKind::bubble : def.stun ? AuraKind::bind : AuraKind::none;
    }
    const schema::Rgb& c = row.color;
    if (c.r > 0 || c.g > 0 || c.b > 0) def.colour = c;
    return def;
}

}  // namespace

std::optional<StatusDef> status_def(std::span<const ValueList> status_rows, std::string_view id) {
    if (id == "shielded" || id == "protected") return built_in(id);
    for (const ValueList& row : status_rows) {
        if (field_of(row, &StatusFields::id) == id) return from_row(row, id);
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
        const std::string_view id = field_of(row, &StatusFields::id);
        if (find(id)) continue;
        defs_.push_back(from_row(row, id));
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
