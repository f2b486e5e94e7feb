/*
 * Bundles the room's game folder and sends the bundle to the platform, as a periodic draft, as a
 * published version or as a last save on exit. Each kind of background job has one slot in
 * `HostedStudio`; a full slot means one is running, and the tick polls it, empties it and answers
 * the editors. The digest in `last_saved` ties the saves together: a bundle with the same digest
 * is not sent again. Image uploads travel with a draft save and are settled by
 * `finish_pending_uploads` on each way out of it.
 */
#include "dravo/dravo-server/drafts/drafts.h"

#include <fmt/format.h>

#include <boost/asio/this_coro.hpp>

#include "dravo/dravo-package/bundle/bundle_digest.h"
#include "dravo/dravo-package/bundle/bundle_writer.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-platform-api/calls.h"
#include "dravo/dravo-platform-api/request.h"
#include "dravo/dravo-server/drafts/checkpoints.h"
#include "dravo/dravo-server/drafts/images.h"
#include "dravo/dravo-server/jobs/jobs_spawn.h"
#include "dravo/dravo-server/jobs/platform_send.h"
#include "dravo/dravo-server/studio/events.h"
#include "dravo/dravo-studio/saver/saver.h"
#include "morva/morva-world/package/validate.h"

namespace dravo::server {
namespace {

namespace answer = net::studio_answer;
using platform_api::ApiError;
using platform_api::ApiResult;
using platform_api::Version;

std::string as_text(const BundleBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Link and bytes are taken by value, so the coroutine owns them while the room goes on changing. A
// game name that can't be a path value ends it before a request is built.
boost::asio::awaitable<DraftOutcome> upload_draft(HostedLink link, BundleBytes bytes) {
    auto game = platform_api::path_value(link.game);
    if (!game) co_return std::unexpected(std::move(game.error()));
    auto request = platform_api::build_request(link.client, platform_api::Method::Put,
                                               "/api/studio/drafts/" + *game);
    request.byte_body(as_text(bytes));
    auto answer = co_await send_platform_request(std::move(request));
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    co_return DraftOutcome();
}

boost::asio::awaitable<PublishOutcome> publish_version(HostedLink link, BundleBytes bytes,
                                                       std::string notes) {
    auto game = platform_api::path_value(link.game);
    if (!game) co_return std::unexpected(std::move(game.error()));
    auto request = platform_api::build_request(link.client, platform_api::Method::Post,
                                               fmt::format("/api/games/{}/versions", *game));
    request.byte_body(as_text(bytes));
    // The notes go as they are; one that cannot be a header value fails before sending.
    request.header("x-tovlen-notes", notes);
    auto answer = co_await send_platform_request(std::move(request));
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    // An answer that can't be read as a version is turned into an `ApiError` too, so
    // `take_publish_result` has a single kind of failure to report.
    auto version = platform_api::deserialize_version(answer->body);
    if (!version) {
        co_return std::unexpected(platform_api::api_error_from_client(version.error()));
    }
    co_return std::move(*version);
}

void deliver(Room& room, net::StudioAnswer answer) {
    deliver_studio_update(room, StudioUpdate{{}, std::move(answer), false});
}

// Moves the image uploads waiting for a draft into the save under way.
void move_uploads_aside(Room& room) {
    // Ids written to the folder while a save runs gather in `uploads_to_drop` and wait for the
    // next one; only those in `uploads_in_save` are settled by the current save. The insert
    // appends, so ids already there are kept.
    auto& images = room.images;
    images.uploads_in_save.insert(images.uploads_in_save.end(), images.uploads_to_drop.begin(),
                                  images.uploads_to_drop.end());
    images.uploads_to_drop.clear();
}

// Polls without waiting. The digest is moved out before the reset, which destroys the job that
// holds it, and the reset frees the slot for `start_due_draft_save` in the same tick.
void take_draft_result(Room& room, HostedStudio& studio) {
    std::optional<DraftOutcome> outcome;
    const JobState state = poll_job(studio.draft->result, outcome);
    if (state == JobState::Running) return;
    const std::string digest = std::move(studio.draft->digest);
    studio.draft.reset();
    if (state == JobState::Vanished) {
        // A job that ended without a result counts as not saved: its uploads go back to wait for
        // the next save, and the editors get no message.
        finish_pending_uploads(room, false);
        return;
    }
    net::StudioAnswer reply = answer::Saved{};
    if (*outcome) {
        // Set only on success, so after a failure the same bundle still differs from `last_saved`
        // and is sent again when the next save is due.
        studio.last_saved = digest;
    } else {
        const ApiError& error = outcome->error();
        // 413 is HTTP's status for a request body that is too large; other failures show the
        // platform's own message.
        reply = answer::NotSaved{error.status == 413 ? "Too big to save" : error.body.message};
    }
    finish_pending_uploads(room, outcome->has_value());
    deliver(room, std::move(reply));
}

void take_publish_result(Room& room, HostedStudio& studio) {
    std::optional<PublishOutcome> outcome;
    const JobState state = poll_job(studio.publish->result, outcome);
    if (state == JobState::Running) return;
    const net::ConnId editor = studio.publish->editor;
    studio.publish.reset();
    if (state == JobState::Vanished) return;
    net::StudioAnswer reply;
    // Any status but "review" means the version is live, so the bytes kept by `start_publish`
    // become `live_bytes`, and `live_ref`, which belonged to the version before, is cleared. A
    // version held for review leaves the live state as it was and only drops the kept bytes.
    if (*outcome && (*outcome)->status != "review") {
        room.checkpoints.live_bytes = std::move(room.checkpoints.publish_bytes);
        room.checkpoints.publish_bytes.reset();
        room.checkpoints.live_ref.reset();
        reply = answer::Published{(*outcome)->number};
    } else if (*outcome) {
        room.checkpoints.publish_bytes.reset();
        reply = answer::Held{(*outcome)->number};
    } else {
        room.checkpoints.publish_bytes.reset();
        const auto& body = outcome->error().body;
        // `PublishFailed` carries a list, so an error without separate problems sends its message
        // as the single entry.
        reply = answer::PublishFailed{body.problems.empty() ? std::vector<std::string>{body.message}
                                                            : body.problems};
    }
    send_studio_answer(room, editor, reply);
}

void take_connect_result(Room& room, HostedStudio& studio) {
    std::optional<net::StudioAnswer> outcome;
    const JobState state = poll_job(studio.connect->result, outcome);
    if (state == JobState::Running) return;
    const net::ConnId editor = studio.connect->editor;
    studio.connect.reset();
    // The outcome is set only when the job is `Done`; a vanished job still gets the waiting editor
    // an answer.
    send_studio_answer(
        room, editor,
        state == JobState::Done
            ? std::move(*outcome)
            : net::StudioAnswer{answer::ConnectFailed{"the platform didn't answer"}});
}

// Does nothing until the time is reached and the draft slot is empty. A save that falls due during
// an upload isn't lost: with a 60 second period and a save due at 60, an upload finished at 75
// lets the next start at 75, and the one after is due at 135.
void start_due_draft_save(Room& room, HostedStudio& studio, HostedStudio::Clock::time_point now) {
    if (!studio.link || studio.draft || now < studio.next_save) return;
    // Moved on before anything can fail, so a game that doesn't load is reported once a period and
    // not on every tick.
    studio.next_save = now + studio.save_period;
    // Only starts a fetch. Its images are written by `take_image_fetch` on a later tick, so they
    // are not in the bundle made next.
    refresh_draft_images(room);
    auto bundle = bundle_current_game(room);
    // Done before the bundle is checked, since each exit below settles `uploads_in_save`. The ids
    // stand for files written to the folder before it was bundled.
    move_uploads_aside(room);
    if (!bundle) {
        finish_pending_uploads(room, false);
        deliver(room, answer::NotSaved{bundle.error()});
        return;
    }
    // Equal digests mean the platform's draft already has this content, so the uploads count as
    // saved without a request.
    if (studio.last_saved == bundle->digest) {
        finish_pending_uploads(room, true);
        return;
    }
    studio.draft = HostedStudio::DraftJob{
        bundle->digest,
        spawn_job(*studio.runtime, upload_draft(*studio.link, std::move(bundle->bytes)))};
    if (!room.checkpoints.upload) start_checkpoint_uploads(room);
}

}  // namespace

HostedStudio new_hosted_studio(const HostOptions& host, HostedStudio::Clock::time_point now) {
    HostedStudio studio;
    const HostedStudioOptions options = host.studio.value_or(HostedStudioOptions{});
    // All three parts are needed to reach the platform. Without them the studio still exists, but
    // with no link it saves no drafts and refuses to publish or connect.
    if (host.platform && host.platform_token && options.game) {
        studio.link = HostedLink{
            platform_api::new_platform_client(*host.platform, *host.platform_token), *options.game};
    }
    studio.save_period = std::chrono::seconds(options.save_period_secs.value_or(60));
    studio.next_save = now + studio.save_period;
    studio.studio_idle_since = now;
    if (options.idle_limit_secs) {
        // A negative limit is raised to 0; a missing one leaves the field at its default.
        studio.studio_idle_limit =
            std::chrono::seconds(std::max<std::int64_t>(0, *options.idle_limit_secs));
    }
    return studio;
}

// The pointer leads into the room itself, so it holds only as long as the room keeps its
// `platform_link`. Null tells callers that this is not a hosted studio.
HostedStudio* hosted_studio(Room& room) {
    if (!room.hosted || !room.hosted->platform_link) return nullptr;
    return &*room.hosted->platform_link;
}

std::expected<GameBundle, std::string> bundle_current_game(Room& room) {
    // The folder must hold the edits that still wait for the saver.
    if (room.studio)
        deliver_studio_update(room, studio::save_now(*room.studio, room.clocks.monotonic()));
    auto loaded = package::load_package_folder(room.game_folder,
                                               morva::world::package::package_load_options());
    if (!loaded) {
        const std::vector<std::string> lines = problem_messages(loaded.error());
        std::string text;
        // The separator goes before each line but the first: "a" and "b" give "a\nb" with no
        // newline at the end. `start_publish` splits the text again on that basis.
        for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
        return std::unexpected(std::move(text));
    }
    GameBundle bundle;
    bundle.bytes = package::package_bundle_bytes(loaded->package);
    // Taken over the finished bytes, so that comparing it with `last_saved` compares what would be
    // uploaded.
    bundle.digest = package::digest_hex(package::blake3_digest(bundle.bytes));
    return bundle;
}

// The slot check comes before the bundling, so a refused request neither loads the game nor adds a
// checkpoint.
void start_publish(Room& room, net::ConnId editor, const std::string& notes) {
    const auto refuse = [&](std::vector<std::string> problems) {
        send_studio_answer(room, editor, answer::PublishFailed{std::move(problems)});
    };
    HostedStudio* studio = hosted_studio(room);
    if (!studio) return refuse({"only a hosted studio publishes"});
    if (!studio->link) return refuse({"this studio can't publish"});
    if (studio->publish) return refuse({"a publish is already running"});
    auto bundle = bundle_current_game(room);
    if (!bundle) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Undoes the join of `bundle_current_game`. For "a\nb" the loop finds the newline at 1,
        // adds "a" and sets `start` to 2; the line after the loop adds "b". Text without a newline
        // becomes one entry.
        for (std::size_t end; (end = bundle.error().find('\n', start)) != std::string::npos;
             start = end + 1) {
            lines.push_back(bundle.error().substr(start, end - start));
        }
        lines.push_back(bundle.error().substr(start));
        return refuse(std::move(lines));
    }
    add_checkpoint(room, CheckpointKind::Publish, 0, "", bundle->digest, bundle->bytes);
    // Kept until `take_publish_result` knows whether the version went live. This copy and the
    // checkpoint must come before the bytes are moved into the job below.
    room.checkpoints.publish_bytes = bundle->bytes;
    studio->publish = HostedStudio::PublishJob{
        editor, spawn_job(*studio->runtime,
                          publish_version(*studio->link, std::move(bundle->bytes), notes))};
}

// Results come before the new save: taking the draft result empties the slot and updates
// `last_saved`, both of which `start_due_draft_save` reads.
void handle_draft_task(Room& room, HostedStudio::Clock::time_point now) {
    HostedStudio* studio = hosted_studio(room);
    if (!studio) return;
    if (studio->draft) take_draft_result(room, *studio);
    if (studio->publish) take_publish_result(room, *studio);
    if (studio->connect) take_connect_result(room, *studio);
    start_due_draft_save(room, *studio, now);
}

void take_studio_jobs(Room& room) {
    if (!hosted_studio(room)) return;
    handle_draft_task(room);
    take_checkpoint_results(room);
    take_image_fetch(room);
}

boost::asio::awaitable<bool> save_drafts_on_exit(Room& room, std::chrono::milliseconds budget) {
    HostedStudio* studio = hosted_studio(room);
    if (!studio || !studio->link) co_return true;
    // Set before the game is bundled and shared by both uploads. If bundling and the draft take 15
    // of 20 seconds, the checkpoints have 5 left.
    const auto deadline = std::chrono::steady_clock::now() + budget;
    const auto io = co_await boost::asio::this_coro::executor;
    bool saved = false;
    auto bundle = bundle_current_game(room);
    if (!bundle) {
        std::fputs("not saving the last draft: the game doesn't load\n", stderr);
    } else if (studio->last_saved == bundle->digest) {
        saved = true;
    } else {
        // Runs on the executor of this coroutine, not on `studio->runtime` as the tick's jobs do,
        // because the result is awaited here and not polled.
        auto job = spawn_job(io, upload_draft(*studio->link, std::move(bundle->bytes)));
        bool late = false;
        auto outcome = co_await await_job(job, deadline, late);
        if (outcome && *outcome) {
            saved = true;
            studio->last_saved = bundle->digest;
            std::fputs("saved the draft\n", stderr);
        } else {
            // Lateness is asked first, as there may be no outcome then; an outcome that is present
            // here holds an error, and none at all means the job ended without one.
            const std::string why = late      ? "it took too long"
                                    : outcome ? outcome->error().body.message
                                              : "the upload stopped";
            std::fprintf(stderr, "the last draft wasn't saved: %s\n", why.c_str());
        }
    }
    // Tried even when the draft failed. How it goes doesn't change the returned value, which
    // speaks for the draft alone.
    auto items = pending_checkpoint_uploads(room);
    if (!items.empty()) {
        auto job = spawn_job(io, upload_checkpoints(*studio->link, std::move(items)));
        bool late = false;
        auto kept = co_await await_job(job, deadline, late);
        if (kept) {
            for (std::string& id : *kept) room.checkpoints.uploaded.insert(std::move(id));
        } else {
            std::fprintf(stderr, "the last checkpoints weren't kept: %s\n",
                         late ? "it took too long" : "the upload stopped");
        }
    }
    std::fflush(stderr);
    co_return saved;
}

void report_unkept_draft(Room& room) {
    HostedStudio* studio = hosted_studio(room);
    if (!studio || !studio->link) return;
    constexpr const char* why = "the client connections closed";
    // Though nothing is sent, bundling still has the studio write its waiting edits to the game
    // folder.
    const auto bundle = bundle_current_game(room);
    if (!bundle || studio->last_saved != bundle->digest) {
        std::fprintf(stderr, "the last draft wasn't saved: %s\n", why);
    }
    if (!pending_checkpoint_uploads(room).empty()) {
        std::fprintf(stderr, "the last checkpoints weren't kept: %s\n", why);
    }
    std::fflush(stderr);
}

}  // namespace dravo::server
