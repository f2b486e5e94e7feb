// A client session fed server messages decoded from fuzzer bytes. The session starts from a
// real bundle of a small package (so that Welcomes with its digest build a world); the bytes
// choose Welcomes (right or wrong digest and size), chunks at any offset, decodes, snapshots
// with arbitrary updates, kicks and closes. Nothing may crash, and whenever the mirror refuses
// an update its replicated state is unchanged.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dravo/dravo-package/bundle/bundle_reader.h"
#include "dravo/dravo-package/bundle/bundle_writer.h"
#include "lib/blake3/blake3.h"
#include "morva/morva-client/session.h"
#include "morva/morva-world/replica/snapshot.h"

namespace {

using namespace morva::client;
using morva::schema::Value;

// The fuzzer's bytes, read as small numbers (0 once they run out).
struct Bytes {
    // Held by reference, so the provider in the entry point must outlive this wrapper, and every
    // helper that takes a Bytes draws from the same stream.
    FuzzedDataProvider& in;
    std::uint8_t next() { return in.ConsumeIntegral<std::uint8_t>(); }
    std::uint32_t next32() { return in.ConsumeIntegral<std::uint32_t>(); }
    bool empty() const { return in.remaining_bytes() == 0; }
};

// Built on the first call and kept for the life of the process, so Welcomes, Reloads and chunks in
// every run refer to the same bytes. Chunks taken from it can therefore add up to something that
// matches the digest sent.
const std::vector<std::uint8_t>& bundle() {
    static const std::vector<std::uint8_t> bytes = [] {
        dravo::package::Package package;
        package.manifest.name = "fuzz";
        package.manifest.tick_hz = 30;
        package.manifest.max_players = 4;
        return dravo::package::package_bundle_bytes(package);
    }();
    return bytes;
}

// The kind is drawn without regard to any component's fields, so lists of the wrong shape reach
// the mirror too. When the bytes run out, next() gives 0 and the result is the boolean false.
Value random_value(Bytes& in) {
    switch (in.next() % 6) {
        case 0:
            return Value::boolean(in.next() & 1);
        case 1:
            return Value::integer(static_cast<std::int32_t>(in.next32()));
        case 2: {
            // The raw bits are copied into the float, so infinities, NaNs and denormals turn up as
            // well as ordinary numbers. memcpy does this without breaking the aliasing rules.
            const std::uint32_t bits = in.next32();
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return Value::vec3(f, 0, 1);
        }
        case 3:
            return Value::string(std::string(in.next() % 8, 'x'));
        case 4:
            return Value::entity(in.next() & 1 ? std::optional<std::uint32_t>(in.next32())
                                               : std::nullopt);
        default:
            return Value::rotation(0, 0, 0, 1);
    }
}

// Gives 0 to 3 values. The loop ends even on spent input, because the count is drawn once before
// it starts.
morva::schema::ValueList random_values(Bytes& in) {
    morva::schema::ValueList out;
    for (int n = in.next() % 4; n > 0; --n) out.push_back(random_value(in));
    return out;
}

// Fills in the update only; the snapshot's other fields keep their defaults. Ticks stay in 0 to 63
// so that repeated and older ticks come up often, and about one update in five is full.
message::Snapshot random_snapshot(Bytes& in) {
    message::Snapshot s;
    s.update.tick = in.next() % 64;
    s.update.full = in.next() % 5 == 0;
    for (int n = in.next() % 4; n > 0; --n) {
        // Ids are cut to 0 to 15 here and in the two lists below, so a later update often names an
        // entity that an earlier one spawned, and one update can spawn, change and destroy the
        // same id.
        morva::world::EntityState e{std::uint32_t{in.next()} % 16, {}};
        // About one spawn in nine moves to the upper half of the id range: 5 becomes 0x80000005.
        // The changed and destroyed lists below never name such an id.
        if (in.next() % 9 == 0) e.id |= 0x80000000u;
        for (int k = in.next() % 3; k > 0; --k) {
            e.components.push_back({static_cast<std::uint16_t>(in.next() % 40), random_values(in)});
        }
        s.update.spawned.push_back(std::move(e));
    }
    for (int n = in.next() % 3; n > 0; --n) {
        morva::world::EntityPatch p{std::uint32_t{in.next()} % 16, {}};
        for (int k = in.next() % 3; k > 0; --k) {
            // The members of a braced list are evaluated left to right, so the component number is
            // drawn before the choice of values or none. The same input thus builds the same patch
            // on each run.
            p.changes.push_back({static_cast<std::uint16_t>(in.next() % 40),
                                 in.next() & 1 ? std::optional(random_values(in)) : std::nullopt});
        }
        s.update.changed.push_back(std::move(p));
    }
    for (int n = in.next() % 3; n > 0; --n)
        s.update.destroyed.push_back(std::uint32_t{in.next()} % 16);
    return s;
}

// With equal sizes, finding each id of `a` in `b` with equal values is enough; an id found only in
// `b` would leave one of `a` unmatched.
bool same(const morva::world::ReplicaSnapshot& a, const morva::world::ReplicaSnapshot& b) {
    if (a.tick != b.tick || a.entities.size() != b.entities.size()) return false;
    for (const auto& [id, record] : a.entities) {
        auto it = b.entities.find(id);
        if (it == b.entities.end() || !morva::schema::component_values_equal(record, it->second)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Each input starts with a fresh session and clock, so a failing input can be replayed by itself.
// `pending` gathers the session's outputs across steps until a decode step answers them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    Bytes in{provider};
    ClientSession session = new_client_session("fuzz");
    std::uint64_t now = 0;
    std::vector<ClientOutput> pending;
    // Ends after 64 steps or when the input is used up. A step that starts on the last bytes still
    // finishes, with zeros for the rest.
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        // The clock moves on by 0 to 255 ms a step and never runs backwards.
        now += in.next();
        // Choice 7 falls to the default below and sends this Closed message as it stands.
        SessionMessage message = message::Closed{"x"};
        switch (in.next() % 8) {
            case 0: {
                message::Welcome w;
                w.tick_hz = in.next();
                w.entity = in.next() % 4;
                // Three Welcomes in four are right; otherwise few runs would get past the bundle
                // stage to a built world.
                const bool right = in.next() % 4 != 0;
                w.bundle_digest = right ? blake3::hash(bundle()) : blake3::Digest{};
                w.bundle_len = right ? static_cast<std::uint32_t>(bundle().size()) : in.next32();
                message = std::move(w);
                break;
            }
            case 1: {
                const std::uint32_t offset = in.next() % 2 ? in.next32() : 0;
                // The start is clamped to the bundle's end to keep the iterators below valid,
                // while the message still carries the raw offset. An offset past the end thus
                // arrives with an empty chunk.
                const std::size_t start = std::min<std::size_t>(offset, bundle().size());
                // Either the whole rest of the bundle or 0 to 255 bytes. With offset 0 the first
                // form delivers the complete bundle in one chunk.
                const std::size_t len = in.next() % 2 ? bundle().size() - start : in.next();
                const std::size_t end = std::min(bundle().size(), start + len);
                message =
                    message::BundleChunk{offset,
                                         {bundle().begin() + static_cast<std::ptrdiff_t>(start),
                                          bundle().begin() + static_cast<std::ptrdiff_t>(end)}};
                break;
            }
            case 2:
            case 3:
                message = random_snapshot(in);
                break;
            case 4:
                message = message::Kick{in.next() % 2 ? "reloading" : "bye"};
                break;
            // Plays the host's part by decoding what the session asked for. As this is a step of
            // its own, other messages can arrive between the request and its answer.
            case 5: {
                for (auto& out : pending) {
                    if (auto* decode = std::get_if<output::DecodeBundle>(&out)) {
                        auto package = dravo::package::read_bundle(decode->bytes);
                        if (package) {
                            take_package(session, std::move(*package));
                        } else {
                            take_package(session, std::unexpected(std::string("bad")));
                        }
                    }
                }
                pending.clear();
                // This step sends no server message, and the cleared list means a request is
                // answered once.
                continue;
            }
            case 6: {
                message::Reload r;
                r.bundle_digest = blake3::hash(bundle());
                r.bundle_len = static_cast<std::uint32_t>(bundle().size());
                message = std::move(r);
                break;
            }
            default:
                break;
        }
        const bool snapshot = std::holds_alternative<message::Snapshot>(message);
        // Stays empty unless a client world already exists, since there is no replicated state to
        // compare before that.
        std::optional<morva::world::ReplicaSnapshot> before;
        if (snapshot && session.client)
            before = morva::world::write_snapshot(session.client->world);
        // Copied, because handling the message may replace the session's notice.
        const std::string notice = session.notice;
        auto out = on_server_message(session, std::move(message), now);
        pending.insert(pending.end(), out.begin(), out.end());
        // A refused update (a new notice, or a stale one that left the tick) changed nothing.
        if (before && session.client && session.notice != notice &&
            !same(*before, morva::world::write_snapshot(session.client->world))) {
            // Aborting makes the fuzzer report the broken rule as a crash and keep the input.
            std::abort();
        }
    }
    return 0;
}
