/*
 * Keeps the hub's register of tools and clients and relays between them: a tool's request goes to
 * the named client's outbox, and a client's report goes to every tool. A relayed request stays in
 * the client's pending list until a report settles it or the client leaves, which reports it as
 * failed. The HubState methods take no lock themselves; TestHub's two broadcasts take it, and
 * other callers must already hold it.
 */
#include "dravo/dravo-testctl/hub.h"

#include <fmt/format.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "dravo/dravo-testctl/codec.h"
#include "lib/base/hex.h"

namespace dravo::testctl {
namespace {

// The bytes sit behind a shared pointer, so a broadcast to three tools queues one buffer three
// times. The flag tells views from other messages.
OutboxEntry entry_of(const HubMessage& message) {
    return OutboxEntry{std::make_shared<const Bytes>(encode_hub_message(message)),
                       std::holds_alternative<hub::View>(message)};
}

// Whether a report of `state` settles a pending request of the kind `wants_shot`.
bool settles(const RequestState& state, bool wants_shot) {
    // Failed ends either kind, Done just a command, and Screenshot or Log just a screenshot
    // request; any other state leaves the request pending.
    if (std::holds_alternative<state::Failed>(state)) return true;
    if (std::holds_alternative<state::Done>(state)) return !wants_shot;
    if (std::holds_alternative<state::Screenshot>(state) ||
        std::holds_alternative<state::Log>(state)) {
        return wants_shot;
    }
    return false;
}

}  // namespace

std::uint64_t HubState::add_tool(OutboxPtr outbox) {
    const std::uint64_t id = next_tool_id++;
    outbox->push(entry_of(client_list_message()));
    for (const HubMessage& message : startup) outbox->push(entry_of(message));
    tools.emplace(id, std::move(outbox));
    return id;
}

bool HubState::add_client(const std::string& name, OutboxPtr outbox) {
    if (clients.contains(name)) return false;
    clients.emplace(name, ClientSlot{{}, std::move(outbox)});
    // The slot is in the map before the list is built, so the list includes the new name.
    broadcast_locked(client_list_message());
    return true;
}

void HubState::remove_client(const std::string& name) {
    const auto it = clients.find(name);
    if (it == clients.end()) return;
    // The pending list is moved out because the erase destroys the slot. The reports go out after
    // the erase, so `name` must not be a reference to the map's own key.
    const std::vector<PendingRequest> pending = std::move(it->second.pending);
    it->second.outbox->close();
    clients.erase(it);
    for (const PendingRequest& request : pending) {
        broadcast_locked(
            hub::Report{name, request.request_id, state::Failed{std::string(reason_client_left)}});
    }
    broadcast_locked(client_list_message());
}

void HubState::remove_tool(std::uint64_t tool_id) {
    const auto it = tools.find(tool_id);
    if (it == tools.end()) return;
    it->second->close();
    tools.erase(it);
}

void HubState::client_report(const std::string& name, std::uint64_t request_id,
                             const RequestState& state) {
    if (const auto it = clients.find(name); it != clients.end()) {
        auto& pending = it->second.pending;
        // Ids are taken from the requests as they are, so two tools may use the same one. With a
        // command 7 and a screenshot 7 pending, Done for 7 erases the command and leaves the
        // screenshot. A report that matches nothing is still broadcast.
        const auto match = std::find_if(pending.begin(), pending.end(), [&](const auto& p) {
            return p.request_id == request_id && settles(state, p.wants_shot);
        });
        if (match != pending.end()) pending.erase(match);
    }
    broadcast_locked(hub::Report{name, request_id, state});
}

void HubState::dispatch_tool_request(std::uint64_t tool_id, const HubRequest& request) {
    const auto tool = tools.find(tool_id);
    const auto to_tool = [&](const HubMessage& message) {
        if (tool != tools.end()) tool->second->push(entry_of(message));
    };
    if (std::holds_alternative<req::Hello>(request)) {
        to_tool(client_list_message());
        return;
    }
    const bool wants_shot = std::holds_alternative<req::Screenshot>(request);
    // Past the Hello case the request must be a Screenshot or a Command; with any further kind
    // std::get would throw here.
    const std::string& name = wants_shot ? std::get<req::Screenshot>(request).client
                                         : std::get<req::Command>(request).client;
    const std::uint64_t id = wants_shot ? std::get<req::Screenshot>(request).request_id
                                        : std::get<req::Command>(request).request_id;
    const auto client = clients.find(name);
    if (client == clients.end()) {
        to_tool(hub::Report{name, id, state::Failed{std::string(reason_no_such_client)}});
        return;
    }
    client->second.pending.push_back(PendingRequest{id, wants_shot});
    const ClientOrder order =
        wants_shot ? ClientOrder{order::Screenshot{id, std::get<req::Screenshot>(request).label}}
                   : ClientOrder{order::Command{id, std::get<req::Command>(request).command}};
    client->second.outbox->push(
        OutboxEntry{std::make_shared<const Bytes>(encode_client_order(order)), false});
}

void HubState::broadcast_locked(const HubMessage& message) {
    const OutboxEntry entry = entry_of(message);
    for (auto& [id, outbox] : tools) outbox->push(entry);
}

HubMessage HubState::client_list_message() const {
    hub::Clients list;
    for (const auto& [name, slot] : clients) list.names.push_back(name);
    return list;
}

void TestHub::broadcast(const HubMessage& message) const {
    std::lock_guard lock(shared->mutex);
    shared->state.broadcast_locked(message);
}

// Storing and sending under one lock gives each tool the message once: a tool registering at the
// same moment gets it either from `startup` or from the broadcast.
void TestHub::broadcast_kept(const HubMessage& message) const {
    std::lock_guard lock(shared->mutex);
    shared->state.startup.push_back(message);
    shared->state.broadcast_locked(message);
}

std::string random_hub_path() {
    std::array<std::uint8_t, 16> bits{};
    // Without randomness the hub would answer on a guessable path: stopping is the safe end.
    if (RAND_bytes(bits.data(), static_cast<int>(bits.size())) != 1) std::abort();
    return fmt::format("/{}", base::hex_string(bits));
}

}  // namespace dravo::testctl
