/*
 * Holds the built-in animation clips as hand-written keys and builds a fresh clip for each
 * request. A lookup compares the id with the known names, chains part calls on a Clip builder and
 * takes the result, or returns nullopt for an unknown id. emote_clip covers emotes, gestures and
 * movement states, while movement_clip answers for the movement states alone. Labels live in a
 * separate table that names only some of the clips.
 */
#include "morva/morva-avatar/clips/builtin_clips.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace morva::avatar {

namespace {

using dravo::stock3d::ClipPart;
using P = ClipPart;
using V = std::array<float, 3>;

// These codes are copied unchanged into ClipKey::ease, so their numbers must stay in step with
// whatever plays the clip.
constexpr std::uint8_t linear = 0, in = 1, out = 2, in_out = 3;

// One key of a part: its time, its offset and turn from the rest place, and its ease.
struct Key {
    float t = 0;
    V pos{};
    V rot{};
    std::uint8_t ease = in_out;
};

// Zero offset and zero turn, which brings a part back to its rest place at time t.
Key rest(float t, std::uint8_t ease = in_out) { return {t, {}, {}, ease}; }
Key pos(float t, V p, std::uint8_t ease = in_out) { return {t, p, {}, ease}; }
Key rot(float t, V r, std::uint8_t ease = in_out) { return {t, {}, r, ease}; }
Key both(float t, V p, V r, std::uint8_t ease = in_out) { return {t, p, r, ease}; }

// The keys of the other hand: the same with the x position negated (so 0 becomes -0).
std::vector<Key> mirrored(const std::vector<Key>& keys) {
    // Only the position is mirrored and turns are copied as they are, which suffices for the hand
    // lists here because they carry no turns. The local `out` hides the ease constant of the same
    // name inside this function.
    std::vector<Key> out = keys;
    for (Key& k : out) k.pos[0] = -k.pos[0];
    return out;
}

// Builds one clip in a single chained expression. Each part call appends its keys after those of
// the earlier parts, so the finished list is grouped by part and not sorted by time across the
// clip.
class Clip {
  public:
    Clip(std::string_view id, float seconds, bool loop) {
        // The id is copied into an owned string, so the clip does not depend on the caller's view
        // staying alive.
        clip_.id = std::string(id);
        clip_.seconds = seconds;
        clip_.loop = loop;
    }
    Clip& part(ClipPart part, const std::vector<Key>& keys) {
        for (const Key& k : keys) {
            ClipKey key;
            key.t = k.t;
            key.pos = k.pos;
            key.rot = k.rot;
            key.part = part;
            key.ease = k.ease;
            clip_.keys.push_back(key);
        }
        return *this;
    }
    // Moves the clip out by value, so the result outlives the temporary builder. It has to be the
    // last call of the chain, since the builder is left without its contents.
    StockClip take() { return std::move(clip_); }

  private:
    StockClip clip_;
};

struct Label {
    std::string_view id;
    std::string_view label;
};
// The id text is the only link to the clips, so a new row needs a matching branch in
// emote_or_gesture. Clips such as "slam", "flinch" and "seated" have no row and therefore no
// label.
constexpr Label labels[] = {
    {"wave", "Wave"},     {"dance1", "Dance"}, {"dance2", "Spin"},       {"dance3", "Groove"},
    {"cheer", "Cheer"},   {"clap", "Clap"},    {"laugh", "Laugh"},       {"point", "Point"},
    {"salute", "Salute"}, {"shrug", "Shrug"},  {"facepalm", "Facepalm"}, {"bow", "Bow"},
    {"sit", "Sit"},
};

// The hand positions of `clap`: out and in by turns from 0.2 s, 0.15 s apart, the times summed
// in 32-bit floats as the figure's animator steps them.
std::vector<Key> clap_hand(float in_x, float out_x) {
    std::vector<Key> keys{rest(0)};
    for (int i = 0; i < 8; ++i) {
        // The eight keys run from 0.2 s (i = 0) to 1.25 s (i = 7). Even steps use in_x and odd
        // steps out_x, so for `clap` the right hand is at -0.32 at 0.2 s and at -0.42 at 0.35 s.
        const float t = 0.2f + 0.15f * static_cast<float>(i);
        keys.push_back(pos(t, {i % 2 == 0 ? in_x : out_x, 0.3f, -0.3f}));
    }
    // Equal to the clip length given in the `clap` branch, so the two must change together.
    keys.push_back(rest(1.6f));
    return keys;
}

// The bounces of `laugh`: up and down by turns every 0.15 s, as 32-bit products.
std::vector<Key> laugh_root() {
    std::vector<Key> keys{rest(0)};
    for (int k = 1; k <= 8; ++k) {
        const float t = 0.15f * static_cast<float>(k);
        // Odd steps lift by 0.05 and even steps return to rest. The count of 8 is even, so the
        // last key, at 1.2 s, leaves the root at rest for the remainder of the clip.
        keys.push_back(k % 2 == 1 ? pos(t, {0, 0.05f, 0}) : rest(t));
    }
    return keys;
}

// One-shot clips start and end their parts at rest, so they can begin and finish without a jump.
// Looping clips end a moving part in the pose it started with, or hold it with a single key, so
// the seam does not show.
std::optional<StockClip> emote_or_gesture(std::string_view id) {
    if (id == "bow") {
        // Two keys with the same pose make a hold: hands and body stay in the bow from 0.4 s to
        // 1.1 s, then return by 1.6 s.
        const std::vector<Key> hand{rest(0), pos(0.4f, {-0.05f, 0, 0.1f}),
                                    pos(1.1f, {-0.05f, 0, 0.1f}), rest(1.6f)};
        return Clip(id, 1.6f, false)
            .part(P::body, {rest(0), rot(0.4f, {-35, 0, 0}), rot(1.1f, {-35, 0, 0}), rest(1.6f)})
            .part(P::hand_r, hand)
            .part(P::hand_l, mirrored(hand))
            .take();
    }
    if (id == "wave") {
        return Clip(id, 2, false)
            .part(P::hand_r,
                  {rest(0), pos(0.3f, {-0.05f, 0.75f, -0.05f}), pos(0.55f, {0.1f, 0.75f, -0.05f}),
                   pos(0.8f, {-0.08f, 0.75f, -0.05f}), pos(1.05f, {0.1f, 0.75f, -0.05f}),
                   pos(1.3f, {-0.08f, 0.75f, -0.05f}), pos(1.55f, {0.05f, 0.75f, -0.05f}), rest(2)})
            .part(P::head, {rest(0), rot(0.3f, {0, 0, -8}), rot(1.6f, {0, 0, -8}), rest(2)})
            .take();
    }
    if (id == "cheer") {
        // The hands stay up from 0.25 s to 1.3 s while the root hops twice beneath them, peaking
        // at 0.3 s and 0.85 s and landing at 0.55 s and 1.1 s.
        const std::vector<Key> hand{rest(0), pos(0.25f, {-0.1f, 0.8f, 0}),
                                    pos(1.3f, {-0.1f, 0.8f, 0}), rest(1.6f)};
        return Clip(id, 1.6f, false)
            .part(P::hand_r, hand)
            .part(P::hand_l, mirrored(hand))
            .part(P::root, {rest(0), pos(0.3f, {0, 0.25f, 0}), rest(0.55f),
                            pos(0.85f, {0, 0.25f, 0}), rest(1.1f)})
            .take();
    }
    if (id == "clap") {
        const std::vector<Key> hand = clap_hand(-0.32f, -0.42f);
        return Clip(id, 1.6f, false).part(P::hand_r, hand).part(P::hand_l, mirrored(hand)).take();
    }
    if (id == "laugh") {
        // The hands are held until 1.5 s, the same moment at which the body and head start back,
        // so the whole pose dissolves together.
        const std::vector<Key> hand{rest(0), pos(0.25f, {-0.2f, 0.05f, -0.25f}),
                                    pos(1.5f, {-0.2f, 0.05f, -0.25f}), rest(1.8f)};
        return Clip(id, 1.8f, false)
            .part(P::body, {rest(0), rot(0.2f, {12, 0, 0}), rot(1.5f, {12, 0, 0}), rest(1.8f)})
            .part(P::head, {rest(0), rot(0.2f, {10, 0, 0}), rot(1.5f, {10, 0, 0}), rest(1.8f)})
            .part(P::root, laugh_root())
            .part(P::hand_r, hand)
            .part(P::hand_l, mirrored(hand))
            .take();
    }
    if (id == "point") {
        return Clip(id, 1.5f, false)
            .part(P::hand_r, {rest(0), pos(0.3f, {-0.2f, 0.45f, -0.45f}),
                              pos(1.2f, {-0.2f, 0.45f, -0.45f}), rest(1.5f)})
            .part(P::body, {rest(0), rot(0.3f, {0, -10, 0}), rot(1.2f, {0, -10, 0}), rest(1.5f)})
            .take();
    }
    if (id == "shrug") {
        const std::vector<Key> hand{rest(0), pos(0.3f, {0.12f, 0.2f, -0.15f}),
                                    pos(0.9f, {0.12f, 0.2f, -0.15f}), rest(1.2f)};
        return Clip(id, 1.2f, false)
            .part(P::hand_r, hand)
            .part(P::hand_l, mirrored(hand))
            .part(P::head, {rest(0), rot(0.3f, {0, 0, 12}), rot(0.9f, {0, 0, 12}), rest(1.2f)})
            .take();
    }
    if (id == "salute") {
        return Clip(id, 1.5f, false)
            .part(P::hand_r, {rest(0), pos(0.3f, {-0.27f, 0.92f, -0.35f}),
                              pos(1.2f, {-0.27f, 0.92f, -0.35f}), rest(1.5f)})
            .take();
    }
    if (id == "facepalm") {
        return Clip(id, 1.6f, false)
            .part(P::hand_r, {rest(0), pos(0.35f, {-0.45f, 0.72f, -0.42f}),
                              pos(1.3f, {-0.45f, 0.72f, -0.42f}), rest(1.6f)})
            .part(P::head, {rest(0), rot(0.35f, {-15, 0, 0}), rot(1.3f, {-15, 0, 0}), rest(1.6f)})
            .take();
    }
    if (id == "dance1") {
        // The root bounces twice in each one-second loop while the body sways over and back once.
        // The hands are written out separately because one is up while the other is down;
        // mirrored() would raise both at once.
        return Clip(id, 1, true)
            .part(P::root, {rest(0), pos(0.25f, {0, 0.12f, 0}), rest(0.5f),
                            pos(0.75f, {0, 0.12f, 0}), rest(1)})
            .part(P::body, {rot(0, {0, 0, 10}), rot(0.5f, {0, 0, -10}), rot(1, {0, 0, 10})})
            .part(P::hand_r,
                  {pos(0, {0, 0.55f, 0}), pos(0.5f, {0, 0.05f, 0}), pos(1, {0, 0.55f, 0})})
            .part(P::hand_l,
                  {pos(0, {0, 0.05f, 0}), pos(0.5f, {0, 0.55f, 0}), pos(1, {0, 0.05f, 0})})
            .take();
    }
    if (id == "dance2") {
        // A single key holds the hands in place for the whole spin.
        const std::vector<Key> hand{pos(0, {0.1f, 0.35f, 0})};
        return Clip(id, 1.6f, true)
            .part(P::root, {rest(0, linear), both(0.8f, {0, 0.1f, 0}, {0, 180, 0}, linear),
                            rot(1.6f, {0, 360, 0}, linear)})
            .part(P::hand_r, hand)
            .part(P::hand_l, mirrored(hand))
            .take();
    }
    if (id == "dance3") {
        // Up and down twice per loop, in time with the root, which rises at 0.3 s and 0.9 s as it
        // passes through the middle.
        const std::vector<Key> hand{pos(0, {-0.1f, 0.2f, -0.2f}), pos(0.3f, {-0.1f, 0.45f, -0.2f}),
                                    pos(0.6f, {-0.1f, 0.2f, -0.2f}),
                                    pos(0.9f, {-0.1f, 0.45f, -0.2f}),
                                    pos(1.2f, {-0.1f, 0.2f, -0.2f})};
        return Clip(id, 1.2f, true)
            .part(P::root,
                  {pos(0, {-0.15f, 0, 0}), pos(0.3f, {0, 0.08f, 0}), pos(0.6f, {0.15f, 0, 0}),
                   pos(0.9f, {0, 0.08f, 0}), pos(1.2f, {-0.15f, 0, 0})})
            .part(P::body, {rot(0, {0, 15, 0}), rot(0.6f, {0, -15, 0}), rot(1.2f, {0, 15, 0})})
            .part(P::hand_r, hand)
            .part(P::hand_l, mirrored(hand))
            .part(P::foot_r, {rest(0), pos(0.3f, {0, 0.12f, 0}), rest(0.6f)})
            .part(P::foot_l, {rest(0.6f), pos(0.9f, {0, 0.12f, 0}), rest(1.2f)})
            .take();
    }
    if (id == "sit" || id == "seated") {
        // Two variants of one held pose. "sit" lowers the root by 0.3 and lifts the feet by the
        // same 0.3 with a 60 degree turn; "seated" lowers it by 0.26, keeps the feet at their
        // height and turns them 20 degrees. With one key per part nothing moves, so the one-second
        // loop only keeps the pose going.
        const bool sit = id == "sit";
        const std::vector<Key> hand{
            pos(0, sit ? V{-0.05f, -0.05f, -0.1f} : V{-0.18f, -0.02f, -0.18f})};
        // Both feet can share this key because its x offset is 0 and there is nothing to mirror.
        const Key foot =
            sit ? both(0, {0, 0.3f, -0.3f}, {60, 0, 0}) : both(0, {0, 0, -0.28f}, {20, 0, 0});
        return Clip(id, 1, true)
            .part(P::root, {pos(0, {0, sit ? -0.3f : -0.26f, 0})})
            .part(P::foot_r, {foot})
            .part(P::foot_l, {foot})
            .part(P::hand_r, hand)
            .part(P::hand_l, mirrored(hand))
            .take();
    }
    if (id == "slam") {
        // The downstroke lies between 0.1 s and 0.22 s: the hands drop from 0.85 to -0.12 while
        // the body swings from 8 to -22 degrees and the root dips. Keys of the three parts share
        // these times, so retiming one means retiming all.
        const std::vector<Key> hand{rest(0, out), pos(0.1f, {-0.05f, 0.85f, -0.15f}, out),
                                    pos(0.22f, {-0.12f, -0.12f, -0.4f}, in),
                                    pos(0.35f, {-0.12f, -0.1f, -0.38f}), rest(0.6f)};
        return Clip(id, 0.6f, false)
            .part(P::hand_r, hand)
            .part(P::hand_l, mirrored(hand))
            .part(P::body, {rest(0, out), rot(0.1f, {8, 0, 0}, out), rot(0.22f, {-22, 0, 0}, in),
                            rest(0.6f)})
            .part(P::root, {rest(0, out), pos(0.1f, {0, 0.1f, 0}, out),
                            pos(0.22f, {0, -0.1f, 0}, in), rest(0.6f)})
            .take();
    }
    if (id == "raise") {
        // The hands drift only slightly, from 0.85 to 0.88, between 0.14 s and 0.45 s, which keeps
        // the raised pose from freezing. The root is already back at rest when they start down.
        const std::vector<Key> hand{rest(0, out), pos(0.14f, {0.08f, 0.85f, -0.12f}, out),
                                    pos(0.45f, {0.1f, 0.88f, -0.1f}), rest(0.7f)};
        return Clip(id, 0.7f, false)
            .part(P::hand_r, hand)
            .part(P::hand_l, mirrored(hand))
            .part(P::head, {rest(0, out), rot(0.14f, {10, 0, 0}, out), rest(0.7f)})
            .part(P::root, {rest(0, out), pos(0.14f, {0, 0.08f, 0}, out), rest(0.45f)})
            .take();
    }
    if (id == "strike") {
        // A wind-up to 0.08 s, then the blow by 0.18 s, in which the body turns from 18 to -20
        // degrees, 38 degrees in a tenth of a second. The left hand has no keys.
        return Clip(id, 0.4f, false)
            .part(P::hand_r, {rest(0, out), pos(0.08f, {0.2f, 0.6f, 0.05f}, out),
                              pos(0.18f, {-0.45f, 0.25f, -0.45f}, in), rest(0.4f)})
            .part(P::body, {rest(0, out), rot(0.08f, {0, 18, 0}, out), rot(0.18f, {-6, -20, 0}, in),
                            rest(0.4f)})
            .take();
    }
    if (id == "cast") {
        return Clip(id, 0.45f, false)
            .part(P::hand_r, {rest(0, out), pos(0.07f, {-0.12f, 0.5f, -0.55f}, out),
                              pos(0.2f, {-0.12f, 0.48f, -0.5f}), rest(0.45f)})
            .part(P::body, {rest(0, out), rot(0.07f, {-8, -14, 0}, out), rest(0.45f)})
            .take();
    }
    if (id == "flinch") {
        // The recoil peaks after 0.06 s and the other 0.29 s are the recovery. The same peak time
        // is used for each part.
        const std::vector<Key> hand{rest(0, out), pos(0.06f, {0.08f, 0.12f, 0.08f}, out),
                                    rest(0.35f)};
        return Clip(id, 0.35f, false)
            .part(P::body, {rest(0, out), rot(0.06f, {14, 0, 4}, out), rest(0.35f)})
            .part(P::head, {rest(0, out), rot(0.06f, {12, 0, -6}, out), rest(0.35f)})
            .part(P::root, {rest(0, out), pos(0.06f, {0, 0, 0.08f}, out), rest(0.35f)})
            .part(P::hand_r, hand)
            .part(P::hand_l, mirrored(hand))
            .take();
    }
    // No match here is not yet a failure for emote_clip, which goes on to the movement states.
    return std::nullopt;
}

}  // namespace

// The returned view points at a string literal in the table, so it stays valid for the life of the
// program.
std::optional<std::string_view> emote_label(std::string_view id) {
    for (const Label& entry : labels) {
        if (entry.id == id) return entry.label;
    }
    return std::nullopt;
}

std::optional<StockClip> emote_clip(std::string_view id) {
    // Emotes and gestures are tried first. The two groups share no id at present; an id added to
    // both would resolve to the emote here and to the movement clip in movement_clip.
    if (auto clip = emote_or_gesture(id)) return clip;
    return movement_clip(id);
}

// Covers swim, air, glide, climb and drive; any other state gives nullopt, which the caller must
// handle.
std::optional<StockClip> movement_clip(std::string_view state) {
    if (state == "swim") {
        // The limbs work half a cycle apart: the left hand starts where the right hand is at 0.5
        // s, and the feet swap heights in the same way. That is why neither side is built with
        // mirrored().
        return Clip(state, 1, true)
            .part(P::body, {rot(0, {-25, 0, 0})})
            .part(P::hand_r, {pos(0, {0, 0.25f, -0.35f}), pos(0.5f, {0.05f, -0.05f, 0.1f}),
                              pos(1, {0, 0.25f, -0.35f})})
            .part(P::hand_l, {pos(0, {0.05f, -0.05f, 0.1f}), pos(0.5f, {0, 0.25f, -0.35f}),
                              pos(1, {0.05f, -0.05f, 0.1f})})
            .part(P::foot_r, {pos(0, {0, 0.05f, 0.1f}), pos(0.5f, {0, -0.05f, 0.1f}),
                              pos(1, {0, 0.05f, 0.1f})})
            .part(P::foot_l, {pos(0, {0, -0.05f, 0.1f}), pos(0.5f, {0, 0.05f, 0.1f}),
                              pos(1, {0, -0.05f, 0.1f})})
            .take();
    }
    if (state == "air") {
        // A still pose with one key per part. The feet are set differently, one forward and
        // higher, the other back and turned by -16 degrees, so only the hands are mirrored.
        const std::vector<Key> hand{pos(0, {0.12f, 0.42f, -0.08f})};
        return Clip(state, 1, true)
            .part(P::hand_r, hand)
            .part(P::hand_l, mirrored(hand))
            .part(P::foot_r, {pos(0, {0, 0.14f, -0.12f})})
            .part(P::foot_l, {both(0, {0, 0.085f, 0.14f}, {-16, 0, 0})})
            .part(P::body, {rot(0, {-5, 0, 0})})
            .part(P::head, {rot(0, {8, 0, 0})})
            .take();
    }
    if (state == "glide") {
        const std::vector<Key> hand{pos(0, {0.22f, 0.3f, 0.05f})};
        return Clip(state, 1, true)
            .part(P::body, {rot(0, {-15, 0, 0})})
            .part(P::hand_r, hand)
            .part(P::hand_l, mirrored(hand))
            .part(P::foot_r, {pos(0, {0, 0.1f, 0.15f})})
            .part(P::foot_l, {pos(0, {0, 0.1f, 0.15f})})
            .take();
    }
    if (state == "climb") {
        // The hands swap between heights 0.75 and 0.45 every 0.4 s. The left hand has the opposite
        // x sign and starts low, so its keys are written out by hand.
        return Clip(state, 0.8f, true)
            .part(P::hand_r, {pos(0, {-0.12f, 0.75f, -0.25f}), pos(0.4f, {-0.12f, 0.45f, -0.25f}),
                              pos(0.8f, {-0.12f, 0.75f, -0.25f})})
            .part(P::hand_l, {pos(0, {0.12f, 0.45f, -0.25f}), pos(0.4f, {0.12f, 0.75f, -0.25f}),
                              pos(0.8f, {0.12f, 0.45f, -0.25f})})
            .take();
    }
    if (state == "drive") {
        // Only the hands are placed; the clip has no keys for the other parts.
        const std::vector<Key> hand{pos(0, {-0.22f, 0.18f, -0.35f})};
        return Clip(state, 1, true).part(P::hand_r, hand).part(P::hand_l, mirrored(hand)).take();
    }
    return std::nullopt;
}

}  // namespace morva::avatar
