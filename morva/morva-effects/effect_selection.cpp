/*
 * Picks which of a tick's effects one viewer gets, then queues them. select_effects_for filters by
 * recipient and hearing distance, keeps one sound of each name, and only then applies the
 * per-client limit, so duplicate sounds take no places. The surviving events stay in entry order
 * throughout. hold_effects adds a pick to those already held and enforces a second limit there.
 */
#include "morva/morva-effects/effect_selection.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-effects/effect_check.h"
#include "morva/morva-effects/effect_tables.h"
#include "morva/morva-rotation/vec3_math.h"

namespace morva::effects {
namespace {

namespace fx = dravo::net::effect;

// An empty recipient list means everyone; a viewer without a player gets only such entries.
bool addressed_to(const world::EffectEvent& entry, const EffectViewer& viewer) {
    if (entry.recipients.empty()) return true;
    if (!viewer.player) return false;
    return std::find(entry.recipients.begin(), entry.recipients.end(), *viewer.player) !=
           entry.recipients.end();
}

bool is_garnish(const dravo::net::EffectEvent& event) {
    const auto* burst = std::get_if<fx::Particles>(&event);
    return burst != nullptr && is_garnish_preset(burst->preset);
}

// One candidate: its entry and, for sounds, how loud it reaches the viewer.
struct Candidate {
    const world::EffectEvent* entry = nullptr;
    float loudness = 0;
    bool gone = false;
};

}  // namespace

bool is_garnish_preset(std::uint8_t preset) {
    // The bound is tested before the table is read; a preset outside it counts as not garnish.
    return preset < preset_count && preset_rows[preset].garnish;
}

EffectSelection select_effects_for(std::span<const world::EffectEvent> entries,
                                   const EffectViewer& viewer) {
    // Without a finite position there is no ear: sounds then count at their full volume and none
    // is cut for distance.
    const schema::Vec3* ear =
        viewer.position && effects::finite_point(*viewer.position) ? &*viewer.position : nullptr;
    std::vector<Candidate> candidates;
    candidates.reserve(entries.size());
    for (const world::EffectEvent& entry : entries) {
        if (!addressed_to(entry, viewer)) continue;
        Candidate c{&entry};
        if (const auto* sound = std::get_if<fx::Sound>(&entry.effect)) {
            c.loudness = sound->volume;
            if (ear && sound->position) {
                const float d = distance(*ear, *sound->position);
                if (!(d <= hearing_range)) continue;  // farther, or not a number
                // Full loudness up to 2 m, then falling as 2 / d: at 8 m, if that is within range,
                // the factor is 0.25, so a volume of 0.8 counts as 0.2. This only ranks sounds;
                // the event sent keeps its own volume.
                const float factor =
                    d >= hearing_range ? 0.0f : std::min(1.0f, 2.0f / std::max(d, 2.0f));
                c.loudness = sound->volume * factor;
            }
        }
        candidates.push_back(c);
    }
    // Only the loudest sound of each name stays, at its own place; a tie keeps the earliest.
    std::vector<std::size_t> kept_sounds;
    // kept_sounds holds indices into candidates, so losers are only marked here and erased after
    // the loop. With loudness 0.2, 0.5, 0.5 for one name, the second stays.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto* sound = std::get_if<fx::Sound>(&candidates[i].entry->effect);
        if (sound == nullptr) continue;
        auto same = std::find_if(kept_sounds.begin(), kept_sounds.end(), [&](std::size_t k) {
            return std::get<fx::Sound>(candidates[k].entry->effect).sound == sound->sound;
        });
        if (same == kept_sounds.end()) {
            kept_sounds.push_back(i);
        } else if (candidates[i].loudness > candidates[*same].loudness) {
            candidates[*same].gone = true;
            *same = i;
        } else {
            candidates[i].gone = true;
        }
    }
    std::erase_if(candidates, [](const Candidate& c) { return c.gone; });

    EffectSelection out;
    const std::size_t n = candidates.size();
    std::vector<bool> keep(n, n <= effects_per_client);
    if (n > effects_per_client) {
        std::size_t taken = 0;
        // The first pass takes events that are not garnish, the second fills what is left with
        // garnish, the earliest first in both. Were the limit 4, two garnish bursts followed by
        // three beams would keep the first burst and all the beams.
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i = 0; i < n && taken < effects_per_client; ++i) {
                if (is_garnish(candidates[i].entry->effect) == (pass == 1)) {
                    keep[i] = true;
                    ++taken;
                }
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (keep[i]) out.events.push_back(candidates[i].entry->effect);
    }
    // Counts only what the limit cut, not entries filtered out or sounds that lost to a louder
    // one.
    out.dropped = n - out.events.size();
    return out;
}

std::size_t hold_effects(std::vector<dravo::net::EffectEvent>& held,
                         std::vector<dravo::net::EffectEvent> picked) {
    if (held.empty()) {
        held = std::move(picked);
    } else {
        held.insert(held.end(), std::make_move_iterator(picked.begin()),
                    std::make_move_iterator(picked.end()));
    }
    // Checked after both branches, since a single pick could be too long by itself. The oldest
    // events go first, and the caller gets the number lost.
    if (held.size() <= held_effects_per_client) return 0;
    const std::size_t over = held.size() - held_effects_per_client;
    held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(over));
    return over;
}

}  // namespace morva::effects
