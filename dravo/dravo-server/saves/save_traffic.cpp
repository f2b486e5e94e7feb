#include "dravo/dravo-server/saves/save_traffic.h"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-game/room_saves.h"
#include "dravo/dravo-server/room/room.h"
#include "morva/morva-blocks/host/save_format.h"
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
    morva::blocks::SaveService& save = room.host.hooks.save;
    auto failed = [&](const game::LoadedSave& answer, const std::string& why) {
        lines.push_back(fmt::format("error: loading {}'s data: {}", answer.key.name, why));
        if (save.set_pending) save.set_pending(room.host.world, answer.player, false);
    };
    for (game::LoadedSave& answer : std::exchange(*saves.fetched, {})) {
        if (!still_wanted(saves, answer)) continue;
        if (answer.error) {
            failed(answer, *answer.error);
            continue;
        }
        morva::saves::LoadedPlayerSave loaded;
        if (answer.document) {
            auto parsed = morva::saves::parse_player_save(*answer.document);
            if (!parsed) {
                failed(answer, parsed.error());
                continue;
            }
            loaded = std::move(*parsed);
        }
        if (save.apply_player) {
            save.apply_player(room.host.world, answer.player, loaded.save, loaded.at, now_unix);
        }
    }
}

void write_save(game::RoomSaves& saves, const game::SaveKey& key,
                const morva::saves::PlayerSave& save, std::uint64_t now_unix,
                std::vector<std::string>& lines) {
    morva::saves::EncodedSave encoded =
        morva::saves::encode_player_save(save, now_unix, owner_of(key));
    for (std::string& line : encoded.errors) lines.push_back(std::move(line));
    game::queue_save_write(saves.queue, key, std::move(encoded.document));
}

void print_all(Room& room, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) game::feed_print(room.feed, room.host.world.tick, line);
}

}  // namespace

void tick_saves(Room& room, std::uint64_t now_unix) {
    if (!room.saves) {
        // Nowhere to keep saves: the final saves of players who left are dropped, so the
        // queue never grows.
        if (room.host.hooks.save.take_leaving) room.host.hooks.save.take_leaving(room.host.world);
        return;
    }
    game::RoomSaves& saves = *room.saves;
    std::vector<std::string> lines;
    take_fetched(room, saves, now_unix, lines);
    for (std::string& line : game::queue_leaving_saves(saves, room.host, now_unix)) {
        lines.push_back(std::move(line));
    }
    if (game::autosave_due(room.host, saves.last_save_tick)) {
        game::QueuedSaves queued = game::encode_world_save(saves, room.host);
        for (std::string& line : queued.errors) lines.push_back(std::move(line));
        if (!queued.world_held_back) lines.push_back("autosaved");
    }
    print_all(room, lines);
}

void queue_final_saves(Room& room) {
    if (!room.saves) return;
    game::RoomSaves& saves = *room.saves;
    const std::uint64_t now_unix = game::save_time_now();
    std::vector<std::string> lines = game::queue_leaving_saves(saves, room.host, now_unix);
    if (room.host.hooks.save.snapshot_player) {
        for (const auto& [player, key] : saves.player_keys) {
            const auto entity = morva::world::player_character_id(room.host.world, player);
            if (!entity) continue;
            if (auto save = room.host.hooks.save.snapshot_player(room.host.world, *entity)) {
                write_save(saves, key, *save, now_unix, lines);
            }
        }
    }
    saves.player_keys.clear();
    saves.fetched->clear();
    print_all(room, lines);
}

CarriedWorld queue_final_world_save(Room& room) {
    CarriedWorld carried;
    if (!room.saves || !room.saves->world_save_on) return carried;
    carried.was_on = true;
    if (room.host.hooks.save.snapshot_world) {
        carried.save = room.host.hooks.save.snapshot_world(room.host.world);
    }
    std::vector<std::string> lines;
    if (room.host.hooks.save.take_notices)
        lines = room.host.hooks.save.take_notices(room.host.world);
    if (carried.save) {
        morva::saves::EncodedSave encoded = morva::saves::encode_world_document(*carried.save);
        for (std::string& line : encoded.errors) lines.push_back(std::move(line));
        room.saves->queue.write_world(std::move(encoded.document));
    } else {
        carried.held_back = true;
    }
    print_all(room, lines);
    return carried;
}

void restore_carried_world(Room& room, CarriedWorld carried) {
    if (!room.saves || !room.saves->world_save_on) return;
    if (!carried.was_on || carried.held_back || !carried.save) {
        room.saves->world_save_on = false;
        game::feed_print(room.feed, room.host.world.tick,
                         "error: the world save was not carried into the rebuilt world; this "
                         "server won't write the world save until it restarts");
        return;
    }
    if (!room.host.hooks.save.restore_world) return;
    print_restore_lines(room, room.host.hooks.save.restore_world(room.host.world, *carried.save));
}

void print_restore_lines(Room& room, const std::vector<std::string>& messages) {
    for (const std::string& message : messages) {
        game::feed_print(room.feed, room.host.world.tick, "warning: " + message);
    }
}

}  // namespace dravo::server
