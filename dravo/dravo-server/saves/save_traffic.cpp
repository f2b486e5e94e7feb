#include "dravo/dravo-server/saves/save_traffic.h"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-game/room_saves.h"
#include "dravo/dravo-game/save_format.h"
#include "dravo/dravo-server/room/room.h"
#include "morva/morva-world/players/players.h"

namespace dravo::server {
namespace {

std::string owner_of(const game::SaveKey& key) { return fmt::format("{}'s data", key.name); }

// A load answer counts only for the player still filed under the same save name and account.
bool still_wanted(const game::RoomSaves& saves, const game::LoadedSave& answer) {
    const auto found = saves.player_keys.find(answer.player);
    return found != saves.player_keys.end() && found->second == answer.key;
}

void take_fetched(Room& room, game::RoomSaves& saves, std::uint64_t now_unix,
                  std::vector<std::string>& lines) {
    game::BlockCalls& blocks = room.host.blocks;
    auto failed = [&](const game::LoadedSave& answer, const std::string& why) {
        lines.push_back(fmt::format("error: loading {}'s data: {}", answer.key.name, why));
        if (blocks.set_save_pending) blocks.set_save_pending(room.host.world, answer.player, false);
    };
    for (game::LoadedSave& answer : std::exchange(*saves.fetched, {})) {
        if (!still_wanted(saves, answer)) continue;
        if (answer.error) {
            failed(answer, *answer.error);
            continue;
        }
        game::LoadedPlayerSave loaded;
        if (answer.document) {
            auto parsed = game::parse_player_save(*answer.document);
            if (!parsed) {
                failed(answer, parsed.error());
                continue;
            }
            loaded = std::move(*parsed);
        }
        if (blocks.apply_player_save) {
            blocks.apply_player_save(room.host.world, answer.player, loaded.save, loaded.at,
                                     now_unix);
        } else if (answer.document) {
            // The kept save cannot be loaded: the player goes unsaved, so that no later write
            // replaces it with a fresh player's data.
            lines.push_back(fmt::format(
                "error: loading {}'s data: the save block's loading is not part of this build",
                answer.key.name));
            saves.player_keys.erase(answer.player);
        }
    }
}

void write_save(game::RoomSaves& saves, const game::SaveKey& key, const game::PlayerSave& save,
                std::uint64_t now_unix, std::vector<std::string>& lines) {
    game::EncodedSave encoded = game::encode_player_save(save, now_unix, owner_of(key));
    for (std::string& line : encoded.errors) lines.push_back(std::move(line));
    game::queue_save_write(saves.queue, key, std::move(encoded.document));
}

void print_all(Room& room, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) game::feed_print(room.feed, room.host.world.tick, line);
}

}  // namespace

void tick_saves(Room& room, std::uint64_t now_unix) {
    if (!room.saves) return;
    game::RoomSaves& saves = *room.saves;
    std::vector<std::string> lines;
    take_fetched(room, saves, now_unix, lines);
    for (std::string& line : game::queue_leaving_saves(saves, room.host, now_unix)) {
        lines.push_back(std::move(line));
    }
    if (game::autosave_due(room.host.world, saves.last_save_tick)) {
        const auto missing = game::missing_snapshots(saves, room.host.blocks);
        game::QueuedSaves queued = game::encode_world_save(saves, room.host);
        for (std::string& line : queued.errors) lines.push_back(std::move(line));
        lines.push_back(missing ? fmt::format("error: not autosaved: the save block's snapshots "
                                              "of {} are not part of this build",
                                              *missing)
                                : std::string("autosaved"));
    }
    print_all(room, lines);
}

void queue_final_saves(Room& room) {
    if (!room.saves) return;
    game::RoomSaves& saves = *room.saves;
    const std::uint64_t now_unix = game::save_time_now();
    std::vector<std::string> lines = game::queue_leaving_saves(saves, room.host, now_unix);
    if (room.host.blocks.snapshot_player_save) {
        for (const auto& [player, key] : saves.player_keys) {
            const auto entity = morva::world::player_character_id(room.host.world, player);
            if (!entity) continue;
            if (auto save = room.host.blocks.snapshot_player_save(room.host.world, *entity)) {
                write_save(saves, key, *save, now_unix, lines);
            }
        }
    }
    saves.player_keys.clear();
    saves.fetched->clear();
    print_all(room, lines);
}

}  // namespace dravo::server
