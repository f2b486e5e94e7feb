#pragma once
// The answers and pushes a studio editor receives, kind for kind in wire order.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace dravo::net {

/// One checkpoint as editors list it; `at` in seconds since the UNIX epoch.
struct CheckpointRowDto {
    std::string id;
    /// The checkpoint kind's name.
    std::string kind;
    std::string label;
    std::int64_t at = 0;
    bool operator==(const CheckpointRowDto&) const = default;
};

/// Studio answer kinds, by tag 0 to 20.
namespace studio_answer {
struct Granted {
    std::string doc;
    std::uint32_t version = 0;
    bool operator==(const Granted&) const = default;
};
struct Denied {
    std::string reason;
    bool operator==(const Denied&) const = default;
};
struct Applied {
    std::uint32_t seq = 0;
    std::uint32_t version = 0;
    std::vector<std::string> ops;
    bool operator==(const Applied&) const = default;
};
struct Rejected {
    std::uint32_t seq = 0;
    std::string reason;
    bool operator==(const Rejected&) const = default;
};
struct Console {
    std::vector<std::string> lines;
    bool operator==(const Console&) const = default;
};
struct Save {
    std::string state;
    bool operator==(const Save&) const = default;
};
struct Agent {
    std::string msg;
    bool operator==(const Agent&) const = default;
};
struct Published {
    std::uint32_t version = 0;
    bool operator==(const Published&) const = default;
};
struct PublishFailed {
    std::vector<std::string> problems;
    bool operator==(const PublishFailed&) const = default;
};
struct Saved {
    bool operator==(const Saved&) const = default;
};
struct NotSaved {
    std::string reason;
    bool operator==(const NotSaved&) const = default;
};
struct Rebuilding {
    bool operator==(const Rebuilding&) const = default;
};
struct Checkpoints {
    std::vector<CheckpointRowDto> rows;
    bool operator==(const Checkpoints&) const = default;
};
struct Reverted {
    std::string id;
    bool operator==(const Reverted&) const = default;
};
struct ConnectAi {
    std::string url;
    std::string token;
    bool operator==(const ConnectAi&) const = default;
};
struct ConnectFailed {
    std::string reason;
    bool operator==(const ConnectFailed&) const = default;
};
struct Held {
    std::uint32_t version = 0;
    bool operator==(const Held&) const = default;
};
struct ImagesAdded {
    std::vector<std::string> paths;
    bool operator==(const ImagesAdded&) const = default;
};
struct ImageFailed {
    std::string reason;
    bool operator==(const ImageFailed&) const = default;
};
struct ScriptErrors {
    std::vector<std::string> lines;
    bool operator==(const ScriptErrors&) const = default;
};
struct PublishImpact {
    bool rpg = false;
    std::uint32_t save_version = 0;
    std::vector<std::string> lines;
    bool operator==(const PublishImpact&) const = default;
};
}  // namespace studio_answer

/// One answer or push to a studio editor.
using StudioAnswer =
    std::variant<studio_answer::Granted, studio_answer::Denied, studio_answer::Applied,
                 studio_answer::Rejected, studio_answer::Console, studio_answer::Save,
                 studio_answer::Agent, studio_answer::Published, studio_answer::PublishFailed,
                 studio_answer::Saved, studio_answer::NotSaved, studio_answer::Rebuilding,
                 studio_answer::Checkpoints, studio_answer::Reverted, studio_answer::ConnectAi,
                 studio_answer::ConnectFailed, studio_answer::Held, studio_answer::ImagesAdded,
                 studio_answer::ImageFailed, studio_answer::ScriptErrors,
                 studio_answer::PublishImpact>;

}  // namespace dravo::net
