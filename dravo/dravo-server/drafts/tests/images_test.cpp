/*
 * Drives the draft image code against a scripted platform. Each test queues HTTP answers, calls a
 * room function and, where that starts a fetch or a save, pumps the hosted room until its state
 * shows that the work has ended. It then compares the files on disk, the room's image state and
 * the answers the editors were sent. An answer has to be scripted before the pump that will ask
 * for it, and taking an editor's messages empties them, so a later check sees just what came
 * since.
 */
#include "dravo/dravo-server/drafts/images.h"

#include <gtest/gtest.h>

#include "dravo/dravo-server/tests/hosted_fixture.h"

namespace dravo::server {
namespace {

using namespace std::chrono_literals;
using testing::HostedRoom;
using testing::studio_answers;
using testing::write_file;
namespace answer = net::studio_answer;
namespace fs = std::filesystem;
using platform_api::testing::ScriptedAnswer;

const std::string list_path = "/api/studio/drafts/g/images";

// Builds the platform's JSON list from id and path pairs. Each entry also carries an "extra"
// member that the tests expect to do no harm, so the parser has to tolerate members it doesn't
// use.
std::string listing(const std::vector<std::pair<int, std::string>>& images) {
    std::string json = "[";
    for (const auto& [id, path] : images) {
        // The string starts as "[", so a size above 1 means an entry is already there and needs a
        // comma after it.
        if (json.size() > 1) json += ",";
        json += R"({"id":)" + std::to_string(id) + R"(,"path":")" + path +
                R"(","width":2,"height":2,"bytes":37,"extra":[1]})";
    }
    return json + "]";
}

// Scripts one fetch: the list and then each image's data.
void script_fetch(HostedRoom& hosted, const std::vector<std::pair<int, std::string>>& images) {
    // Answers for one path are used up in order, so calling this function twice provides for two
    // fetches.
    hosted.platform.script("GET", list_path, {.status = 200, .body = listing(images)});
    for (const auto& [id, path] : images) {
        hosted.platform.script("GET", list_path + "/" + std::to_string(id),
                               {.status = 200,
                                .content_type = "image/png",
                                .body = testing::png_bytes(static_cast<char>(id))});
    }
}

// Of four uploads, 2 climbs out of images/ and 3 has the wrong extension. Both are refused with a
// warning, and neither stops the uploads listed after it.
TEST(DraftImages, NewUploadsAreWrittenOnceAndBadPathsSkippedWithALine) {
    HostedRoom hosted;
    script_fetch(hosted, {{1, "images/props/box.png"},
                          {2, "images/../escape.png"},
                          {3, "images/ok.jpg"},
                          {4, "images/ok.png"}});
    // A joined player is needed to observe the rebuild, which shows as the reason its connection
    // is closed.
    auto player = testing::connect_client(hosted.room, true);
    refresh_draft_images(hosted.room);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(hosted.pump([&] { return !hosted.room.images.fetch; }));
    const std::string lines = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(lines.find("warning: writing upload images/../escape.png: not an image path\n"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("warning: writing upload images/ok.jpg: not an image path\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(hosted.folder.path().parent_path() / "escape.png"));
    EXPECT_TRUE(fs::exists(hosted.folder.path() / "images/props/box.png"));
    // Only uploads that were written are queued for deletion on the platform, so the refused 2 and
    // 3 are absent.
    EXPECT_EQ(hosted.room.images.uploads_to_drop, (std::vector<std::int64_t>{1, 4}));
    // One fetch sends one answer holding both new paths, not an answer per image.
    const std::vector<net::StudioAnswer> added = {
        answer::ImagesAdded{{"images/props/box.png", "images/ok.png"}}};
    EXPECT_EQ(studio_answers(hosted.alice.take()), added);
    // The new images reach the running game through a rebuild.
    EXPECT_EQ(player.close_reason(), "reloading");
    EXPECT_EQ(hosted.room.host.package.images.size(), 2u);

    // Listed again: nothing is written twice and nobody is told.
    script_fetch(hosted, {{1, "images/props/box.png"}, {4, "images/ok.png"}});
    // Ids 1 and 4 are known from the first fetch, so this one has nothing new to write or
    // announce.
    refresh_draft_images(hosted.room);
    ASSERT_TRUE(hosted.pump([&] { return !hosted.room.images.fetch; }));
    EXPECT_TRUE(hosted.alice.take().empty());
}

// The first call starts a fetch. The other two arrive while it runs and fold into a single repeat,
// giving two list requests for three calls.
TEST(DraftImages, ARefreshDuringAFetchMakesExactlyOneMore) {
    HostedRoom hosted;
    script_fetch(hosted, {});
    script_fetch(hosted, {});
    refresh_draft_images(hosted.room);
    refresh_draft_images(hosted.room);
    refresh_draft_images(hosted.room);
    // The request count is part of the condition, so an idle moment before the second list request
    // cannot end the wait early.
    ASSERT_TRUE(hosted.pump(
        [&] { return !hosted.room.images.fetch && hosted.requests_to("GET", list_path) == 2; }));
    for (int i = 0; i < 20; ++i) hosted.pump([] { return true; });
    EXPECT_EQ(hosted.requests_to("GET", list_path), 2u);
}

// The refresh names no connection, so a failure has no single asker to go to. Bob's answer stands
// for what the editors are told, including the platform's own message text.
TEST(DraftImages, AListThatCannotBeHadTellsEveryEditorAndWritesNothing) {
    HostedRoom hosted;
    hosted.platform.script("GET", list_path,
                           {.status = 503, .body = R"({"error":"busy","message":"try later"})"});
    refresh_draft_images(hosted.room);
    ASSERT_TRUE(hosted.pump([&] { return !hosted.room.images.fetch; }));
    const auto answers = studio_answers(hosted.bob.take());
    ASSERT_EQ(answers.size(), 1u);
    const auto& failed = std::get<answer::ImageFailed>(answers[0]);
    EXPECT_TRUE(failed.reason.starts_with("couldn't fetch the uploaded images: ")) << failed.reason;
    EXPECT_NE(failed.reason.find("try later"), std::string::npos);
    // A failed list must not mark any upload as known, or a later fetch would pass over it.
    EXPECT_TRUE(hosted.room.images.known_uploads.empty());
}

TEST(DraftImages, OneFailedDownloadSkipsThatImageAndTheRestAreWritten) {
    HostedRoom hosted;
    hosted.platform.script(
        "GET", list_path,
        {.status = 200, .body = listing({{5, "images/a.png"}, {6, "images/b.png"}})});
    hosted.platform.script("GET", list_path + "/5",
                           {.status = 503, .body = R"({"error":"busy","message":"try later"})"});
    hosted.platform.script("GET", list_path + "/6", {.status = 200, .body = testing::png_bytes(6)});
    refresh_draft_images(hosted.room);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(hosted.pump([&] { return !hosted.room.images.fetch; }));
    const std::string lines = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(lines.find("warning: downloading upload images/a.png: "), std::string::npos) << lines;
    EXPECT_FALSE(fs::exists(hosted.folder.path() / "images/a.png"));
    EXPECT_TRUE(fs::exists(hosted.folder.path() / "images/b.png"));
    const std::vector<net::StudioAnswer> added = {answer::ImagesAdded{{"images/b.png"}}};
    // The whole answer list is compared, so this also shows that the failed download sends editors
    // no ImageFailed. It appears just in the log.
    EXPECT_EQ(studio_answers(hosted.alice.take()), added);
    // The skipped upload is not known yet: a later fetch tries it again.
    EXPECT_EQ(hosted.room.images.known_uploads, std::vector<std::int64_t>{6});
}

// An upload may be deleted from the platform only after a draft save has succeeded. After a failed
// save the platform's draft need not contain the image, so id 7 has to stay queued for the next
// attempt.
TEST(DraftImages, UploadsAreDroppedAfterASavedDraftAndKeptAfterAFailedOne) {
    HostedRoom hosted;
    script_fetch(hosted, {{7, "images/seven.png"}});
    refresh_draft_images(hosted.room);
    ASSERT_TRUE(hosted.pump([&] { return !hosted.room.images.fetch; }));
    ASSERT_EQ(hosted.room.images.uploads_to_drop, std::vector<std::int64_t>{7});

    // The draft save refreshes the image list too; the platform lists nothing new.
    script_fetch(hosted, {});
    hosted.platform.script("PUT", "/api/studio/drafts/g", {.status = 500, .body = "{}"});
    // The time is passed in, so the save falls due without the test waiting a minute.
    handle_draft_task(hosted.room, hosted.start + 60s);
    // Waiting for the fetch as well keeps it from running on into the next part and mixing with
    // the answers scripted there.
    ASSERT_TRUE(hosted.pump([&] { return !hosted.studio().draft && !hosted.room.images.fetch; }));
    EXPECT_EQ(hosted.room.images.uploads_to_drop, std::vector<std::int64_t>{7});
    EXPECT_EQ(hosted.requests_to("DELETE", list_path + "/7"), 0u);

    script_fetch(hosted, {});
    hosted.platform.script("DELETE", list_path + "/7", {.status = 204, .body = ""});
    handle_draft_task(hosted.room, hosted.start + 120s);
    ASSERT_TRUE(hosted.pump([&] {
        return !hosted.studio().draft && hosted.requests_to("DELETE", list_path + "/7") == 1;
    }));
    EXPECT_TRUE(hosted.room.images.uploads_to_drop.empty());
    EXPECT_TRUE(hosted.room.images.uploads_in_save.empty());
}

// The refusals match the listing: a text file inside images/ and a path that leaves the folder get
// the same "there is no image" answer.
TEST(DraftImages, RemovingAnImageFileOnlyWhenItIsListed) {
    HostedRoom hosted;
    write_file(hosted.folder.path() / "images/a/b.png", testing::png_bytes(1));
    write_file(hosted.folder.path() / "images/c.png", testing::png_bytes(2));
    write_file(hosted.folder.path() / "images/notes.txt", "x");
    EXPECT_EQ(list_image_files(hosted.folder.path()),
              (std::vector<std::string>{"images/a/b.png", "images/c.png"}));
    remove_image(hosted.room, hosted.alice.reg.conn, "images/notes.txt");
    // This path resolves to a file that does exist, so a plain existence test would let the game's
    // tovlen.toml be removed.
    remove_image(hosted.room, hosted.alice.reg.conn, "images/../tovlen.toml");
    EXPECT_EQ(studio_answers(hosted.alice.take()),
              (std::vector<net::StudioAnswer>{
                  answer::ImageFailed{"there is no image images/notes.txt"},
                  answer::ImageFailed{"there is no image images/../tovlen.toml"}}));
    EXPECT_TRUE(fs::exists(hosted.folder.path() / "tovlen.toml"));
    fs::remove(hosted.folder.path() / "images/notes.txt");
    remove_image(hosted.room, hosted.alice.reg.conn, "images/c.png");
    EXPECT_FALSE(fs::exists(hosted.folder.path() / "images/c.png"));
    // A removal that works sends the asker no answer. Its effect shows in the rebuilt package,
    // where just images/a/b.png is left.
    EXPECT_TRUE(hosted.alice.take().empty());
    EXPECT_EQ(hosted.room.host.package.images.size(), 1u);
}

TEST(DraftImages, RenamingAnImageGivesItAUniquePath) {
    HostedRoom hosted;
    write_file(hosted.folder.path() / "images/a.png", testing::png_bytes(1));
    write_file(hosted.folder.path() / "images/b.png", testing::png_bytes(2));
    rename_image(hosted.room, hosted.alice.reg.conn, "images/nope.png", "x");
    EXPECT_EQ(
        studio_answers(hosted.alice.take()),
        std::vector<net::StudioAnswer>{answer::ImageFailed{"there is no image images/nope.png"}});
    // The wanted name is lowercased, placed under images/ and keeps a single .png. The existing
    // images/b.png is no conflict, because the new path is images/props/b.png.
    rename_image(hosted.room, hosted.alice.reg.conn, "images/a.png", "Props/B.PNG");
    EXPECT_FALSE(fs::exists(hosted.folder.path() / "images/a.png"));
    EXPECT_TRUE(fs::exists(hosted.folder.path() / "images/props/b.png"));
    // Here "b" would become images/b.png, which is taken, so the number 2 is appended.
    rename_image(hosted.room, hosted.alice.reg.conn, "images/props/b.png", "b");
    EXPECT_TRUE(fs::exists(hosted.folder.path() / "images/b-2.png"));
    // Both editors hear of each rename. Bob's messages were not taken before, so their lack of an
    // ImageFailed shows that the earlier refusal went to Alice alone.
    for (auto* editor : {&hosted.alice, &hosted.bob}) {
        const std::vector<net::StudioAnswer> added = {answer::ImagesAdded{{"images/props/b.png"}},
                                                      answer::ImagesAdded{{"images/b-2.png"}}};
        EXPECT_EQ(studio_answers(editor->take()), added);
    }
    // Still two images: a rename moves the file and leaves no copy under the old path.
    EXPECT_EQ(hosted.room.host.package.images.size(), 2u);
}

}  // namespace
}  // namespace dravo::server
