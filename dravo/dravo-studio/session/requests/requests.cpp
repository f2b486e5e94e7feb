/*
 * Routes a studio request to the code that answers it. `Hello` comes first because it is what
 * makes a connection an editor; after it a connection must be an editor, while a caller without a
 * key passes. Edits, undo and redo go on to the commit code, `Reset` only asks for a restart, and
 * the remaining kinds get fixed answers. The worker's entry point handles its own `Hello` and
 * otherwise uses the same routing without a key.
 */
#include "dravo/dravo-studio/session/requests/requests.h"

#include "dravo/dravo-studio/doc/op_json.h"
#include "dravo/dravo-studio/layouts/layout_request.h"
#include "dravo/dravo-studio/layouts/placement.h"
#include "dravo/dravo-studio/session/requests/commit.h"

namespace dravo::studio {
namespace {

namespace request = net::studio_request;
namespace answer = net::studio_answer;

// Equal texts in a time that depends on the token's length only.
bool same_token(std::string_view given, std::string_view token) {
    // The length has to count on its own: for token "ab" and given "abc" the loop sees only two
    // equal pairs, and this 1 alone makes the result false.
    unsigned char differ = given.size() != token.size() ? 1 : 0;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char other = i < given.size() ? given[i] : '\0';
        // Differences are gathered with OR instead of returning at the first one, so the running
        // time doesn't tell how many leading characters matched. A short `given` is padded with
        // zero characters.
        differ |= static_cast<unsigned char>(token[i] ^ other);
    }
    return differ == 0;
}

StudioUpdate answer_only(net::StudioAnswer reply) {
    return StudioUpdate{{}, std::move(reply), false};
}

StudioUpdate hello(StudioSession& session, std::optional<net::ConnId> key,
                   const request::Hello& hello) {
    if (!same_token(hello.token, session.token)) {
        // The first wrong token creates the entry at 0 and raises it to 1. A right token later
        // doesn't reset the count; `remove_editor` does.
        if (key) ++session.wrong_tokens[*key];
        return answer_only(answer::Denied{"wrong studio token"});
    }
    // A repeated `Hello` adds no second entry but is granted again, which gives the editor the
    // current document and version.
    if (key && !is_editor(session, *key)) session.editors.push_back(*key);
    return answer_only(granted(session));
}

StudioUpdate op_request(StudioSession& session, const request::Op& request,
                        morva::world::World& world, Instant now) {
    auto op = op_from_json(request.op);
    if (op) return apply_op_request(session, request.seq, *op, world, now);
    // Layout requests arrive in the same `Op` message but are no document op, so they are tried
    // once `op_from_json` has failed. If the text is neither, the editor gets the op parser's
    // error.
    if (!is_layout_request(request.op)) return rejected(request.seq, "bad op: " + op.error());
    auto layout = read_layout_request(request.op);
    if (!layout) return rejected(request.seq, "bad place_stock_layout: " + layout.error());
    return place_stock_layout(session, request.seq, *layout, now);
}

// The kinds the room serves itself, as the session answers them for the worker.
std::optional<net::StudioAnswer> room_kind_refusal(const net::StudioRequest& request) {
    if (std::holds_alternative<request::Agent>(request)) {
        return answer::Console{{"studio: no AI agent on this server"}};
    }
    if (std::holds_alternative<request::Publish>(request)) {
        return answer::PublishFailed{{"only a hosted studio publishes"}};
    }
    if (std::holds_alternative<request::Revert>(request)) {
        return answer::Console{{"studio: this server keeps no checkpoints"}};
    }
    if (std::holds_alternative<request::ConnectAi>(request) ||
        std::holds_alternative<request::DisconnectAi>(request)) {
        return answer::ConnectFailed{"only a hosted studio connects your own AI"};
    }
    if (std::holds_alternative<request::RefreshImages>(request) ||
        std::holds_alternative<request::RenameImage>(request) ||
        std::holds_alternative<request::RemoveImage>(request)) {
        return answer::ImageFailed{"this server doesn't keep images"};
    }
    if (std::holds_alternative<request::ScriptErrors>(request)) return answer::ScriptErrors{};
    if (std::holds_alternative<request::PublishImpact>(request)) return answer::PublishImpact{};
    if (std::holds_alternative<request::TestBattle>(request)) {
        return answer::Console{{"studio: only a game server starts battles"}};
    }
    // Reached by the kinds that `handle_studio_request` answers before it calls this function.
    return std::nullopt;
}

}  // namespace

std::uint32_t request_seq(const net::StudioRequest& request) {
    if (const auto* op = std::get_if<request::Op>(&request)) return op->seq;
    if (const auto* undo = std::get_if<request::Undo>(&request)) return undo->seq;
    if (const auto* redo = std::get_if<request::Redo>(&request)) return redo->seq;
    // 0 stands for a kind without a sequence number; the "not the editor" refusal then carries it.
    return 0;
}

bool too_many_wrong_tokens(const StudioSession& session, net::ConnId key) {
    const auto found = session.wrong_tokens.find(key);
    // Looks the key up with `find`, so asking adds no entry. With a limit of 5 the fifth wrong
    // token makes this true.
    return found != session.wrong_tokens.end() && found->second >= wrong_token_limit;
}

StudioUpdate handle_studio_request(StudioSession& session, std::optional<net::ConnId> key,
                                   const net::StudioRequest& request, morva::world::World& world,
                                   Instant now) {
    if (const auto* h = std::get_if<request::Hello>(&request)) return hello(session, key, *h);
    // Without a key the check is skipped, which is how the worker's requests get through.
    if (key && !is_editor(session, *key)) return rejected(request_seq(request), "not the editor");
    if (const auto* op = std::get_if<request::Op>(&request))
        return op_request(session, *op, world, now);
    if (const auto* undo = std::get_if<request::Undo>(&request)) {
        return undo_or_redo(session, undo->seq, true, world, now);
    }
    if (const auto* redo = std::get_if<request::Redo>(&request)) {
        return undo_or_redo(session, redo->seq, false, world, now);
    }
    if (std::holds_alternative<request::Reset>(request)) {
        // Leaves document, history and version alone; the restart flag does the work.
        return StudioUpdate{{"studio: reset"}, answer::Console{{"studio: reset"}}, true};
    }
    // The dereference needs a value: a new request kind must get a branch above or an answer in
    // `room_kind_refusal`.
    return answer_only(*room_kind_refusal(request));
}

StudioUpdate handle_worker_request(StudioSession& session, const net::StudioRequest& request,
                                   morva::world::World& world, Instant now) {
    // Answered here because `handle_studio_request` would compare the token even for a caller
    // without a key.
    if (std::holds_alternative<request::Hello>(request)) return answer_only(granted(session));
    return handle_studio_request(session, std::nullopt, request, world, now);
}

}  // namespace dravo::studio
