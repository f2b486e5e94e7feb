/*
 * Gives tests a studio session whose files, world and clock belong to one test alone. SetUp loads
 * the copied folder, builds a game host from the package and opens the session on that host's
 * world. The helpers then pass requests straight to the session's handlers together with now_,
 * which moves only when a test changes it. A test has to admit a key before it sends ops under
 * that key.
 */
#pragma once
// A studio session on a temporary copy of the studio fixture game (stock3d, puzzles, lighting,
// drag and health pinned; a floor, a crate and a spawn point) with its running game, a
// settable clock, and helpers that send requests as editors or as the worker.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-studio/session/requests/requests.h"
#include "dravo/dravo-studio/session/session.h"
#include "morva/morva-world/package/validate.h"

namespace dravo::studio::testing {

namespace request = net::studio_request;
namespace answer = net::studio_answer;

/// A copy of a fixture folder, removed at the end.
class FixtureCopy {
  public:
    explicit FixtureCopy(const std::string& fixture = "studio_game") {
        // The process id separates test processes running at the same time, and the serial
        // separates copies within one process.
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("tovlen-studio-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        // A process that ended early may have left a folder under the same id, and the copy fails
        // on files that already exist.
        std::filesystem::remove_all(path_);
        std::filesystem::copy(std::filesystem::path(TOVLEN_SOURCE_DIR) /
                                  "dravo/dravo-studio/tests/fixtures" / fixture,
                              path_, std::filesystem::copy_options::recursive);
    }
    ~FixtureCopy() {
        std::error_code error;
        // A test may have taken rights away from the folder, which would stop the removal. Both
        // calls report through the error code, so the destructor does not throw.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(path_, error);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Reads the bytes unchanged, with no newline translation. A file that cannot be opened gives an
// empty text.
inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SessionTest : public ::testing::Test {
  protected:
    static constexpr net::ConnId alice = 11;
    static constexpr net::ConnId bob = 12;

    void SetUp() override {
        auto loaded = package::load_package_folder(folder_.path(),
                                                   morva::world::package::package_load_options());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can rely on host_
        // and session_ being set.
        ASSERT_TRUE(loaded) << loaded.error().to_string();
        auto host = game::build_game_host(loaded->package, game::ScriptLimits{}, 1);
        ASSERT_TRUE(host);
        host_.emplace(std::move(*host));
        session_ = open_studio_session("secret", folder_.path(), loaded->package, host_->world);
    }

    morva::world::World& world() { return host_->world; }

    // Without a key the request goes to the worker's handler, which takes no connection id.
    StudioUpdate send(std::optional<net::ConnId> key, net::StudioRequest request) {
        return key ? handle_studio_request(session_, key, request, world(), now_)
                   : handle_worker_request(session_, request, world(), now_);
    }
    StudioUpdate op(std::string json, std::uint32_t seq = 1,
                    std::optional<net::ConnId> key = alice) {
        return send(key, request::Op{seq, std::move(json)});
    }
    // The assertion leaves only this helper when it fails; the calling test runs on with the
    // failure recorded.
    void admit(net::ConnId key) {
        const StudioUpdate update = send(key, request::Hello{"secret"});
        ASSERT_TRUE(std::holds_alternative<answer::Granted>(update.answer));
    }
    // On a mismatch this records a failure and returns a static empty value, so the caller can go
    // on reading fields. Otherwise the reference points into `update` and is valid only as long as
    // it.
    template <class T>
    static const T& as(const StudioUpdate& update) {
        EXPECT_TRUE(std::holds_alternative<T>(update.answer)) << update.answer.index();
        static const T empty{};
        const T* found = std::get_if<T>(&update.answer);
        return found ? *found : empty;
    }
    static std::string rejection(const StudioUpdate& update) {
        const auto* refused = std::get_if<answer::Rejected>(&update.answer);
        return refused ? refused->reason : "(not rejected)";
    }

    // Declared first and so destroyed last: the folder is removed after the session and the host
    // are gone.
    FixtureCopy folder_;
    std::optional<game::GameHost> host_;
    StudioSession session_;
    Instant now_ = Instant(std::chrono::seconds(1000));
};

}  // namespace dravo::studio::testing
