#pragma once
// The test-control protocol's records: what the test tool asks of the hub, what the hub relays
// to a test client and what comes back, and the world views and server lines the hub pushes to
// every tool. Variants are in tag order; the bytes are codec.h's.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace dravo::testctl {

/// The largest protocol message, and the largest WebSocket message or frame (bytes).
inline constexpr std::size_t max_message_bytes = 9437184;

/// Where a command points: an entity by net id, or a point (m).
struct TargetEntity {
    std::uint32_t net_id = 0;
    bool operator==(const TargetEntity&) const = default;
};
struct TargetPoint {
    float x = 0, y = 0, z = 0;
    bool operator==(const TargetPoint&) const = default;
};
/// Tags: Entity 0, Point 1.
using CommandTarget = std::variant<TargetEntity, TargetPoint>;

/// A button a test client presses.
enum class PressButton : std::uint8_t { Primary = 0, Interact = 1, Jump = 2 };

namespace cmd {
struct LookAt {
    CommandTarget target;
    bool operator==(const LookAt&) const = default;
};
struct WalkTo {
    CommandTarget target;
    float within = 0;  ///< m
    bool jump = false;
    bool operator==(const WalkTo&) const = default;
};
struct Press {
    PressButton button = PressButton::Primary;
    bool operator==(const Press&) const = default;
};
struct Stop {
    bool operator==(const Stop&) const = default;
};
struct Say {
    std::string text;
    bool operator==(const Say&) const = default;
};
/// The JSON text of one studio edit operation.
struct Edit {
    std::string op_json;
    bool operator==(const Edit&) const = default;
};
struct Undo {
    bool operator==(const Undo&) const = default;
};
struct Select {
    std::string text;
    bool operator==(const Select&) const = default;
};
/// The JSON text of one agent request.
struct Agent {
    std::string request_json;
    bool operator==(const Agent&) const = default;
};
struct Key {
    std::string text;
    bool operator==(const Key&) const = default;
};
struct Advanced {
    bool on = false;
    bool operator==(const Advanced&) const = default;
};
}  // namespace cmd

/// What a test client is asked to do; tags 0 LookAt to 10 Advanced.
using ClientCommand =
    std::variant<cmd::LookAt, cmd::WalkTo, cmd::Press, cmd::Stop, cmd::Say, cmd::Edit, cmd::Undo,
                 cmd::Select, cmd::Agent, cmd::Key, cmd::Advanced>;

namespace state {
struct Started {
    bool operator==(const Started&) const = default;
};
struct Done {
    bool operator==(const Done&) const = default;
};
struct Failed {
    std::string reason;
    bool operator==(const Failed&) const = default;
};
struct Screenshot {
    std::string label;
    std::vector<std::uint8_t> png;
    bool operator==(const Screenshot&) const = default;
};
struct Log {
    std::string text;
    bool operator==(const Log&) const = default;
};
}  // namespace state

/// The state of one relayed request; tags 0 Started to 4 Log.
using RequestState =
    std::variant<state::Started, state::Done, state::Failed, state::Screenshot, state::Log>;

namespace req {
struct Hello {
    bool operator==(const Hello&) const = default;
};
struct Command {
    std::string client;
    std::uint64_t request_id = 0;
    ClientCommand command;
    bool operator==(const Command&) const = default;
};
struct Screenshot {
    std::string client;
    std::uint64_t request_id = 0;
    std::string label;
    bool operator==(const Screenshot&) const = default;
};
}  // namespace req

/// Test tool to hub; tags 0 Hello, 1 Command, 2 Screenshot.
using HubRequest = std::variant<req::Hello, req::Command, req::Screenshot>;

namespace order {
struct Command {
    std::uint64_t request_id = 0;
    ClientCommand command;
    bool operator==(const Command&) const = default;
};
struct Screenshot {
    std::uint64_t request_id = 0;
    std::string label;
    bool operator==(const Screenshot&) const = default;
};
}  // namespace order

/// Hub to test client; tags 0 Command, 1 Screenshot.
using ClientOrder = std::variant<order::Command, order::Screenshot>;

namespace update {
struct Hello {
    std::string name;
    bool operator==(const Hello&) const = default;
};
struct Report {
    std::uint64_t request_id = 0;
    RequestState state;
    bool operator==(const Report&) const = default;
};
}  // namespace update

/// Test client to hub; tags 0 Hello, 1 Report.
using ClientUpdate = std::variant<update::Hello, update::Report>;

/// The first message of every connection: tags 0 AsClient, 1 AsTool.
struct HubGreeting {
    std::variant<ClientUpdate, HubRequest> as;
    bool operator==(const HubGreeting&) const = default;
};

struct FieldValue;
/// A list of field values.
using FieldValueList = std::vector<FieldValue>;
/// Three floats of a vector field.
struct Vec3Value {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3Value&) const = default;
};

/// One component field as the tools see it; tags 0 Bool, 1 Number, 2 Str, 3 Vec3, 4 Entity
/// (a net id, none for no entity), 5 List.
struct FieldValue {
    std::variant<bool, double, std::string, Vec3Value, std::optional<std::uint32_t>, FieldValueList>
        value;
    bool operator==(const FieldValue&) const = default;
};

/// One replicated component of an entity with its named fields.
struct ComponentView {
    std::string name;
    std::vector<std::pair<std::string, FieldValue>> fields;
    bool operator==(const ComponentView&) const = default;
};

/// One entity of a world view.
struct EntityView {
    std::uint32_t net_id = 0;
    std::optional<std::string> scene_id;
    std::optional<std::string> name;
    float x = 0, y = 0, z = 0;
    std::vector<ComponentView> components;
    bool operator==(const EntityView&) const = default;
};

namespace hub {
struct View {
    std::uint32_t tick = 0;
    std::vector<EntityView> entities;
    bool operator==(const View&) const = default;
};
struct ServerEvent {
    std::uint32_t tick = 0;
    std::string text;
    bool operator==(const ServerEvent&) const = default;
};
struct Report {
    std::string client;
    std::uint64_t request_id = 0;
    RequestState state;
    bool operator==(const Report&) const = default;
};
struct Clients {
    std::vector<std::string> names;
    bool operator==(const Clients&) const = default;
};
}  // namespace hub

/// Hub to test tool; tags 0 View, 1 ServerEvent, 2 Report, 3 Clients.
using HubMessage = std::variant<hub::View, hub::ServerEvent, hub::Report, hub::Clients>;

/// The reasons the hub itself writes into a Failed state.
inline constexpr std::string_view reason_no_such_client = "no such client";
inline constexpr std::string_view reason_client_left = "client left";

}  // namespace dravo::testctl
