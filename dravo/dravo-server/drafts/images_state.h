#pragma once
// The room's state for the images creators upload to a hosted studio's draft: the fetch job,
// a refresh asked while it runs, the agent requests waiting for it, and the upload ids
// written into the folder, waiting for a draft save, or in the save under way.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-server/jobs/jobs.h"

namespace dravo::server {

/// One entry of the draft's image list.
struct DraftImage {
    std::int64_t id = 0;
    /// The image's path in the game folder ("images/....png").
    std::string path;
    std::uint32_t width = 0;   ///< pixels
    std::uint32_t height = 0;  ///< pixels
    std::uint64_t bytes = 0;   ///< size of the image data
    bool operator==(const DraftImage&) const = default;
};

/// A listed image with its downloaded data.
struct FetchedImage {
    DraftImage image;
    std::string data;
};

/// The images a fetch downloaded, and a warning line for each one it could not download.
struct FetchedImages {
    std::vector<FetchedImage> images;
    std::vector<std::string> skipped;
};

/// What a fetch ends with: the downloaded images, or why the list could not be had.
using ImageFetch = std::expected<FetchedImages, std::string>;

/// The room's draft image state.
struct DraftImagesState {
    std::optional<JobResult<ImageFetch>> fetch;
    /// A refresh was asked while a fetch ran.
    bool fetch_again = false;
    /// Editors' agent requests (connection, JSON text) that wait for the fetch, in arrival
    /// order.
    std::vector<std::pair<net::ConnId, std::string>> held_agent_requests;
    bool first_fetch_done = false;
    /// Upload ids written into the folder during this run.
    std::vector<std::int64_t> known_uploads;
    /// Written and not yet handed to a draft save.
    std::vector<std::int64_t> uploads_to_drop;
    /// Taken out of `uploads_to_drop` by the draft save under way.
    std::vector<std::int64_t> uploads_in_save;
};

}  // namespace dravo::server
