#pragma once
// The abilities the local player just pressed, noted at once so that the view can show the
// press before the server answers: one entry per ability id, the newest press last. The
// server decides whether the cast goes off; whoever shows the entries fills `confirmed_at`.

#include <cstdint>
#include <optional>
#include <string>

namespace morva::client {

struct ClientWorld;

/// A pressed ability and when the view saw the server confirm it (s); none until then.
struct AbilityPress {
    std::string id;
    std::optional<double> confirmed_at;
    bool operator==(const AbilityPress&) const = default;
};

/// Notes the abilities among the action bits newly `pressed` this input frame (bit i is the
/// i-th of the sent action ids), at the client's estimate of the server time: the newest
/// snapshot tick plus the frames since it, at `tick_hz`.
void note_ability_presses(ClientWorld& cw, std::uint32_t pressed, std::uint32_t tick_hz);

}  // namespace morva::client
