#include "morva/morva-blocks/blocks/npcs/npc_reads.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <string>
#include <unordered_map>

#include "morva/morva-blocks/blocks/npcs/npc_records.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-names/tag.h"

namespace morva::blocks {

namespace {

bool dead(const ValueList& npc) { return field_of(npc, &NpcRecord::state) == npc_dead; }

}  // namespace

std::vector<std::array<float, 3>> hostile_npc_positions(std::span<const NpcSeen> npcs,
                                                        std::string_view player_team) {
    std::vector<std::array<float, 3>> positions;
    for (const NpcSeen& seen : npcs) {
        if (seen.npc.empty() || dead(seen.npc) || !seen.position) continue;
        const std::string_view team = field_of(seen.npc, &NpcRecord::team);
        if (!team.empty() && team != player_team) positions.push_back(*seen.position);
    }
    return positions;
}

namespace {

std::string default_name_of(std::string_view kind) {
    if (kind.empty()) return "NPC";
    // The first code point (a bad sequence counts as one byte), upper-cased in full: it may
    // become several letters, as ß becomes SS.
    std::int32_t end = 0;
    UChar32 first = 0;
    U8_NEXT(kind.data(), end, static_cast<std::int32_t>(kind.size()), first);
    std::string name;
    icu::UnicodeString head = icu::UnicodeString::fromUTF8(icu::StringPiece(kind.data(), end));
    head.toUpper(icu::Locale::getRoot()).toUTF8String(name);
    name.append(kind.substr(static_cast<std::size_t>(end)));
    if (names::looks_like_bot_tag(name)) return "NPC";
    return name;
}

}  // namespace

std::string npc_default_name(std::string_view kind) {
    // Worlds ask for the same few kinds' names for every view; the answer depends on the kind
    // alone, so it is kept per thread (and forgotten when many kinds were asked).
    thread_local std::unordered_map<std::string, std::string> known;
    if (const auto it = known.find(std::string(kind)); it != known.end()) return it->second;
    if (known.size() >= 256) known.clear();
    std::string name = default_name_of(kind);
    known.emplace(std::string(kind), name);
    return name;
}

std::string npc_display_name(std::string_view kind, std::span<const std::string> kinds,
                             std::span<const std::string> names) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] != kind) continue;
        if (i < names.size() && !names[i].empty() && !names::looks_like_bot_tag(names[i]))
            return names[i];
        break;
    }
    return npc_default_name(kind);
}

std::vector<TalkMark> talk_marks(std::span<const NpcSeen> npcs, std::string_view player_team,
                                 std::span<const std::string> kinds,
                                 std::span<const std::string> names) {
    std::vector<HeldView> views;
    views.reserve(npcs.size());
    for (const NpcSeen& seen : npcs) views.push_back({seen.id, &seen.npc});
    return talk_marks(std::span<const HeldView>(views), player_team, kinds, names);
}

std::vector<TalkCandidate> talk_candidates(std::span<const HeldView> npcs,
                                           std::string_view player_team) {
    std::vector<TalkCandidate> out;
    for (const HeldView& seen : npcs) {
        const ValueList& npc = *seen.values;
        if (npc.empty() || dead(npc)) continue;
        if (field_of(npc, &NpcRecord::target)) continue;
        const std::uint16_t behaviour = field_of(npc, &NpcRecord::behaviour);
        if (behaviour != npc_idle && behaviour != npc_guard) continue;
        const std::string_view team = field_of(npc, &NpcRecord::team);
        if (!team.empty() && team != player_team) continue;
        out.push_back(TalkCandidate{seen.id, field_of(npc, &NpcRecord::kind)});
    }
    return out;
}

std::vector<TalkMark> talk_marks(std::span<const HeldView> npcs, std::string_view player_team,
                                 std::span<const std::string> kinds,
                                 std::span<const std::string> names) {
    std::vector<TalkMark> marks;
    for (const TalkCandidate& c : talk_candidates(npcs, player_team))
        marks.push_back(TalkMark{c.npc, npc_display_name(c.kind, kinds, names)});
    return marks;
}

}  // namespace morva::blocks
