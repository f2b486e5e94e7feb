#include "morva/morva-blocks/blocks/npcs/npc_reads.h"

#include "morva/morva-blocks/config_reads.h"

namespace morva::blocks {

namespace {

// The `Npc` fields read by position, and the indices of the states and behaviours used here.
constexpr std::size_t npc_kind = 0;
constexpr std::size_t npc_behaviour = 1;
constexpr std::size_t npc_state = 2;
constexpr std::size_t npc_target = 3;
constexpr std::size_t npc_team = 5;
constexpr std::uint16_t behaviour_idle = 0;
constexpr std::uint16_t behaviour_guard = 6;
constexpr std::uint16_t state_dead = 9;

std::optional<std::uint16_t> enum_at(const ValueList& values, std::size_t at) {
    const Value* value = item_at(values, at);
    if (value && value->as_enum()) return value->as_enum()->index;
    return std::nullopt;
}

bool dead(const ValueList& npc) { return enum_at(npc, npc_state) == state_dead; }

}  // namespace

std::vector<std::array<float, 3>> hostile_npc_positions(std::span<const NpcSeen> npcs,
                                                        std::string_view player_team) {
    std::vector<std::array<float, 3>> positions;
    for (const NpcSeen& seen : npcs) {
        if (seen.npc.empty() || dead(seen.npc) || !seen.position) continue;
        const std::string_view team = text_of(item_at(seen.npc, npc_team));
        if (!team.empty() && team != player_team) positions.push_back(*seen.position);
    }
    return positions;
}

std::string npc_display_name(std::string_view kind, std::span<const std::string> kinds,
                             std::span<const std::string> names) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == kind && i < names.size() && !names[i].empty()) return names[i];
        if (kinds[i] == kind) break;
    }
    if (kind.empty()) return "NPC";
    std::string name(kind);
    if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::vector<TalkMark> talk_marks(std::span<const NpcSeen> npcs, std::string_view player_team,
                                 std::span<const std::string> kinds,
                                 std::span<const std::string> names) {
    std::vector<TalkMark> marks;
    for (const NpcSeen& seen : npcs) {
        const ValueList& npc = seen.npc;
        if (npc.empty() || dead(npc)) continue;
        const Value* target = item_at(npc, npc_target);
        if (target && target->as_entity() && target->as_entity()->id) continue;
        const auto behaviour = enum_at(npc, npc_behaviour);
        if (behaviour != behaviour_idle && behaviour != behaviour_guard) continue;
        const std::string_view team = text_of(item_at(npc, npc_team));
        if (!team.empty() && team != player_team) continue;
        marks.push_back(
            TalkMark{seen.id, npc_display_name(text_of(item_at(npc, npc_kind)), kinds, names)});
    }
    return marks;
}

}  // namespace morva::blocks
