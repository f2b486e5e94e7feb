/*
 * Turns test-control records into bytes and back. Each encoder runs its write functions over a
 * fresh buffer, and each decoder hands a matching read function to decode_whole, which alone
 * decides whether the result counts. A variant goes out as its index followed by the fields of the
 * chosen alternative, so the order of alternatives in the message types is part of the format and
 * must agree with the case numbers in the readers. Writers and readers therefore change in pairs,
 * field by field in the same order. The read functions do not stop at the first error: they mark
 * the reader as failed and return a placeholder, which decode_whole throws away.
 */
#include "dravo/dravo-testctl/codec.h"

#include "lib/binser/reader.h"
#include "lib/binser/writer.h"

namespace dravo::testctl {
namespace {

using binser::DecodeError;
using binser::Reader;
using binser::Writer;

// ---- writing ----

void write_target(Writer& w, const CommandTarget& target) {
    // The index is the tag that read_target switches on: entity 5 is written as the varints 0 and
    // 5, while a point is a 1 followed by three floats.
    w.varint(target.index());
    if (const auto* e = std::get_if<TargetEntity>(&target)) {
        w.varint(e->net_id);
    } else {
        const auto& p = std::get<TargetPoint>(target);
        w.f32(p.x);
        w.f32(p.y);
        w.f32(p.z);
    }
}

// The index here must match the cases 0 to 10 of read_command. Stop and Undo have no branch
// because their tag is the whole record. A new command with fields needs a branch of its own:
// without one it still compiles, but only its tag is written.
void write_command(Writer& w, const ClientCommand& command) {
    w.varint(command.index());
    std::visit(
        [&](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, cmd::LookAt>) {
                write_target(w, c.target);
            } else if constexpr (std::is_same_v<T, cmd::WalkTo>) {
                write_target(w, c.target);
                w.f32(c.within);
                w.boolean(c.jump);
            } else if constexpr (std::is_same_v<T, cmd::Press>) {
                // The button goes out as its enum number, and read_command accepts 0 to 2, so a
                // fourth button needs that limit raised too.
                w.varint(static_cast<std::uint8_t>(c.button));
            } else if constexpr (std::is_same_v<T, cmd::Say> || std::is_same_v<T, cmd::Select> ||
                                 std::is_same_v<T, cmd::Key>) {
                w.string(c.text);
            } else if constexpr (std::is_same_v<T, cmd::Edit>) {
                w.string(c.op_json);
            } else if constexpr (std::is_same_v<T, cmd::Agent>) {
                w.string(c.request_json);
            } else if constexpr (std::is_same_v<T, cmd::Advanced>) {
                w.boolean(c.on);
            }
        },
        command);
}

// Used for a client's own report and for the hub's report to the tool, so a change here alters
// both messages. Started and Done are a bare tag.
void write_state(Writer& w, const RequestState& state) {
    w.varint(state.index());
    if (const auto* f = std::get_if<state::Failed>(&state)) {
        w.string(f->reason);
    } else if (const auto* s = std::get_if<state::Screenshot>(&state)) {
        w.string(s->label);
        w.bytes(s->png);
    } else if (const auto* l = std::get_if<state::Log>(&state)) {
        w.string(l->text);
    }
}

// Writes the tag and then the value, calling itself for the items of a list. Nesting is not
// limited here; read_field is what enforces max_field_depth.
void write_field(Writer& w, const FieldValue& field) {
    w.varint(field.value.index());
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                w.boolean(v);
            } else if constexpr (std::is_same_v<T, double>) {
                w.f64(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                w.string(v);
            } else if constexpr (std::is_same_v<T, Vec3Value>) {
                w.f32(v.x);
                w.f32(v.y);
                w.f32(v.z);
            } else if constexpr (std::is_same_v<T, std::optional<std::uint32_t>>) {
                // An absent id is the option byte alone; a present one is the byte and then the
                // number, so id 0 stays distinct from no id.
                w.option_tag(v.has_value());
                if (v) w.varint(*v);
            } else {
                // The last branch takes whatever type is left, which is the list. A new
                // alternative in FieldValue has to get its own branch before this one.
                w.varint(v.size());
                for (const FieldValue& item : v) write_field(w, item);
            }
        },
        field.value);
}

void write_entity(Writer& w, const EntityView& e) {
    w.varint(e.net_id);
    w.option_tag(e.scene_id.has_value());
    if (e.scene_id) w.string(*e.scene_id);
    w.option_tag(e.name.has_value());
    if (e.name) w.string(*e.name);
    w.f32(e.x);
    w.f32(e.y);
    w.f32(e.z);
    w.varint(e.components.size());
    for (const ComponentView& c : e.components) {
        w.string(c.name);
        w.varint(c.fields.size());
        for (const auto& [name, value] : c.fields) {
            w.string(name);
            write_field(w, value);
        }
    }
}

// Hello has no fields, so only its tag 0 goes out.
void write_request(Writer& w, const HubRequest& request) {
    w.varint(request.index());
    if (const auto* c = std::get_if<req::Command>(&request)) {
        w.string(c->client);
        w.varint(c->request_id);
        write_command(w, c->command);
    } else if (const auto* s = std::get_if<req::Screenshot>(&request)) {
        w.string(s->client);
        w.varint(s->request_id);
        w.string(s->label);
    }
}

void write_update(Writer& w, const ClientUpdate& update) {
    w.varint(update.index());
    if (const auto* h = std::get_if<update::Hello>(&update)) {
        w.string(h->name);
    } else {
        const auto& r = std::get<update::Report>(update);
        w.varint(r.request_id);
        write_state(w, r.state);
    }
}

// Runs `fn` on a writer that appends to a local buffer, then returns that buffer. The writer
// refers to the buffer, so it must not be kept beyond the call.
template <class Fn>
Bytes encoded(Fn&& fn) {
    Bytes out;
    Writer w(out);
    fn(w);
    return out;
}

// ---- reading ----

CommandTarget read_target(Reader& r) {
    // An unknown tag fails the reader and still returns a value, since the function has to return
    // something. The caller reads on regardless, and decode_whole drops the whole message at the
    // end.
    switch (r.variant()) {
        case 0:
            return TargetEntity{r.u32()};
        case 1: {
            TargetPoint p;
            p.x = r.f32();
            p.y = r.f32();
            p.z = r.f32();
            return p;
        }
        default:
            r.fail(DecodeError::invalid_value);
            return TargetEntity{};
    }
}

// The case numbers are the indexes that write_command sends. Inserting a command in the middle of
// the variant shifts all later numbers and breaks peers built with the old order.
ClientCommand read_command(Reader& r) {
    switch (r.variant()) {
        case 0:
            return cmd::LookAt{read_target(r)};
        case 1: {
            cmd::WalkTo walk;
            walk.target = read_target(r);
            walk.within = r.f32();
            walk.jump = r.boolean();
            return walk;
        }
        case 2: {
            const std::uint32_t button = r.variant();
            if (button > 2) r.fail(DecodeError::invalid_value);
            // A bad number is replaced by 0 before the cast, so no value outside the enum arises.
            // Button 7, for instance, fails the reader and yields button 0 in a message that is
            // then dropped.
            return cmd::Press{static_cast<PressButton>(button > 2 ? 0 : button)};
        }
        case 3:
            return cmd::Stop{};
        case 4:
            return cmd::Say{r.string()};
        case 5:
            return cmd::Edit{r.string()};
        case 6:
            return cmd::Undo{};
        case 7:
            return cmd::Select{r.string()};
        case 8:
            return cmd::Agent{r.string()};
        case 9:
            return cmd::Key{r.string()};
        case 10:
            return cmd::Advanced{r.boolean()};
        default:
            r.fail(DecodeError::invalid_value);
            return cmd::Stop{};
    }
}

// Mirrors write_state, with tags 0 to 4 for Started, Done, Failed, Screenshot and Log.
RequestState read_state(Reader& r) {
    switch (r.variant()) {
        case 0:
            return state::Started{};
        case 1:
            return state::Done{};
        case 2:
            return state::Failed{r.string()};
        case 3: {
            state::Screenshot shot;
            shot.label = r.string();
            shot.png = r.bytes();
            return shot;
        }
        case 4:
            return state::Log{r.string()};
        default:
            r.fail(DecodeError::invalid_value);
            return state::Started{};
    }
}

// `depth` is the level a list would have if this value is one; read_entity starts each field at 1.
// Only lists are checked against it, so plain values are accepted at any level reached.
FieldValue read_field(Reader& r, int depth) {
    FieldValue out;
    switch (r.variant()) {
        case 0:
            out.value = r.boolean();
            break;
        case 1:
            out.value = r.f64();
            break;
        case 2:
            out.value = r.string();
            break;
        case 3: {
            Vec3Value v;
            v.x = r.f32();
            v.y = r.f32();
            v.z = r.f32();
            out.value = v;
            break;
        }
        case 4: {
            std::optional<std::uint32_t> id;
            if (r.option_tag()) id = r.u32();
            out.value = id;
            break;
        }
        case 5:
            // With a limit of 64, a list at level 64 is still read and its items get depth 65,
            // where a number passes but a further list fails. This bounds the recursion, whatever
            // nesting the bytes claim.
            if (depth > max_field_depth) {
                r.fail(DecodeError::invalid_value);
                break;
            }
            out.value = binser::read_list<FieldValue>(
                r, [depth](Reader& inner) { return read_field(inner, depth + 1); });
            break;
        default:
            r.fail(DecodeError::invalid_value);
            break;
    }
    return out;
}

// Keeps an absent text apart from an empty one: the first is only the option byte, the second is
// the byte and a zero length.
std::optional<std::string> read_optional_text(Reader& r) {
    if (!r.option_tag()) return std::nullopt;
    return r.string();
}

// Reads the fields in the order write_entity puts them: ids and name, position, then components,
// each with its list of named fields.
EntityView read_entity(Reader& r) {
    EntityView e;
    e.net_id = r.u32();
    e.scene_id = read_optional_text(r);
    e.name = read_optional_text(r);
    e.x = r.f32();
    e.y = r.f32();
    e.z = r.f32();
    e.components = binser::read_list<ComponentView>(r, [](Reader& cr) {
        ComponentView c;
        c.name = cr.string();
        c.fields = binser::read_list<std::pair<std::string, FieldValue>>(cr, [](Reader& fr) {
            std::string name = fr.string();
            return std::pair{std::move(name), read_field(fr, 1)};
        });
        return c;
    });
    return e;
}

// Tags are 0 for Hello, 1 for Command and 2 for Screenshot. A client order has no Hello, so the
// same two kinds are 0 and 1 in read_order.
HubRequest read_request(Reader& r) {
    switch (r.variant()) {
        case 0:
            return req::Hello{};
        case 1: {
            req::Command c;
            c.client = r.string();
            c.request_id = r.u64();
            c.command = read_command(r);
            return c;
        }
        case 2: {
            req::Screenshot s;
            s.client = r.string();
            s.request_id = r.u64();
            s.label = r.string();
            return s;
        }
        default:
            r.fail(DecodeError::invalid_value);
            return req::Hello{};
    }
}

ClientUpdate read_update(Reader& r) {
    switch (r.variant()) {
        case 0:
            return update::Hello{r.string()};
        case 1: {
            update::Report report;
            report.request_id = r.u64();
            report.state = read_state(r);
            return report;
        }
        default:
            r.fail(DecodeError::invalid_value);
            return update::Hello{};
    }
}

// The matching writer is the visit inside encode_hub_message, not a separate write function, so a
// new message kind is added there and here.
HubMessage read_message(Reader& r) {
    switch (r.variant()) {
        case 0: {
            hub::View view;
            view.tick = r.u32();
            view.entities = binser::read_list<EntityView>(r, read_entity);
            return view;
        }
        case 1: {
            hub::ServerEvent event;
            event.tick = r.u32();
            event.text = r.string();
            return event;
        }
        case 2: {
            hub::Report report;
            report.client = r.string();
            report.request_id = r.u64();
            report.state = read_state(r);
            return report;
        }
        case 3:
            return hub::Clients{
                binser::read_list<std::string>(r, [](Reader& nr) { return nr.string(); })};
        default:
            r.fail(DecodeError::invalid_value);
            return hub::Clients{};
    }
}

ClientOrder read_order(Reader& r) {
    switch (r.variant()) {
        case 0: {
            order::Command c;
            c.request_id = r.u64();
            c.command = read_command(r);
            return c;
        }
        case 1: {
            order::Screenshot s;
            s.request_id = r.u64();
            s.label = r.string();
            return s;
        }
        default:
            r.fail(DecodeError::invalid_value);
            return order::Screenshot{};
    }
}

// The outer tag tells who is calling: 0 is followed by a client's update, 1 by a tool's request.
// The inner record then starts with a tag of its own.
HubGreeting read_greeting(Reader& r) {
    switch (r.variant()) {
        case 0:
            return HubGreeting{read_update(r)};
        case 1:
            return HubGreeting{read_request(r)};
        default:
            r.fail(DecodeError::invalid_value);
            return HubGreeting{};
    }
}

// The whole message must be one record within the size limit.
template <class ReadFn>
auto decode_whole(std::span<const std::uint8_t> bytes, ReadFn&& read)
    -> std::optional<decltype(read(std::declval<Reader&>()))> {
    // The size is checked before anything is parsed, so an oversized message costs no decoding
    // work.
    if (bytes.size() > max_message_bytes) return std::nullopt;
    Reader r(bytes);
    auto value = read(r);
    // Leftover bytes are refused as well as failed reads. The single byte 0 decodes as a Hello
    // request, but 0 0 leaves one byte over and gives nothing.
    if (!r.ok() || r.remaining() != 0) return std::nullopt;
    return value;
}

}  // namespace

// Writes two tags in a row, the greeting's and then the inner record's: a tool's Hello becomes 1
// 0.
Bytes encode_hub_greeting(const HubGreeting& greeting) {
    return encoded([&](Writer& w) {
        w.varint(greeting.as.index());
        if (const auto* update = std::get_if<ClientUpdate>(&greeting.as)) {
            write_update(w, *update);
        } else {
            write_request(w, std::get<HubRequest>(greeting.as));
        }
    });
}

Bytes encode_first_request(const HubRequest& request) {
    return encode_hub_greeting(HubGreeting{request});
}

// Has no greeting tag, so a Hello is just 0 here. Bytes from this function go with
// decode_hub_request, and those from encode_first_request with decode_hub_greeting.
Bytes encode_hub_request(const HubRequest& request) {
    return encoded([&](Writer& w) { write_request(w, request); });
}

Bytes encode_hub_message(const HubMessage& message) {
    return encoded([&](Writer& w) {
        w.varint(message.index());
        std::visit(
            [&](const auto& m) {
                using T = std::decay_t<decltype(m)>;
                if constexpr (std::is_same_v<T, hub::View>) {
                    w.varint(m.tick);
                    w.varint(m.entities.size());
                    for (const EntityView& e : m.entities) write_entity(w, e);
                } else if constexpr (std::is_same_v<T, hub::ServerEvent>) {
                    w.varint(m.tick);
                    w.string(m.text);
                } else if constexpr (std::is_same_v<T, hub::Report>) {
                    w.string(m.client);
                    w.varint(m.request_id);
                    write_state(w, m.state);
                } else {
                    // The last branch stands for Clients: a count and then the names, as read_list
                    // expects them.
                    w.varint(m.names.size());
                    for (const std::string& name : m.names) w.string(name);
                }
            },
            message);
    });
}

// Carries no client name, unlike a hub request; the request id is what ties a later report to the
// order.
Bytes encode_client_order(const ClientOrder& order) {
    return encoded([&](Writer& w) {
        w.varint(order.index());
        if (const auto* c = std::get_if<order::Command>(&order)) {
            w.varint(c->request_id);
            write_command(w, c->command);
        } else {
            const auto& s = std::get<order::Screenshot>(order);
            w.varint(s.request_id);
            w.string(s.label);
        }
    });
}

Bytes encode_client_update(const ClientUpdate& update) {
    return encoded([&](Writer& w) { write_update(w, update); });
}

std::optional<HubGreeting> decode_hub_greeting(std::span<const std::uint8_t> bytes) {
    return decode_whole(bytes, read_greeting);
}
std::optional<HubRequest> decode_hub_request(std::span<const std::uint8_t> bytes) {
    return decode_whole(bytes, read_request);
}
std::optional<HubMessage> decode_hub_message(std::span<const std::uint8_t> bytes) {
    return decode_whole(bytes, read_message);
}
std::optional<ClientOrder> decode_client_order(std::span<const std::uint8_t> bytes) {
    return decode_whole(bytes, read_order);
}
std::optional<ClientUpdate> decode_client_update(std::span<const std::uint8_t> bytes) {
    return decode_whole(bytes, read_update);
}

}  // namespace dravo::testctl
