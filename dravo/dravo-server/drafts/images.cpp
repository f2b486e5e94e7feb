/*
 * Brings images uploaded on the platform into the room's game folder, and lets editors remove or
 * rename image files there. A background job lists and downloads; only the tick, in
 * `take_image_fetch`, writes files and changes the room. An upload's id goes from
 * `uploads_to_drop` to `uploads_in_save` when a draft save starts, and is deleted on the platform
 * once that save succeeded; `known_uploads` keeps it from being written twice. A change to the
 * files ends in `restart_studio_world`, so that the running game sees it.
 */
#include "dravo/dravo-server/drafts/images.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "dravo/dravo-package/sprite_animation.h"
#include "dravo/dravo-platform-api/calls.h"
#include "dravo/dravo-platform-api/request.h"
#include "dravo/dravo-platform-api/strict_json.h"
#include "morva/morva-catalog/domains/art/art_path.h"
#include "dravo/dravo-server/drafts/drafts.h"
#include "dravo/dravo-server/mcp_thread/agent_chat.h"
#include "dravo/dravo-server/jobs/jobs_spawn.h"
#include "dravo/dravo-server/jobs/platform_send.h"
#include "dravo/dravo-server/studio/events.h"
#include "dravo/dravo-studio/session/requests/requests.h"
#include "lib/json/writer.h"
#include "lib/sys/files.h"

namespace dravo::server {
namespace {

namespace answer = net::studio_answer;
namespace fs = std::filesystem;
using platform_api::FieldSpec;
using platform_api::FieldType;

// Longest image download read (bytes); images are far smaller.
constexpr std::size_t max_image_bytes = 64u << 20;

// The order matters: `read_image_list` takes the values by position, 0 for `id` to 4 for `bytes`,
// with a getter that fits the type given here.
constexpr FieldSpec image_fields[] = {
    {"id", FieldType::I64},     {"path", FieldType::Text}, {"width", FieldType::U32},
    {"height", FieldType::U32}, {"bytes", FieldType::U64},
};
constexpr platform_api::RecordSpec image_spec{"DraftImage", image_fields};

std::expected<std::vector<DraftImage>, std::string> read_image_list(std::string_view json) {
    auto records = platform_api::read_record_list(json, image_spec);
    if (!records) return std::unexpected(std::move(records.error()));
    std::vector<DraftImage> images;
    for (auto& record : *records) {
        images.push_back({platform_api::take_signed(record, 0), platform_api::take_text(record, 1),
                          static_cast<std::uint32_t>(platform_api::take_unsigned(record, 2)),
                          static_cast<std::uint32_t>(platform_api::take_unsigned(record, 3)),
                          platform_api::take_unsigned(record, 4)});
    }
    return images;
}

std::expected<std::string, std::string> images_path(const HostedLink& link) {
    auto game = platform_api::path_value(link.game);
    if (!game) return std::unexpected(game.error().to_string());
    return fmt::format("/api/studio/drafts/{}/images", *game);
}

// Writes one upload under the folder; the failure's text.
std::expected<void, std::string> write_upload(const fs::path& folder, const FetchedImage& upload) {
    // The path comes from the platform's list, so it is checked before it is joined to the folder
    // and before any directory is made.
    if (!package::is_image_path(upload.image.path)) return std::unexpected("not an image path");
    const fs::path target = folder / upload.image.path;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) return std::unexpected(error.message());
    // An atomic write leaves no half-written image under the target name for a bundle or the game
    // to pick up.
    auto written = sys::write_file_atomic(target, upload.data);
    if (!written) return std::unexpected(written.error().to_string());
    return {};
}

// Runs on the room's side with what the job collected. The job can't print to the feed itself, so
// its skipped images arrive as ready lines.
void write_fetched(Room& room, FetchedImages fetched) {
    DraftImagesState& state = room.images;
    for (const std::string& line : fetched.skipped) {
        game::feed_print(room.feed, room.host.world.tick, line);
    }
    std::vector<std::string> written;
    for (const FetchedImage& upload : fetched.images) {
        const std::int64_t id = upload.image.id;
        // The platform goes on listing an upload until it is dropped, so a later fetch brings it
        // again. Writing it again could undo an editor's removal or rename of the file.
        if (std::find(state.known_uploads.begin(), state.known_uploads.end(), id) !=
            state.known_uploads.end()) {
            continue;
        }
        if (auto done = write_upload(room.game_folder, upload); !done) {
            game::feed_print(
                room.feed, room.host.world.tick,
                fmt::format("warning: writing upload {}: {}", upload.image.path, done.error()));
            continue;
        }
        written.push_back(upload.image.path);
        // Both lists get the id only after the write worked. A failed write leaves the id unknown,
        // so the next fetch tries it again, and the upload isn't deleted on the platform.
        state.uploads_to_drop.push_back(id);
        state.known_uploads.push_back(id);
    }
    // With nothing new the world isn't restarted; otherwise each periodic fetch would disturb the
    // running game.
    if (written.empty()) return;
    deliver_studio_update(room, StudioUpdate{{}, answer::ImagesAdded{std::move(written)}, false});
    // The written images reach the running game and its clients through a rebuild.
    restart_studio_world(room);
}

}  // namespace

void refresh_draft_images(Room& room) {
    HostedStudio* studio = hosted_studio(room);
    if (!studio || !studio->link) return;
    if (room.images.fetch) {
        // A flag and not a count: three requests during one fetch lead to one more fetch, which
        // sees everything uploaded by then.
        room.images.fetch_again = true;
        return;
    }
    room.images.fetch = spawn_job(*studio->runtime, fetch_draft_images(*studio->link));
}

boost::asio::awaitable<ImageFetch> fetch_draft_images(HostedLink link) {
    auto path = images_path(link);
    if (!path) co_return std::unexpected(std::move(path.error()));
    auto listed = co_await send_platform_request(
        platform_api::build_request(link.client, platform_api::Method::Get, *path));
    if (!listed) co_return std::unexpected(listed.error().to_string());
    auto images = read_image_list(listed->body);
    if (!images) co_return std::unexpected("the image list: " + images.error());
    // One image that cannot be downloaded is skipped with a line; the others still come.
    FetchedImages fetched;
    for (DraftImage& image : *images) {
        auto request = platform_api::build_request(link.client, platform_api::Method::Get,
                                                   fmt::format("{}/{}", *path, image.id));
        // Set for the image downloads only. A body cut off at the limit comes back with `complete`
        // false and is skipped below, so a partial image never reaches the folder.
        request.answer_limit(max_image_bytes);
        auto data = co_await send_platform_request(std::move(request));
        std::optional<std::string> why;
        if (!data) {
            why = data.error().to_string();
        } else if (!data->complete) {
            why = "the image is too big";
        }
        if (why) {
            fetched.skipped.push_back(
                fmt::format("warning: downloading upload {}: {}", image.path, *why));
            continue;
        }
        // The move comes last, as the id and path of `image` are still needed for the request and
        // the warning above.
        fetched.images.push_back({std::move(image), std::move(data->body)});
    }
    co_return fetched;
}

void take_image_fetch(Room& room) {
    DraftImagesState& state = room.images;
    if (!state.fetch) return;
    std::optional<ImageFetch> result;
    const JobState job = poll_job(*state.fetch, result);
    if (job == JobState::Running) return;
    // Must be empty before `refresh_draft_images` is called below, which would otherwise take the
    // finished fetch for a running one and only set the flag again.
    state.fetch.reset();
    // Gives a vanished job an error text, so both kinds of failure reach the editors the same way.
    if (job == JobState::Vanished) result = std::unexpected("the fetch stopped");
    if (!*result) {
        deliver_studio_update(
            room, StudioUpdate{
                      {},
                      answer::ImageFailed{"couldn't fetch the uploaded images: " + result->error()},
                      false});
    } else {
        write_fetched(room, std::move(**result));
    }
    if (state.fetch_again) {
        // The held agent requests wait for the fetch asked for since.
        state.fetch_again = false;
        refresh_draft_images(room);
    } else {
        // Reached after a failed fetch as well, so the held requests don't wait on images that
        // can't be had.
        release_held_agent_requests(room);
    }
}

// Empties `uploads_in_save` either way. If ids 7 and 8 were in a save that failed, they return to
// `uploads_to_drop`, and the next `move_uploads_aside` takes them along with any newer ones.
void finish_pending_uploads(Room& room, bool saved) {
    std::vector<std::int64_t> ids = std::move(room.images.uploads_in_save);
    room.images.uploads_in_save.clear();
    if (!saved) {
        room.images.uploads_to_drop.insert(room.images.uploads_to_drop.end(), ids.begin(),
                                           ids.end());
        return;
    }
    HostedStudio* studio = hosted_studio(room);
    if (ids.empty() || !studio || !studio->link) return;
    // The lambda captures nothing: the link and ids are parameters, which the coroutine keeps in
    // its own frame, while captures would be gone with the temporary lambda once it suspends. The
    // job's result isn't kept, since `drop_uploads` prints its own failures.
    spawn_job(*studio->runtime,
              [](HostedLink link, std::vector<std::int64_t> drop) -> boost::asio::awaitable<bool> {
                  co_await drop_uploads(std::move(link), std::move(drop));
                  co_return true;
              }(*studio->link, std::move(ids)));
}

boost::asio::awaitable<void> drop_uploads(HostedLink link, std::vector<std::int64_t> ids) {
    auto path = images_path(link);
    for (const std::int64_t id : ids) {
        std::string why;
        // The path is the same for all ids, so if it can't be made each id gets its warning and no
        // request is sent.
        if (!path) {
            why = path.error();
        } else {
            auto done = co_await send_platform_request(platform_api::build_request(
                link.client, platform_api::Method::Delete, fmt::format("{}/{}", *path, id)));
            if (done) continue;
            why = done.error().to_string();
        }
        std::fprintf(stderr, "warning: dropping upload %lld: %s\n", static_cast<long long>(id),
                     why.c_str());
        std::fflush(stderr);
    }
}

// Walks the folders with a stack in place of recursion. The prefix grows along with the directory
// and uses "/" on every platform: a file `a.png` in `images/ui` is listed as "images/ui/a.png". A
// missing `images` folder gives an empty list.
std::vector<std::string> list_image_files(const fs::path& folder) {
    std::vector<std::string> paths;
    std::vector<std::pair<fs::path, std::string>> stack{{folder / "images", "images/"}};
    while (!stack.empty()) {
        auto [directory, prefix] = std::move(stack.back());
        stack.pop_back();
        std::error_code error;
        for (fs::directory_iterator it(directory, error), end; !error && it != end;
             it.increment(error)) {
            std::error_code entry_error;
            // `symlink_status` doesn't follow links, so a link to a directory isn't entered and
            // can't lead the walk in a circle.
            const fs::file_status status = it->symlink_status(entry_error);
            if (entry_error) continue;
            const std::string name = it->path().filename().string();
            if (fs::is_directory(status)) {
                stack.emplace_back(it->path(), prefix + name + "/");
            } else if (name.ends_with(".png")) {
                paths.push_back(prefix + name);
            }
        }
    }
    // Directory iteration has no fixed order, so sorting keeps the list the same from call to
    // call.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<std::pair<std::string, std::string>> image_uses(const studio::StudioDoc& doc) {
    std::vector<std::pair<std::string, std::string>> uses;
    for (const auto& entity : doc.entities) {
        for (const auto& component : entity->components) {
            if (component.name != "Sprite") continue;
            if (const package::DataValue* image = component.value.find("image")) {
                if (const std::string* text = image->as_string())
                    uses.emplace_back(entity->id, *text);
            }
            // Ends at the first `Sprite` whether or not it had a text `image`; a later one in the
            // same entity is not looked at.
            break;
        }
    }
    return uses;
}

void remove_image(Room& room, net::ConnId editor, const std::string& path) {
    const auto refuse = [&](std::string reason) {
        send_studio_answer(room, editor, answer::ImageFailed{std::move(reason)});
    };
    if (room.studio) {
        // Collects all the entities, not just the first, so the editor sees everything to change
        // at once, as in "images/a.png is shown by e1, e2".
        std::string shown_by;
        for (const auto& [id, image] : image_uses(room.studio->doc)) {
            if (image != path) continue;
            if (!shown_by.empty()) shown_by += ", ";
            shown_by += id;
        }
        if (!shown_by.empty()) {
            return refuse(
                fmt::format("{} is shown by {}; give them another image first", path, shown_by));
        }
    }
    const std::vector<std::string> listed = list_image_files(room.game_folder);
    // The editor's text must equal a listed path exactly before it is joined to the folder.
    // Something like "images/../a.png" is never listed and is refused here.
    if (std::find(listed.begin(), listed.end(), path) == listed.end()) {
        return refuse(fmt::format("there is no image {}", path));
    }
    std::error_code error;
    fs::remove(room.game_folder / path, error);
    if (error) return refuse(fmt::format("couldn't delete {}: {}", path, error.message()));
    restart_studio_world(room);
}

// The file is renamed first and the document edited after, so the edits name a file that exists,
// and a failed rename leaves the document as it was.
void rename_image(Room& room, net::ConnId editor, const std::string& path,
                  const std::string& name) {
    const auto refuse = [&](std::string reason) {
        send_studio_answer(room, editor, answer::ImageFailed{std::move(reason)});
    };
    const std::vector<std::string> listed = list_image_files(room.game_folder);
    if (std::find(listed.begin(), listed.end(), path) == listed.end()) {
        return refuse(fmt::format("there is no image {}", path));
    }
    const std::string renamed = morva::catalog::unique_art_path(name, listed);
    const fs::path target = room.game_folder / renamed;
    std::error_code error;
    // The new path may lie in a folder that doesn't exist yet. The rename runs only if this
    // worked, and both failures share the refusal below.
    fs::create_directories(target.parent_path(), error);
    if (!error) fs::rename(room.game_folder / path, target, error);
    if (error) return refuse(fmt::format("couldn't rename {}: {}", path, error.message()));
    if (room.studio) {
        // `image_uses` returns its own list of copies, so the edits made in the loop don't disturb
        // what it walks over.
        for (const auto& [id, image] : image_uses(room.studio->doc)) {
            if (image != path) continue;
            // Builds the same kind of edit an editor would send, such as
            // {"op":"set_field","id":"e1","component":"Sprite","field":"image","value":"images/b.png"}.
            // `write_string` adds the quotes and escapes the text, so an id or path with a quote
            // in it still gives valid JSON.
            std::string edit = R"({"op":"set_field","id":)";
            json::write_string(edit, id);
            edit += R"(,"component":"Sprite","field":"image","value":)";
            json::write_string(edit, renamed);
            edit += '}';
            const StudioUpdate update = studio::handle_studio_request(
                *room.studio, editor, net::studio_request::Op{0, std::move(edit)}, room.host.world,
                room.clocks.monotonic());
            send_studio_answer(room, editor, update.answer);
            finish_studio_update(room, update, editor, false);
            // Finishing an update can leave the room without a studio, and the next round would
            // read through `room.studio`.
            if (!room.studio) break;
        }
    }
    deliver_studio_update(room, StudioUpdate{{}, answer::ImagesAdded{{renamed}}, false});
    restart_studio_world(room);
}

}  // namespace dravo::server
