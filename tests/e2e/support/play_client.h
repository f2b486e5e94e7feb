#pragma once
// A player of the starters' end-to-end tests (header only): one joined game client that sends
// its input either once per server update or every 50 ms (as a throttled browser tab does),
// follows every entity it is sent, keeps the UI messages and remote events in arrival order,
// and steers its character to points. Every wait is bounded by a count of reads.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/base/function_ref.h"
#include "tests/e2e/support/entity_view.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/running.h"

namespace e2e {

/// How often a test player sends its input.
enum class Pace { tick, every_50ms };

struct PlayClient {
    std::unique_ptr<GameClient> client;
    std::uint32_t entity = 0;
    Pace pace = Pace::tick;
    /// Read now and then so that a chatty server never blocks on its full output pipe.
    Running* dev = nullptr;
    /// Other players kept connected while this one plays: each sends a still input and takes
    /// what has come for it at every exchange of this one.
    std::vector<PlayClient*> company;
    std::map<std::uint32_t, EntityView> entities;
    std::optional<std::uint32_t> acked;
    std::uint32_t seq = 0;
    std::uint32_t updates = 0;
    std::vector<dravo::net::UiMessageDto> ui;
    std::vector<dravo::net::server_msg::Remote> remotes;
    std::string failure;

    bool fail(std::string why) {
        if (failure.empty()) failure = std::move(why);
        return false;
    }

    bool join(const std::string& url, const std::string& name) {
        auto made = GameClient::connect(url);
        if (!made) return fail("connect: " + made.error());
        client = std::move(*made);
        auto joined = client->join(name, std::chrono::seconds(30));
        if (!joined) return fail("join: " + joined.error());
        entity = joined->welcome.entity;
        return true;
    }

    /// Takes in one server message.
    void take(const dravo::net::ServerMessageDto& message) {
        if (const auto* snapshot = std::get_if<dravo::net::server_dto::Snapshot>(&message.kind)) {
            ++updates;
            acked = snapshot->update.tick();
            for (const auto& spawned : snapshot->update.spawned()) {
                entities[spawned.id].apply(snapshot->update, spawned.id);
            }
            for (const auto& changed : snapshot->update.changed()) {
                entities[changed.id].apply(snapshot->update, changed.id);
            }
            for (std::uint32_t gone : snapshot->update.destroyed()) entities.erase(gone);
        } else if (const auto* shown = std::get_if<dravo::net::server_msg::Ui>(&message.kind)) {
            ui.push_back(shown->message);
        } else if (const auto* remote =
                       std::get_if<dravo::net::server_msg::Remote>(&message.kind)) {
            remotes.push_back(*remote);
        }
    }

    /// Sends `input`, then reads: up to the next world update and whatever else has already
    /// come at the tick's pace, for 50 ms at the slow pace.
    bool exchange(dravo::net::InputState input) {
        if (!failure.empty()) return false;
        for (PlayClient* other : company) {
            if (!other->keep_up()) return fail("keeping up " + other->failure);
        }
        input.seq = ++seq;
        if (auto sent = client->send({dravo::net::ClientMessage::Input{input, acked}}); !sent) {
            return fail("send: " + sent.error());
        }
        if (dev != nullptr && seq % 30 == 0)
            (void)dev->wait_for_out("\x01", std::chrono::seconds(0));
        if (pace == Pace::tick) {
            const std::uint32_t before = updates;
            for (int i = 0; i < 64 && updates == before; ++i) {
                auto message = client->next(std::chrono::seconds(10));
                if (!message) return fail("read: " + message.error());
                take(*message);
            }
            // Whatever else has already come: after a spell without reading (another player
            // walked meanwhile) the updates queued in the socket are old, and a position read
            // from them would lag the character by as many ticks.
            return drain();
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        for (auto now = std::chrono::steady_clock::now(); now < end;
             now = std::chrono::steady_clock::now()) {
            auto message =
                client->poll(std::chrono::duration_cast<std::chrono::milliseconds>(end - now));
            if (!message) return fail(message.error());
            if (*message) take(**message);
        }
        return true;
    }
    /// Takes in every message that has already come (at most 4096).
    bool drain() {
        for (int i = 0; i < 4096; ++i) {
            auto message = client->poll(std::chrono::milliseconds(0));
            if (!message) return fail("read: " + message.error());
            if (!*message) break;
            take(**message);
        }
        return true;
    }
    /// One still input, then whatever has already come.
    bool keep_up() {
        if (!failure.empty()) return false;
        dravo::net::InputState input;
        input.seq = ++seq;
        if (auto sent = client->send({dravo::net::ClientMessage::Input{input, acked}}); !sent) {
            return fail("send: " + sent.error());
        }
        return drain();
    }
    bool idle() { return exchange({}); }
    bool idle_for(int inputs) {
        for (int i = 0; i < inputs; ++i) {
            if (!idle()) return false;
        }
        return true;
    }

    const EntityView* view_of(std::uint32_t id) const {
        const auto found = entities.find(id);
        return found == entities.end() ? nullptr : &found->second;
    }
    std::optional<morva::schema::Vec3> position_of(std::uint32_t id) const {
        const EntityView* view = view_of(id);
        return view ? view->position() : std::nullopt;
    }
    std::optional<morva::schema::Vec3> position() const { return position_of(entity); }
    /// Whether some component of the player's own entity passes `test`.
    bool own(base::FunctionRef<bool(const morva::schema::ValueList&)> test) const {
        const EntityView* view = view_of(entity);
        return view && view->any(test);
    }

    /// Idles until `test` holds (at most `inputs` inputs).
    bool idle_until(base::FunctionRef<bool()> test, int inputs, const std::string& what) {
        for (int i = 0; i < inputs; ++i) {
            if (test()) return true;
            if (!idle()) return false;
        }
        return test() || fail("no " + what);
    }

    /// Idles until a UI message at or after `from` passes `test`; its index, or none.
    std::optional<std::size_t> wait_ui(
        std::size_t from, base::FunctionRef<bool(const dravo::net::UiMessageDto&)> test,
        const std::string& what, int inputs = 300) {
        std::optional<std::size_t> found;
        (void)idle_until(
            [&] {
                for (std::size_t at = from; at < ui.size() && !found; ++at) {
                    if (test(ui[at])) found = at;
                }
                return found.has_value();
            },
            inputs, what);
        return found;
    }

    /// Pushes the stick towards (x, z) on the ground plane until the character's middle is
    /// within `reach` of it (at most `inputs` inputs); stick x is +x and stick z is +z.
    bool walk_to(double x, double z, double reach = 0.4, int inputs = 600) {
        for (int i = 0; i < inputs; ++i) {
            const auto at = position();
            if (!at) {
                if (!idle()) return false;
                continue;
            }
            const double dx = x - at->x, dz = z - at->z;
            const double d = std::hypot(dx, dz);
            if (d <= reach) return true;
            dravo::net::InputState input;
            input.move_x = static_cast<float>(dx / d);
            input.move_z = static_cast<float>(dz / d);
            if (!exchange(input)) return false;
        }
        const auto at = position();
        return fail("never reached (" + std::to_string(x) + ", " + std::to_string(z) + ") from " +
                    (at ? "(" + std::to_string(at->x) + ", " + std::to_string(at->z) + ")"
                        : std::string("nowhere")));
    }
};

/// A toast with exactly `text`.
inline std::function<bool(const dravo::net::UiMessageDto&)> toast_of(std::string text) {
    return [text](const dravo::net::UiMessageDto& message) {
        const auto* toast = std::get_if<dravo::net::ui::kind::Toast>(&message);
        return toast && toast->text == text;
    };
}

/// A banner whose text starts with `start`.
inline std::function<bool(const dravo::net::UiMessageDto&)> banner_from(std::string start) {
    return [start](const dravo::net::UiMessageDto& message) {
        const auto* banner = std::get_if<dravo::net::ui::kind::Banner>(&message);
        return banner && banner->text.starts_with(start);
    };
}

}  // namespace e2e
