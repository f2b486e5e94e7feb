#pragma once
// One request to the AI agent, as an editor or the test tool sends it, and its JSON text.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace dravo::agent {

/// A thing a chat message refers to.
namespace about {
struct Entity {
    std::string id;
    std::string name;
};
struct Error {
    std::string text;
};
struct Image {
    std::string path;
    std::uint32_t width = 0;   ///< pixels
    std::uint32_t height = 0;  ///< pixels
};
}  // namespace about
using AboutWire = std::variant<about::Entity, about::Error, about::Image>;

namespace request {
/// A chat message with the things it refers to.
struct Say {
    std::string text;
    std::vector<AboutWire> about;
};
/// The description of a new game.
struct NewGame {
    std::string text;
};
/// Approval of the proposed plan, with optional changes to it.
struct Approve {
    std::optional<std::string> edits;
};
/// Stop what the agent is doing.
struct Cancel {};
}  // namespace request

/// An agent request; variants in tag order: say, new_game, approve, cancel.
using Request = std::variant<request::Say, request::NewGame, request::Approve, request::Cancel>;

/// The compact JSON text: {"say":{"text":…,"about":[…]}}, {"new_game":{"text":…}},
/// {"approve":{"edits":…}} or "cancel".
std::string agent_request_json(const Request& request);

}  // namespace dravo::agent
