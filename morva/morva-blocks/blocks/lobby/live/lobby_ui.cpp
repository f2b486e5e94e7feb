#include "morva/morva-blocks/blocks/lobby/live/lobby_ui.h"

#include <fmt/format.h>

#include <charconv>

#include "morva/morva-blocks/blocks/lobby/live/lobby_state.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

const LobbyMap* map_row(const std::vector<LobbyMap>& rows, std::string_view id) {
    for (const LobbyMap& m : rows) {
        if (m.id == id) return &m;
    }
    return nullptr;
}

const LobbyMode* mode_row(const std::vector<LobbyMode>& rows, std::string_view id) {
    for (const LobbyMode& m : rows) {
        if (m.id == id) return &m;
    }
    return nullptr;
}

std::string votes_text(std::int64_t n) {
    if (n == 0) return "No votes yet";
    return n == 1 ? "1 vote" : fmt::format("{} votes", n);
}

std::string player_label(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &LobbyContext::player);
    if (!kind) return {};
    const auto values = world::get_component(world, player, *kind);
    return values ? std::string(text_of(item_at(*values, 0))) : std::string();
}

}  // namespace

std::vector<std::string> lobby_card(const world::World& world, const LobbyState& state,
                                    ScriptId player, std::int64_t index) {
    if (index < 1 || index > static_cast<std::int64_t>(state.cards.size()) ||
        state.phase != LobbyPhase::voting) {
        return {};
    }
    const auto entry = state.entries.find(player);
    if (entry != state.entries.end() && entry->second.out) return {};
    const auto& [map, mode] = state.cards[static_cast<std::size_t>(index - 1)];
    std::string votes = votes_text(vote_counts(state)[static_cast<std::size_t>(index - 1)]);
    if (entry != state.entries.end() && entry->second.vote == index) votes = "Your vote · " + votes;
    const auto maps = read_lobby_maps(world);
    const auto modes = read_lobby_modes(world);
    std::string title = map, subtitle = mode, icon = "map";
    if (const LobbyMap* m = map_row(maps, map)) {
        const LobbyMode* row = mode_row(modes, mode);
        title = m->name;
        subtitle = row ? row->name : "";
        icon = m->icon.empty() ? "map" : m->icon;
    } else if (const LobbyMode* row = mode_row(modes, mode)) {
        title = row->name;
        subtitle = row->description;
        icon = "flag";
    }
    std::string description = subtitle.empty() ? votes : subtitle + "\n" + votes;
    return {fmt::format("card{}", index), std::move(title), std::move(description),
            std::move(icon)};
}

std::string results_title(const world::World& world, const LobbyState& state) {
    const auto maps = read_lobby_maps(world);
    const auto modes = read_lobby_modes(world);
    const LobbyMap* m = map_row(maps, state.map);
    const LobbyMode* mode = mode_row(modes, state.mode);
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
    return {index <= 3 ? medals[index - 1] : "",
            fmt::format("{}. {}", index, player_label(world, s.player)), std::to_string(s.score),
            std::to_string(s.kills)};
}

std::int64_t picked_card(std::string_view id) {
    if (!id.starts_with("card")) return 0;
    std::string_view digits = id.substr(4);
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
    const auto lobby = world::get_component(world, holders.front(), *lobby_kind);
    ValueList mine;
    if (const auto kind = world::kind_of(world, &LobbyContext::lobby_player)) {
        mine = world::get_component(world, player, *kind).value_or(ValueList{});
    }
    const LobbySettings settings = read_lobby_settings(world);
    const bool out = bool_of(item_at(mine, 2));
    if (!lobby || !settings.ready || !settings.automatic ||
        text_of(item_at(*lobby, 0)) != "waiting" || out ||
        int_of(item_at(*lobby, 8)) < int_of(item_at(*lobby, 9))) {
        return LobbyReady::nothing;
    }
    return bool_of(item_at(mine, 1)) ? LobbyReady::ready : LobbyReady::not_ready;
}

}  // namespace morva::blocks
