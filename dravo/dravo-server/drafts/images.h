#pragma once
// Images uploaded to a hosted studio's draft: a background fetch lists and downloads them,
// the room writes the new ones under `images/` and tells the editors, and once a saved draft
// holds them they are deleted on the platform. Also an editor's removal and rename of an image
// file.

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

/// Starts a fetch of the draft's images; while one runs, asks for one more after it.
void refresh_draft_images(Room& room);

/// Lists the draft's images and downloads each; an image that cannot be downloaded is left out
/// with a warning line, a list that cannot be had ends the fetch with its text.
boost::asio::awaitable<ImageFetch> fetch_draft_images(HostedLink link);

/// Once per tick: a finished fetch's images written into the folder (or its failure told to
/// the editors), then the next fetch when one was asked for meanwhile.
void take_image_fetch(Room& room);

/// Settles the uploads the draft save under way took: dropped on the platform when the draft
/// was saved, else handed to the next save.
void finish_pending_uploads(Room& room, bool saved);

/// Deletes the uploads on the platform, one after the other; a failure prints
/// "warning: dropping upload {id}: {error}" and the next follows.
boost::asio::awaitable<void> drop_uploads(HostedLink link, std::vector<std::int64_t> ids);

/// The `images/...png` paths of the PNG files under the folder's `images`, sorted.
std::vector<std::string> list_image_files(const std::filesystem::path& folder);

/// The (entity id, image path) of every entity of the studio's document that shows an image:
/// the text `image` member of its first `Sprite` component, in document order.
std::vector<std::pair<std::string, std::string>> image_uses(const studio::StudioDoc& doc);

/// An editor's removal of an image file; refusals go to that editor as `ImageFailed`; an
/// image that entities of the studio's document show is not removed.
void remove_image(Room& room, net::ConnId editor, const std::string& path);

/// An editor's rename of an image file to a unique art path made from `name`; refusals go to
/// that editor as `ImageFailed`, the new path to every editor as `ImagesAdded`. With a studio,
/// every entity that showed the image is edited to show the new path.
void rename_image(Room& room, net::ConnId editor, const std::string& path, const std::string& name);

}  // namespace dravo::server
