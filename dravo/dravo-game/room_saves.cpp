/*
 * Turns the state of the running world into encoded documents and hands them to the save queue.
 * The game's save hooks supply the data, and a hook that is not set simply contributes nothing.
 * `RoomSaves` ties the steps together: its player keys say under whom a save is written, and its
 * last save tick is what callers measure the autosave period from. `save_all` runs the whole
 * sequence: settle the world, queue the leaving players, queue everyone else and the world, then
 * wait for the writer.
 */
#include "dravo/dravo-game/room_saves.h"

#include <fmt/format.h>

#include <chrono>

#include "morva/morva-blocks/host/save_format.h"
#include "morva/morva-world/registry/registry.h"

namespace dravo::game {

using morva::saves::encode_player_save;
using morva::saves::encode_world_document;
using morva::saves::EncodedSave;

bool save_block_on(const GameHost& host) {
    return host.hooks.save.on && host.hooks.save.on(host.world);
}

bool autosave_due(const GameHost& host, std::uint32_t last_save_tick) {
    const auto& period = host.hooks.save.autosave_seconds;
    const std::optional<std::int64_t> seconds = period ? period(host.world) : std::nullopt;
    // The bounds are checked before the cast to unsigned, which would turn a negative period into
    // a huge one.
    if (!seconds || *seconds < 0 || *seconds >= (std::int64_t{1} << 32)) return false;
    const morva::world::World& world = host.world;
    // Ticks are unsigned, so a last save tick ahead of the world's would wrap; it counts as no
    // time passed.
    const std::uint64_t elapsed = world.tick > last_save_tick ? world.tick - last_save_tick : 0;
    // The period is compared in ticks. With 30 seconds at 20 ticks per second it is 600 ticks, so
    // after a save at tick 1000 the next is due from tick 1600. A period of 0 is due at once.
    return static_cast<std::uint64_t>(*seconds) * world.tick_hz <= elapsed;
}

std::uint64_t save_time_now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

std::vector<std::string> queue_leaving_saves(RoomSaves& saves, GameHost& host, std::uint64_t at,
                                             const std::shared_ptr<SaveBatch>& batch) {
    std::vector<std::string> errors;
    if (!host.hooks.save.take_leaving) return errors;
    for (auto& [player, save] : host.hooks.save.take_leaving(host.world)) {
        const auto found = saves.player_keys.find(player);
        if (found == saves.player_keys.end()) continue;
        // The key is moved out before its entry is erased, and its name is used for the encoding
        // before the key itself moves into the queue. With the entry gone, `encode_world_save` no
        // longer visits this player.
        SaveKey key = std::move(found->second);
        saves.player_keys.erase(found);
        EncodedSave encoded = encode_player_save(save, at, fmt::format("{}'s data", key.name));
        for (auto& line : encoded.errors) errors.push_back(std::move(line));
        saves.queue.write_player(std::move(key), std::move(encoded.document), batch);
    }
    return errors;
}

QueuedSaves encode_world_save(RoomSaves& saves, GameHost& host,
                              const std::shared_ptr<SaveBatch>& batch) {
    QueuedSaves out;
    const std::uint64_t at = save_time_now();
    if (host.hooks.save.snapshot_player) {
        // These players stay, so the key is copied into the queue and the entry kept. A player
        // without a character, or for whom the hook gives no save, is passed over and nothing is
        // queued.
        for (const auto& [player, key] : saves.player_keys) {
            auto entity = morva::world::player_character_id(host.world, player);
            if (!entity) continue;
            auto save = host.hooks.save.snapshot_player(host.world, *entity);
            if (!save) continue;
            EncodedSave encoded = encode_player_save(*save, at, fmt::format("{}'s data", key.name));
            for (auto& line : encoded.errors) out.errors.push_back(std::move(line));
            saves.queue.write_player(key, std::move(encoded.document), batch);
        }
    }
    if (saves.world_save_on && host.hooks.save.snapshot_world) {
        if (auto world = host.hooks.save.snapshot_world(host.world)) {
            EncodedSave encoded = encode_world_document(*world);
            for (auto& line : encoded.errors) out.errors.push_back(std::move(line));
            saves.queue.write_world(std::move(encoded.document), batch);
        } else {
            out.world_held_back = true;
        }
    }
    // What the snapshots could not write (entities left out, a world save kept back) is said
    // with this round.
    if (host.hooks.save.take_notices) {
        for (auto& line : host.hooks.save.take_notices(host.world)) {
            out.errors.push_back(std::move(line));
        }
    }
    // Recorded even when the world save was held back, so the next autosave still waits a full
    // period.
    saves.last_save_tick = host.world.tick;
    out.tick = host.world.tick;
    return out;
}

// The host and the feed are held by reference across the wait, so both, and the saves record, must
// outlive the coroutine.
boost::asio::awaitable<bool> save_all(RoomSaves* saves, GameHost& host, TestFeed& feed) {
    if (!saves) co_return true;
    // Runs before any snapshot is taken, so that the saves hold what the settle hooks change in
    // the world.
    for (const auto& settle : host.hooks.settles) settle(host.world);
    auto batch = std::make_shared<SaveBatch>();
    for (const auto& line : queue_leaving_saves(*saves, host, save_time_now(), batch)) {
        feed_print(feed, host.world.tick, line);
    }
    QueuedSaves queued = encode_world_save(*saves, host, batch);
    for (const auto& line : queued.errors) feed_print(feed, host.world.tick, line);
    // The batch counts are read only after this wait, when the queued writes have had their
    // outcome.
    co_await saves->queue.flush();
    if (batch->failed > 0) {
        feed_print(feed, host.world.tick,
                   fmt::format("error: not everything was saved: {} of {} writes failed",
                               batch->failed, batch->writes));
    }
    // Error lines about values left out do not count here: they are printed, yet the result can
    // still be true.
    const bool all = batch->failed == 0 && !queued.world_held_back;
    if (all) feed_print(feed, host.world.tick, "saved");
    co_return all;
}

}  // namespace dravo::game
