#pragma once
// The test-control hub's shared record of who is connected: test tools by id, test clients by
// name with the requests relayed to them, and the operations that register, relay, settle and
// broadcast. The connection tasks that drive it are hub_task.h's.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dravo/dravo-testctl/messages.h"
#include "dravo/dravo-testctl/outbox.h"

namespace dravo::testctl {

/// A request relayed to a client and not yet settled.
struct PendingRequest {
    std::uint64_t request_id = 0;
    /// The request was a screenshot, not a command.
    bool wants_shot = false;
};

/// One connected test client.
struct ClientSlot {
    /// In relay order.
    std::vector<PendingRequest> pending;
    OutboxPtr outbox;
};

/// Who is connected; every operation runs with the owning `TestHub`'s lock held.
struct HubState {
    /// Names compared byte by byte.
    std::map<std::string, ClientSlot> clients;
    std::map<std::uint64_t, OutboxPtr> tools;
    std::uint64_t next_tool_id = 0;
    /// What the server said before tools could hear it (its load warnings): queued to every
    /// tool that registers, after the client list.
    std::vector<HubMessage> startup;

    /// Registers a tool and queues the client list, then the startup messages, on its outbox.
    std::uint64_t add_tool(OutboxPtr outbox);
    /// Registers a client and tells every tool; false (and the outbox dropped) for a taken name.
    bool add_client(const std::string& name, OutboxPtr outbox);
    /// Forgets a client: "client left" for each of its pending requests, then the client list.
    void remove_client(const std::string& name);
    /// Forgets a tool; nobody is told.
    void remove_tool(std::uint64_t tool_id);
    /// Settles the first pending request the report fits, then hands the report to every tool.
    void client_report(const std::string& name, std::uint64_t request_id,
                       const RequestState& state);
    /// Carries out one request of a tool.
    void dispatch_tool_request(std::uint64_t tool_id, const HubRequest& request);
    /// Encodes `message` once and queues it to every tool in ascending id order.
    void broadcast_locked(const HubMessage& message);
    /// `Clients` with every client name in byte order.
    HubMessage client_list_message() const;
};

/// The shared state behind its lock.
struct SharedHub {
    std::mutex mutex;
    HubState state;
};

/// The handle of a bound hub; copies share the state.
struct TestHub {
    /// The one request path the hub answers on: "/" and 32 lower-case hex digits.
    std::string path;
    std::shared_ptr<SharedHub> shared = std::make_shared<SharedHub>();

    /// Sends `message` to every tool; never waits.
    void broadcast(const HubMessage& message) const;
    /// Sends `message` to every tool and keeps it for the tools that register later.
    void broadcast_kept(const HubMessage& message) const;
};

/// A fresh hub path from 128 random bits.
std::string random_hub_path();

}  // namespace dravo::testctl
