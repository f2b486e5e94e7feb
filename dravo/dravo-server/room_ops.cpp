#include "dravo/dravo-server/room_ops.h"

#include <algorithm>
#include <cstdio>

#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-net/codec_server.h"
#include "dravo/dravo-net/encode_error.h"
#include "dravo/dravo-package/loader.h"
#include "dravo/dravo-server/fill_bots.h"
#include "dravo/dravo-server/tick_saves.h"
#include "morva/morva-world/package/validate.h"

namespace dravo::server {

bool check_reload(Room& room) {
    FileStamps stamps = scan_game_files(room.game_folder);
    if (stamps == room.reload.stamps) return false;
    room.reload.stamps = std::move(stamps);
    auto loaded = package::load_package_folder(room.game_folder,
                                               morva::world::package::package_load_options());
    if (!loaded) {
        for (const std::string& line : problem_messages(loaded.error())) {
            game::feed_print(room.feed, room.host.world.tick, "reload failed: " + line);
        }
        return false;
    }
    if (loaded->package == room.reload.package) return false;
    auto host = new_game_host(loaded->package, room.seed);
    if (!host) {
        for (const std::string& line : host.error()) {
            game::feed_print(room.feed, room.host.world.tick, "reload failed: " + line);
        }
        return false;
    }
    // The players the old world takes with it keep what they had; its bots do not come along.
    queue_final_saves(room);
    forget_fill_bots(room);
    room.host = std::move(*host);
    install_room_filter(room);
    room.feed.view_every = std::max<std::uint32_t>(1, room.host.world.tick_hz / 10);
    for (const package::Issue& warning : loaded->warnings) {
        game::feed_print(room.feed, 0, "warning: " + problem_line(warning));
    }
    for (const package::Issue& warning : room.host.warnings) {
        game::feed_print(room.feed, 0, "warning: " + problem_line(warning));
    }
    room.host.warnings.clear();
    room.reload.package = std::move(loaded->package);
    return true;
}

void on_studio_event(Room&, StudioAsk ask) {
    // This build carries no studio: the ask's answer channel is dropped unanswered.
    (void)ask;
}

bool save_drafts_on_exit(Room& room) {
    if (!room.hosted || !room.hosted->keep_last_draft) return true;
    return room.hosted->keep_last_draft();
}

}  // namespace dravo::server
