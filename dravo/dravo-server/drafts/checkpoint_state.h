#pragma once
// The room's checkpoint state on a hosted studio: the list with the bundles held in memory,
// the platform's download addresses, what the platform already stores, the upload, revert and
// publish-impact jobs, and the bundles of the live version and of the publish in flight.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-server/drafts/checkpoint_list.h"
#include "dravo/dravo-server/jobs/jobs.h"

namespace dravo::server {

/// Bundle bytes.
using BundleBytes = std::vector<std::uint8_t>;

/// A fetched bundle, or why it could not be fetched.
using BundleFetch = std::expected<BundleBytes, std::string>;

/// The live version's place on the platform.
struct LiveRef {
    std::string digest;
    std::string address;
};

/// The room's checkpoint state.
struct CheckpointState {
    /// Checkpoint uploads in flight; the result lists the ids the platform kept.
    std::optional<JobResult<std::vector<std::string>>> upload;

    /// A live-version fetch for the publish impact: the editor who asked and the job.
    struct ImpactJob {
        net::ConnId editor = 0;
        JobResult<BundleFetch> result;
    };
    std::optional<ImpactJob> impact;
    /// The live version's bundle, once known.
    std::optional<BundleBytes> live_bytes;
    /// Where the live version can be fetched; cleared once `live_bytes` is known.
    std::optional<LiveRef> live_ref;

    /// The bundle of the publish in flight.
    std::optional<BundleBytes> publish_bytes;

    /// A checkpoint fetch for a revert: the checkpoint, the editor who asked and the job.
    struct RevertJob {
        std::string id;
        net::ConnId editor = 0;
        JobResult<BundleFetch> result;
    };
    std::optional<RevertJob> revert;

    CheckpointList list;
    /// Bundles held in memory, by checkpoint id.
    std::map<std::string, BundleBytes> bytes;
    /// Download addresses of the platform's checkpoints, by id.
    std::map<std::string, std::string> urls;
    /// Ids the platform has stored.
    std::set<std::string> uploaded;
};

}  // namespace dravo::server
