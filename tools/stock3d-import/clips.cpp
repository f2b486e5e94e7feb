// Held-item clips from their actions. A key time i of n lies at seconds * i / (n - 1); at it
// every animated part is posed at its hold's rest offset plus the action's peak offset
// weighted by w(i): a once-played action rises and falls as sin(pi i / (n - 1)), a looping
// one as (1 - cos(2 pi i / (n - 1))) / 2, so both begin and end at the rest pose. Each clip's
// class scales its peaks a little, so that no two clips move alike.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "tools/stock3d-import/library.h"

namespace stock3d_import {

namespace {

// The parts in key order at one time, the upper four first.
constexpr std::array<std::string_view, 7> part_order = {"hand_r", "hand_l", "body",  "head",
                                                        "root",   "foot_r", "foot_l"};

struct Pose {
    std::array<float, 3> pos{};
    std::array<float, 3> rot{};
};

// Where a hold's hands rest while a clip plays (m).
Pose rest_of(std::string_view part, std::string_view hold) {
    Pose p;
    if (part == "hand_r") p.pos = {0.08f, 0.15f, -0.12f};
    if (part == "hand_l" && hold == "two") p.pos = {-0.1f, 0.2f, -0.3f};
    return p;
}

// To five decimals, without a negative zero.
float rounded(float value) { return std::round(value * 100000.0f) / 100000.0f + 0.0f; }

std::uint32_t text_hash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

}  // namespace

std::expected<std::vector<OutClip>, std::string> build_clips(const Description& description) {
    std::vector<OutClip> out;
    for (const Clip& clip : description.clips) {
        const Action* action = nullptr;
        for (const Action& a : description.actions) {
            if (a.name == clip.action) action = &a;
        }
        if (action == nullptr)
            return std::unexpected(fmt::format("clip {}: no action {}", clip.id, clip.action));
        if (action->times < 2 || action->eases.size() != action->times) {
            return std::unexpected(
                fmt::format("action {}: needs an ease for each of 2 or more times", action->name));
        }
        const std::string hold = clip.id.substr(0, clip.id.find('_'));
        std::vector<std::pair<std::string, Pose>> peaks;
        for (const std::string& line : action->peaks) {
            std::istringstream in(line);
            std::string part;
            Pose p;
            in >> part >> p.pos[0] >> p.pos[1] >> p.pos[2] >> p.rot[0] >> p.rot[1] >> p.rot[2];
            if (!in)
                return std::unexpected(fmt::format("action {}: bad peak {}", action->name, line));
            peaks.emplace_back(part, p);
        }
        const float scale = 0.8f + static_cast<float>(text_hash(clip.id) % 41) / 100.0f;
        OutClip c;
        c.id = clip.id;
        c.seconds = action->seconds;
        c.loop = action->loop;
        const std::size_t parts = clip.whole_body ? 7 : 4;
        const std::uint32_t n = action->times;
        for (std::uint32_t i = 0; i < n; ++i) {
            const double phase = static_cast<double>(i) / (n - 1);
            const float w =
                static_cast<float>(action->loop ? (1 - std::cos(2 * std::numbers::pi * phase)) / 2
                                                : std::sin(std::numbers::pi * phase));
            const float t =
                rounded(action->seconds * static_cast<float>(i) / static_cast<float>(n - 1));
            for (std::size_t k = 0; k < parts; ++k) {
                const std::string_view part = part_order[k];
                Pose pose = rest_of(part, hold);
                for (const auto& [name, peak] : peaks) {
                    if (name != part) continue;
                    for (int a = 0; a < 3; ++a) {
                        pose.pos[a] += peak.pos[a] * w * scale;
                        pose.rot[a] += peak.rot[a] * w * scale;
                    }
                }
                std::string key =
                    fmt::format("{} {} {}", part, key_number(i + 1 == n ? action->seconds : t),
                                action->eases[i]);
                for (float v : pose.pos) {
                    key += ' ';
                    key += key_number(rounded(v));
                }
                for (float v : pose.rot) {
                    key += ' ';
                    key += key_number(rounded(v));
                }
                key += " 1 1 1";
                c.keys.push_back(std::move(key));
            }
        }
        out.push_back(std::move(c));
    }
    std::sort(out.begin(), out.end(),
              [](const OutClip& a, const OutClip& b) { return a.id < b.id; });
    return out;
}

}  // namespace stock3d_import
