/*
 * Turns a request variant into compact JSON text, one branch per alternative, with the last
 * alternative taken by the final else. Objects are ordered, so keys appear in the order they are
 * assigned.
 */
#include "dravo/dravo-agent/agent_request.h"

#include <nlohmann/json.hpp>

namespace dravo::agent {
namespace {

using nlohmann::ordered_json;

ordered_json about_json(const AboutWire& about) {
    ordered_json out;
    if (const auto* e = std::get_if<about::Entity>(&about)) {
        out["kind"] = "entity";
        out["id"] = e->id;
        out["name"] = e->name;
    } else if (const auto* err = std::get_if<about::Error>(&about)) {
        out["kind"] = "error";
        out["text"] = err->text;
    } else {
        const auto& image = std::get<about::Image>(about);
        out["kind"] = "image";
        out["path"] = image.path;
        out["width"] = image.width;
        out["height"] = image.height;
    }
    return out;
}

}  // namespace

std::string agent_request_json(const Request& request) {
    ordered_json out;
    if (const auto* say = std::get_if<request::Say>(&request)) {
        ordered_json body;
        body["text"] = say->text;
        // Set before the loop so that a message with no references still sends "about":[]; a value
        // never pushed to would be written as null.
        body["about"] = ordered_json::array();
        for (const AboutWire& about : say->about) body["about"].push_back(about_json(about));
        out["say"] = std::move(body);
    } else if (const auto* game = std::get_if<request::NewGame>(&request)) {
        out["new_game"] = ordered_json{{"text", game->text}};
    } else if (const auto* approve = std::get_if<request::Approve>(&request)) {
        ordered_json body;
        // Absent edits are sent as null, which stays distinct from an empty string.
        body["edits"] = approve->edits ? ordered_json(*approve->edits) : ordered_json(nullptr);
        out["approve"] = std::move(body);
    } else {
        out = "cancel";
    }
    // With the replace handler, invalid UTF-8 becomes U+FFFD; the default handler would throw.
    return out.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace dravo::agent
