#pragma once
// Reads of the NPC world: the NPCs hostile to a player and the NPCs who would talk to one.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// An NPC as these reads take it from the world: its `Npc` values and its position (m), when it
/// has a `Transform`.
struct NpcSeen {
    ScriptId id = 0;
    ValueList npc;
    std::optional<std::array<float, 3>> position;
};

/// The positions of the living NPCs of a non-empty team other than the player's, in NPC order;
/// an NPC without a position is left out.
std::vector<std::array<float, 3>> hostile_npc_positions(std::span<const NpcSeen> npcs,
                                                        std::string_view player_team);

/// An NPC who would talk, with the name it shows.
struct TalkMark {
    ScriptId npc = 0;
    std::string name;
    bool operator==(const TalkMark&) const = default;
};

/// The NPCs who would talk to a player of that team (alive, no target, idle or guarding, of no
/// team or the player's), in NPC order, each named by `npc_display_name`. `kinds` and `names`
/// are the npcs settings' lists.
std::vector<TalkMark> talk_marks(std::span<const NpcSeen> npcs, std::string_view player_team,
                                 std::span<const std::string> kinds,
                                 std::span<const std::string> names);
/// The same over the NPCs' `Npc` values where the world holds them.
std::vector<TalkMark> talk_marks(std::span<const HeldView> npcs, std::string_view player_team,
                                 std::span<const std::string> kinds,
                                 std::span<const std::string> names);

/// An NPC who would talk, not yet named: its id and its kind, read where its values are held.
struct TalkCandidate {
    ScriptId npc = 0;
    std::string_view kind;
};

/// The NPCs `talk_marks` gives, in the same order, without making their names (name one with
/// `npc_display_name` of its kind).
std::vector<TalkCandidate> talk_candidates(std::span<const HeldView> npcs,
                                           std::string_view player_team);

/// The name made from a kind: its first letter upper-cased in full (a leading ß gives SS), the
/// rest kept; "NPC" for an empty kind or a name that spells the bot tag.
std::string npc_default_name(std::string_view kind);

/// The name an NPC of that kind shows: its kind's `names` entry unless empty or spelling the bot
/// tag, else `npc_default_name`.
std::string npc_display_name(std::string_view kind, std::span<const std::string> kinds,
                             std::span<const std::string> names);

}  // namespace morva::blocks
