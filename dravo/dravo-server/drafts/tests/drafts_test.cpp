/*
 * Covers how a hosted room keeps a creator's work on the platform: timed draft saves, publishing,
 * and the last save on the way out. Timed saves and publishes start a job in the studio's state,
 * and the test pumps the room until that slot is empty, then reads the editors' answers and the
 * recorded requests. Exit paths are coroutines, so helpers run them on the room's context and
 * capture what they print. The digest saved last decides whether a later save has anything to
 * send.
 */
#include "dravo/dravo-server/drafts/drafts.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <future>

#include "dravo/dravo-server/session/main_loop.h"
#include "dravo/dravo-server/tests/hosted_fixture.h"

namespace dravo::server {
namespace {

using namespace std::chrono_literals;
using testing::HostedRoom;
using testing::studio_answers;
using testing::write_file;
namespace answer = net::studio_answer;
using platform_api::testing::ScriptedAnswer;

const std::string draft_path = "/api/studio/drafts/g";

// Time is passed in rather than waited for, so the cycles are exact: 59 seconds is early, 60 is
// due, and the next is due 60 after that.
TEST(DraftSaves, EachDueCycleUploadsAChangedFolderAndTellsEveryEditor) {
    HostedRoom hosted;
    auto& studio = hosted.studio();
    // Not due before one period has passed.
    handle_draft_task(hosted.room, hosted.start + 59s);
    EXPECT_FALSE(studio.draft);

    const auto due = hosted.start + 60s;
    handle_draft_task(hosted.room, due);
    ASSERT_TRUE(studio.draft);
    EXPECT_EQ(studio.next_save, due + 60s);
    // Copied now, because the job is gone once the upload ends.
    const std::string digest = studio.draft->digest;
    ASSERT_TRUE(hosted.pump([&] { return !studio.draft; }));
    EXPECT_EQ(studio.last_saved, digest);
    const auto expected = bundle_current_game(hosted.room);
    ASSERT_TRUE(expected);
    // The folder has not changed since the save, so bundling it again gives the bytes that should
    // have been uploaded.
    EXPECT_EQ(hosted.platform.stored(draft_path),
              std::string(expected->bytes.begin(), expected->bytes.end()));
    for (auto* editor : {&hosted.alice, &hosted.bob}) {
        EXPECT_EQ(studio_answers(editor->take()), std::vector<net::StudioAnswer>{answer::Saved{}});
    }

    // Unchanged: no upload and no message.
    handle_draft_task(hosted.room, due + 60s);
    // The digest equals the last saved one, so no job starts.
    EXPECT_FALSE(studio.draft);
    EXPECT_EQ(hosted.requests_to("PUT", draft_path), 1u);
    EXPECT_TRUE(hosted.alice.take().empty());

    // Refused as too big: "Too big to save", and the old digest stays the last saved one.
    write_file(hosted.folder.path() / "server/main.luau", "local x = 1\n");
    hosted.platform.script("PUT", draft_path, ScriptedAnswer{.status = 413, .body = "{}"});
    handle_draft_task(hosted.room, due + 120s);
    ASSERT_TRUE(hosted.pump([&] { return !studio.draft; }));
    // Keeping the old digest means the refused state still counts as unsaved.
    EXPECT_EQ(studio.last_saved, digest);
    EXPECT_EQ(studio_answers(hosted.bob.take()),
              std::vector<net::StudioAnswer>{answer::NotSaved{"Too big to save"}});
}

// The game fails to load before there is anything to upload, so the answer comes within the call
// and no request is made.
TEST(DraftSaves, AFolderThatDoesNotLoadGivesEveryEditorItsProblems) {
    HostedRoom hosted;
    write_file(hosted.folder.path() / "tovlen.toml", "name = \"x\"\ntick_hz = \"fast\"\n");
    const auto bundle = bundle_current_game(hosted.room);
    ASSERT_FALSE(bundle);
    handle_draft_task(hosted.room, hosted.start + 61s);
    EXPECT_FALSE(hosted.studio().draft);
    // The next save counts from the time of the call, not from when it was due: 61 and 60 give
    // 121, not 120.
    EXPECT_EQ(hosted.studio().next_save, hosted.start + 121s);
    EXPECT_EQ(studio_answers(hosted.alice.take()),
              std::vector<net::StudioAnswer>{answer::NotSaved{bundle.error()}});
    EXPECT_EQ(hosted.platform.requests().size(), 0u);
}

TEST(DraftSaves, ACycleThatUploadsADraftAlsoUploadsPendingCheckpoints) {
    HostedRoom hosted;
    auto bundle = bundle_current_game(hosted.room);
    ASSERT_TRUE(bundle);
    add_checkpoint(hosted.room, CheckpointKind::Run, 0, "  make it rain  ", bundle->digest,
                   bundle->bytes);
    handle_draft_task(hosted.room, hosted.start + 60s);
    // Waits for both slots, since the draft and the checkpoint are separate uploads.
    ASSERT_TRUE(
        hosted.pump([&] { return !hosted.studio().draft && !hosted.room.checkpoints.upload; }));
    EXPECT_TRUE(hosted.room.checkpoints.uploaded.contains(bundle->digest));
    bool labelled = false;
    for (const auto& request : hosted.platform.requests()) {
        if (request.method != "PUT" || request.path() != "/api/studio/checkpoints/g") continue;
        // The label travels percent-encoded in the address: the curly quotes as three UTF-8 bytes
        // each, blanks as %20, and the text already trimmed.
        labelled = request.target.find("label=Before%20%E2%80%9Cmake%20it%20rain%E2%80%9D") !=
                   std::string::npos;
        EXPECT_EQ(request.header("content-type"), "application/octet-stream");
    }
    // Stays false when no checkpoint request was recorded, so this catches a missing upload as
    // well as a wrong label.
    EXPECT_TRUE(labelled);
    // Nothing is pending any more.
    EXPECT_TRUE(pending_checkpoint_uploads(hosted.room).empty());
}

TEST(Publish, RefusalsGoToTheAskingEditorOnly) {
    {
        // The room is hosted but has no link to the platform, which gives another reason than the
        // purely local room below.
        HostedRoom unlinked("tiny", false);
        start_publish(unlinked.room, unlinked.alice.reg.conn, "notes");
        EXPECT_EQ(
            studio_answers(unlinked.alice.take()),
            std::vector<net::StudioAnswer>{answer::PublishFailed{{"this studio can't publish"}}});
        EXPECT_TRUE(unlinked.bob.take().empty());
        // No draft is ever saved without a link.
        handle_draft_task(unlinked.room, unlinked.start + 3600s);
        EXPECT_EQ(unlinked.platform.requests().size(), 0u);
    }
    testing::GameFolder folder;
    Room local = testing::make_room(folder);
    auto editor = testing::connect_client(local, false);
    start_publish(local, editor.reg.conn, "");
    EXPECT_EQ(
        studio_answers(editor.take()),
        std::vector<net::StudioAnswer>{answer::PublishFailed{{"only a hosted studio publishes"}}});
}

TEST(Publish, TwoInARowSendOneAndTheLiveBundleFollowsASuccess) {
    HostedRoom hosted;
    start_publish(hosted.room, hosted.alice.reg.conn, "first try");
    start_publish(hosted.room, hosted.bob.reg.conn, "second");
    // Bob's last answer is taken because the checkpoint list from the first publish reached him
    // before the refusal.
    EXPECT_EQ(studio_answers(hosted.bob.take()).back(),
              net::StudioAnswer{answer::PublishFailed{{"a publish is already running"}}});
    ASSERT_TRUE(hosted.pump([&] { return !hosted.studio().publish; }));
    // The refused publish sent nothing, and the notes below show that the request was the first
    // editor's.
    EXPECT_EQ(hosted.requests_to("POST", "/api/games/g/versions"), 1u);
    for (const auto& request : hosted.platform.requests()) {
        if (request.method == "POST") {
            EXPECT_EQ(request.header("x-tovlen-notes"), "first try");
        }
    }
    const auto answers = studio_answers(hosted.alice.take());
    ASSERT_GE(answers.size(), 2u);
    // The "Before publishing" checkpoint went to every editor first.
    const auto& rows = std::get<answer::Checkpoints>(answers.front()).rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].label, "Before publishing");
    EXPECT_EQ(rows[0].kind, "publish");
    EXPECT_TRUE(std::holds_alternative<answer::Published>(answers.back()));
    // On success the bundle that was sent becomes the held live version, and the slot for the
    // publish under way is emptied.
    EXPECT_TRUE(hosted.room.checkpoints.live_bytes);
    EXPECT_FALSE(hosted.room.checkpoints.publish_bytes);

    // Publishing the same game again lists no second checkpoint.
    start_publish(hosted.room, hosted.alice.reg.conn, "again");
    // The newest entry already has this digest, so the repeat is skipped. This is checked right
    // after the call, before the second publish has ended.
    EXPECT_EQ(hosted.room.checkpoints.list.session.size(), 1u);
}

TEST(Publish, HeldForReviewAndFailuresKeepTheLiveVersion) {
    struct Case {
        const char* name;
        ScriptedAnswer reply;
        net::StudioAnswer expected;
    };
    const std::string version =
        R"({"number":4,"bundle_id":"b","size":1,"notes":"","created":1,"status":"review"})";
    const Case cases[] = {
        {"review", {.status = 200, .body = version}, answer::Held{4}},
        {"no problems listed",
         {.status = 422, .body = R"({"error":"bad","message":"the bundle is broken"})"},
         answer::PublishFailed{{"the bundle is broken"}}},
        {"problems",
         {.status = 422, .body = R"({"error":"bad","message":"m","problems":["a","b"]})"},
         answer::PublishFailed{{"a", "b"}}},
        {"not a version", {.status = 200, .body = "{}"}, answer::PublishFailed{{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new room for each case, because the scripted reply and the checkpoint list belong to
        // it.
        HostedRoom hosted;
        hosted.platform.script("POST", "/api/games/g/versions", c.reply);
        start_publish(hosted.room, hosted.alice.reg.conn, "n");
        ASSERT_TRUE(hosted.pump([&] { return !hosted.studio().publish; }));
        const auto got = studio_answers(hosted.alice.take()).back();
        // An empty expected problem list marks the case whose exact text is not fixed; there one
        // problem of any wording will do.
        if (const auto* failed = std::get_if<answer::PublishFailed>(&c.expected);
            failed && failed->problems.empty()) {
            // An unreadable version is one failure text from the client.
            ASSERT_TRUE(std::holds_alternative<answer::PublishFailed>(got));
            EXPECT_EQ(std::get<answer::PublishFailed>(got).problems.size(), 1u);
        } else {
            EXPECT_EQ(got, c.expected);
        }
        EXPECT_FALSE(hosted.room.checkpoints.live_bytes);
        EXPECT_FALSE(hosted.room.checkpoints.publish_bytes);
        // The checkpoint was listed before sending and stays, though nothing went live.
        EXPECT_EQ(hosted.room.checkpoints.list.session.size(), 1u);
    }
}

// The notes travel as a request header, which can't hold a line break. The publish job starts but
// ends as a failure without a POST.
TEST(Publish, NotesThatCannotBeAHeaderFailBeforeSending) {
    HostedRoom hosted;
    start_publish(hosted.room, hosted.alice.reg.conn, "line one\nline two");
    ASSERT_TRUE(hosted.pump([&] { return !hosted.studio().publish; }));
    EXPECT_EQ(hosted.requests_to("POST", "/api/games/g/versions"), 0u);
    EXPECT_TRUE(
        std::holds_alternative<answer::PublishFailed>(studio_answers(hosted.alice.take()).back()));
}

// Runs `task` on the room's runtime; gives its result and the lines it printed.
std::pair<bool, std::string> run_printing(HostedRoom& hosted, boost::asio::awaitable<bool> task) {
    ::testing::internal::CaptureStderr();
    auto done = boost::asio::co_spawn(hosted.io, std::move(task), boost::asio::use_future);
    // A context that ran out of work stays stopped and would return from run_for at once;
    // restarting it lets this helper be called again on the same room.
    hosted.io.restart();
    // A silent platform keeps the context busy: run it only until the task is over.
    const auto give_up = std::chrono::steady_clock::now() + 30s;
    // The 30 second limit is longer than the largest budget used here, so it ends the wait for a
    // task that hangs and not for a slow one.
    while (done.wait_for(0s) != std::future_status::ready &&
           std::chrono::steady_clock::now() < give_up) {
        hosted.io.run_for(5ms);
    }
    // Read on both paths, since this also ends the capture and gives stderr back.
    const std::string lines = ::testing::internal::GetCapturedStderr();
    // Calling get() on an unfinished task would block for good, as nothing else runs the context.
    if (done.wait_for(0s) != std::future_status::ready) {
        ADD_FAILURE() << "the task never ended";
        return {false, lines};
    }
    return {done.get(), lines};
}

// Runs the exit path with `budget`.
std::pair<bool, std::string> exit_save(HostedRoom& hosted, std::chrono::milliseconds budget) {
    return run_printing(hosted, save_drafts_on_exit(hosted.room, budget));
}

TEST(DraftsOnExit, SavedUnchangedAndFailed) {
    {
        HostedRoom hosted;
        auto [saved, lines] = exit_save(hosted, 20s);
        // True means that nothing was lost, which is why the second, unchanged exit gives it too
        // without sending anything.
        EXPECT_TRUE(saved);
        EXPECT_EQ(lines, "saved the draft\n");
        // Unchanged since: nothing is sent or printed.
        auto [again, quiet] = exit_save(hosted, 20s);
        EXPECT_TRUE(again);
        EXPECT_EQ(quiet, "");
        EXPECT_EQ(hosted.requests_to("PUT", draft_path), 1u);
    }
    {
        HostedRoom hosted;
        hosted.platform.script("PUT", draft_path,
                               {.status = 500, .body = R"({"error":"x","message":"disk full"})"});
        auto [saved, lines] = exit_save(hosted, 20s);
        EXPECT_FALSE(saved);
        // The platform's own message is printed, not the status code.
        EXPECT_EQ(lines, "the last draft wasn't saved: disk full\n");
    }
    {
        HostedRoom hosted;
        // The studio's save writes the scene from its document, but leaves an unchanged
        // manifest alone: a broken one keeps the game from loading.
        write_file(hosted.folder.path() / "tovlen.toml", "name = ");
        auto [saved, lines] = exit_save(hosted, 20s);
        EXPECT_FALSE(saved);
        EXPECT_EQ(lines, "not saving the last draft: the game doesn't load\n");
    }
}

TEST(DraftsOnExit, ASlowUploadSpendsTheBudgetForTheCheckpointsToo) {
    HostedRoom hosted;
    auto bundle = bundle_current_game(hosted.room);
    ASSERT_TRUE(bundle);
    // Leaves a checkpoint waiting, so the exit has two uploads to make from one budget.
    add_checkpoint(hosted.room, CheckpointKind::Publish, 0, "", bundle->digest, bundle->bytes);
    hosted.platform.script("PUT", draft_path, {.silent = true});
    // A checkpoint upload that started could still beat the clock: the platform keeps it
    // waiting as well, so only a budget left to it would let it through.
    hosted.platform.script("PUT", "/api/studio/checkpoints/g", {.silent = true});
    // The silent draft upload uses up all 300 ms. If the checkpoints had a budget of their own,
    // the exit would take longer than it was given.
    auto [saved, lines] = exit_save(hosted, 300ms);
    EXPECT_FALSE(saved);
    EXPECT_EQ(lines,
              "the last draft wasn't saved: it took too long\n"
              "the last checkpoints weren't kept: it took too long\n");
}

// Runs the stop path of closed client events; its result is whether it asks for exit status 3.
std::pair<bool, std::string> closed_events_stop(HostedRoom& hosted) {
    return run_printing(hosted, run_stop_path(hosted.room, StopPath::closed_events));
}

TEST(DraftsOnExit, TheClosedEventsStopReportsWhatItDidNotKeep) {
    HostedRoom hosted;
    auto [lost, lines] = closed_events_stop(hosted);
    EXPECT_FALSE(lost);  // never exit status 3 on this path
    EXPECT_EQ(lines, "the last draft wasn't saved: the client connections closed\n");
    // This path reports what is unsaved but does not try to upload it.
    EXPECT_EQ(hosted.requests_to("PUT", draft_path), 0u);

    // A kept draft is not reported; a checkpoint waiting for its upload is.
    ASSERT_TRUE(exit_save(hosted, 20s).first);
    EXPECT_EQ(closed_events_stop(hosted).second, "");
    auto bundle = bundle_current_game(hosted.room);
    ASSERT_TRUE(bundle);
    add_checkpoint(hosted.room, CheckpointKind::Publish, 0, "", bundle->digest, bundle->bytes);
    // The new checkpoint leaves the folder unchanged, so the draft still counts as kept and one
    // line is printed.
    EXPECT_EQ(closed_events_stop(hosted).second,
              "the last checkpoints weren't kept: the client connections closed\n");
    // A game that no longer loads cannot be compared: its draft counts as not kept.
    write_file(hosted.folder.path() / "tovlen.toml", "name = ");
    // Only the start is compared, because the checkpoint added above may still be reported after
    // it.
    EXPECT_TRUE(closed_events_stop(hosted).second.starts_with(
        "the last draft wasn't saved: the client connections closed\n"));
}

}  // namespace
}  // namespace dravo::server
