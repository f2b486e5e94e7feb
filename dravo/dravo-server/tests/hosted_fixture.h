#pragma once
// A hosted studio room for tests: a room on a fixture folder linked to a fake platform on
// 127.0.0.1, two editors whose messages the test reads back, and a pump that runs the jobs'
// runtime and the room's studio step until a condition holds.

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <functional>
#include <thread>

#include "dravo/dravo-platform-api/calls.h"
#include "dravo/dravo-platform-api/testing/fake_platform.h"
#include "dravo/dravo-platform-api/testing/run_task.h"
#include "dravo/dravo-server/drafts/checkpoints.h"
#include "dravo/dravo-server/drafts/drafts.h"
#include "dravo/dravo-server/drafts/images.h"
#include "dravo/dravo-server/tests/studio_fixture.h"
#include "lib/base/function_ref.h"

namespace dravo::server::testing {

/// The studio answers among decoded messages, in order.
inline std::vector<net::StudioAnswer> studio_answers(
    const std::vector<net::ServerMessageDto>& messages) {
    std::vector<net::StudioAnswer> answers;
    for (const auto& message : messages) {
        if (const auto* studio = std::get_if<net::server_msg::Studio>(&message.kind)) {
            answers.push_back(studio->answer);
        }
    }
    return answers;
}

/// A hosted studio room on a fixture folder and a fake platform.
struct HostedRoom {
    explicit HostedRoom(const std::string& fixture = "tiny", bool linked = true)
        : folder(fixture), room(make_room(folder)) {
        platform.add_game("g", "G");
        // The draft's image list starts empty.
        platform_api::testing::run_task(platform_api::put_json(
            platform_api::new_platform_client(platform.base(), platform.options().session_token),
            "/api/studio/drafts/g/images", "[]"));
        platform.clear_requests();
        HostOptions options{.studio = HostedStudioOptions{}};
        if (linked) {
            options = {.platform = platform.base(),
                       .platform_token = platform.options().session_token,
                       .studio = HostedStudioOptions{.game = "g"}};
        }
        room.hosted = HostedState{};
        accept_test_tickets(*room.hosted);
        room.hosted->platform_link = new_hosted_studio(options, start);
        room.hosted->platform_link->runtime = &io;
        room.studio = studio::open_studio_session("token", folder.path(), room.host.package,
                                                  room.host.world);
        for (TestClient* editor : {&alice, &bob}) {
            *editor = connect_client(room, false);
            room.studio->editors.push_back(editor->reg.conn);
        }
    }

    HostedStudio& studio() { return *room.hosted->platform_link; }

    /// Runs the runtime and the studio step (at `now`) until `done` holds; false after 10 s.
    bool pump(base::FunctionRef<bool()> done, HostedStudio::Clock::time_point now = {}) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            io.poll();
            io.restart();
            handle_draft_task(room, now);
            take_checkpoint_results(room);
            take_image_fetch(room);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    /// The requests the platform got with this method and path (without query).
    std::size_t requests_to(const std::string& method, const std::string& path) {
        std::size_t count = 0;
        for (const auto& request : platform.requests()) {
            count += request.method == method && request.path() == path;
        }
        return count;
    }

    const HostedStudio::Clock::time_point start = HostedStudio::Clock::now();
    platform_api::testing::FakePlatform platform;
    boost::asio::io_context io;
    GameFolder folder;
    Room room;
    TestClient alice;
    TestClient bob;
};

}  // namespace dravo::server::testing
