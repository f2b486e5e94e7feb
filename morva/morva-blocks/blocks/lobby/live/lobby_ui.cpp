/*
 * Turns lobby state into the texts of the vote and results menus, and reads card ids back into
 * numbers. Cards and rows count from 1, and an index outside the list gives an empty answer, which
 * marks the end for the caller. The ready answer works differently: it reads the published
 * components instead of the state, so it reflects the last publish.
 */
#include "morva/morva-blocks/blocks/lobby/live/lobby_ui.h"

#include <fmt/format.h>

#include <charconv>

#include "morva/morva-blocks/blocks/lobby/live/lobby_state.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

std::string votes_text(std::int64_t n) {
    if (n == 0) return "No votes yet";
    return n == 1 ? "1 vote" : fmt::format("{} votes", n);
}

// Needs both the player component's kind and the position of the name within it; without either,
// or without the component, the label is empty.
std::string player_label(const world::World& world, ScriptId player) {
    const LobbyContext* c = lobby_context(world);
    if (!c || !c->player || !c->player_name) return {};
    const auto values = world::get_component(world, player, *c->player);
    return values ? std::string(text_of(item_at(*values, *c->player_name))) : std::string();
}

}  // namespace

std::vector<std::string> lobby_card(const world::World& world, const LobbyState& state,
                                    ScriptId player, std::int64_t index) {
    // Checked before any lookup, because the code below uses index - 1 on both the cards and the
    // counts.
    if (index < 1 || index > static_cast<std::int64_t>(state.cards.size()) ||
        state.phase != LobbyPhase::voting) {
        return {};
    }
    const auto entry = state.entries.find(player);
    // A player sitting out gets no cards, while one the lobby has no entry for still sees them,
    // just without the "Your vote" mark.
    if (entry != state.entries.end() && entry->second.out) return {};
    const auto& [map, mode] = state.cards[static_cast<std::size_t>(index - 1)];
    std::string votes = votes_text(vote_counts(state)[static_cast<std::size_t>(index - 1)]);
    if (entry != state.entries.end() && entry->second.vote == index) votes = "Your vote · " + votes;
    // The raw ids are the fallback when no row is found. A known map gives the title, with the
    // mode's name beneath it; a mode-only card has an empty map id and so takes its title from the
    // mode row instead.
    std::string title = map, subtitle = mode, icon = "map";
    if (const LobbyMap* m = lobby_map_by_id(world, map)) {
        const LobbyMode* row = lobby_mode_by_id(world, mode);
        title = m->name;
        subtitle = row ? row->name : "";
        icon = m->icon.empty() ? "map" : m->icon;
    } else if (const LobbyMode* row = lobby_mode_by_id(world, mode)) {
        title = row->name;
        subtitle = row->description;
        icon = "flag";
    }
    // The vote text goes on its own line under the subtitle, or stands alone when there is none.
    std::string description = subtitle.empty() ? votes : subtitle + "\n" + votes;
    return {fmt::format("card{}", index), std::move(title), std::move(description),
            std::move(icon)};
}

std::string results_title(const world::World& world, const LobbyState& state) {
    const LobbyMap* m = lobby_map_by_id(world, state.map);
    const LobbyMode* mode = lobby_mode_by_id(world, state.mode);
    std::string title;
    if (m && mode) {
        title = m->name + " — " + mode->name;
    } else if (m) {
        title = m->name;
    } else if (mode) {
        title = mode->name;
    }
    return title.empty() ? "Round over" : "Round over — " + title;
}

std::vector<std::string> results_row(const world::World& world, const LobbyState& state,
                                     std::int64_t index) {
    if (index < 1 || index > static_cast<std::int64_t>(state.standings.size())) return {};
    const LobbyStanding& s = state.standings[static_cast<std::size_t>(index - 1)];
    static const char* const medals[] = {"crown", "trophy", "star"};
    // Only the first three places have a medal, so the test keeps the array index in range: row 2
    // gets "trophy", row 5 an empty icon.
    return {index <= 3 ? medals[index - 1] : "",
            fmt::format("{}. {}", index, player_label(world, s.player)), std::to_string(s.score),
            std::to_string(s.kills)};
}

// Reads the ids `lobby_card` makes: "card3" gives 3. The whole rest must be a number, so "card3x"
// gives 0, as do a negative and an overflowing one. The result isn't checked against the number of
// cards.
std::int64_t picked_card(std::string_view id) {
    if (!id.starts_with("card")) return 0;
    std::string_view digits = id.substr(4);
    // `std::from_chars` doesn't accept a leading plus, so it is removed by hand and "card+3" also
    // gives 3.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) return 0;
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (end != digits.data() + digits.size()) return 0;
    if (ec != std::errc()) return 0;
    return n < 0 ? 0 : n;
}

LobbyReady lobby_ready(const world::World& world, ScriptId player) {
    const auto lobby_kind = world::kind_of(world, &LobbyContext::lobby);
    if (!lobby_kind) return LobbyReady::nothing;
    const auto holders = world::query_ids(world, std::span(&*lobby_kind, 1));
    if (holders.empty()) return LobbyReady::nothing;
    const ValueList* lobby = world::component_values(world, holders.front(), *lobby_kind);
    const auto kind = world::kind_of(world, &LobbyContext::lobby_player);
    const ValueList* held = kind ? world::component_values(world, player, *kind) : nullptr;
    // A player without the component is read through an empty span, so the checks below need no
    // separate null case.
    const std::span<const Value> mine =
        held ? std::span<const Value>(*held) : std::span<const Value>();
    const LobbySettings& settings = read_lobby_settings(world);
    // Pressing Ready matters only while an automatic lobby with readying on is waiting with enough
    // players; with 1 player of 2 needed the answer is `nothing`.
    if (!lobby || !settings.ready || !settings.automatic ||
        field_of(*lobby, &LobbyRecord::state) != "waiting" ||
        field_of(mine, &LobbyPlayerRecord::out) ||
        field_of(*lobby, &LobbyRecord::players) < field_of(*lobby, &LobbyRecord::needed)) {
        return LobbyReady::nothing;
    }
    return field_of(mine, &LobbyPlayerRecord::ready) ? LobbyReady::ready : LobbyReady::not_ready;
}

}  // namespace morva::blocks
