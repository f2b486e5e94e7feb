#include "dravo/dravo-server/studio/events.h"

#include "dravo/dravo-package/loader.h"
#include "dravo/dravo-server/reload/reload.h"
#include "dravo/dravo-server/room/send.h"
#include "morva/morva-world/package/validate.h"

namespace dravo::server {

void send_studio_answer(Room& room, net::ConnId editor, const net::StudioAnswer& answer) {
    send_to_session(room, editor, net::ServerMessage{net::ServerMessage::Studio{answer}}, true);
}

void deliver_studio_update(Room& room, const StudioUpdate& update) {
    for (const std::string& line : update.console) {
        game::feed_print(room.feed, room.host.world.tick, line);
    }
    if (!room.studio) return;
    const std::vector<net::ConnId> editors = room.studio->editors;
    for (const net::ConnId editor : editors) send_studio_answer(room, editor, update.answer);
}

void restart_studio_world(Room& room, bool reset) {
    auto loaded = package::load_package_folder(room.game_folder,
                                               morva::world::package::package_load_options());
    if (!loaded) {
        for (const std::string& line : problem_messages(loaded.error())) {
            game::feed_print(room.feed, room.host.world.tick, "error: " + line);
        }
        return;
    }
    // The folder watch would otherwise see the same change and rebuild a second time.
    room.reload.package = loaded->package;
    reload_game(room, std::move(loaded->package), reset);
}

void on_studio_event(Room& room, StudioAsk ask) {
    // Every studio event is studio activity for the hosted idle stop.
    if (room.hosted && room.hosted->platform_link) {
        room.hosted->platform_link->studio_idle_since = room.clocks.monotonic();
    }
    // This build carries no studio: the ask's answer channel is dropped unanswered.
    (void)ask;
}

}  // namespace dravo::server
