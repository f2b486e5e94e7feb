/*
 * Turns a sprite's positional field values into a `ParsedSprite`, reports what is wrong with them,
 * and works out how a once play ends. Parsing is lenient and drops what it can't use, while
 * `sprite_problems` reads the same values again and puts the faults it finds into words.
 * `sprite_play_state` combines `find_animation` and `play_duration` into the state that follows a
 * once play, and `write_play_fields` puts such a state back into field values. The `Field` indexes
 * tie reading and writing to one layout.
 */
#include "morva/morva-sprite/sprite.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "morva/morva-schema/value_reads.h"

namespace morva::sprite {

namespace {

using schema::bool_at;
using schema::item_at;
using schema::list_at;
using schema::number_at;
using schema::text_at;
using schema::Value;

// The place in this array is the field's index in the value list, so it has to agree with `Field`:
// "playing" is entry 3 in both.
constexpr std::array<std::string_view, 16> field_names = {
    "image", "frame", "animations", "playing", "flip_x", "flip_y",  "pivot", "ppu",
    "tint",  "layer", "facing",     "tile",    "speed",  "started", "once",  "resume"};

// Unscoped, so that a name converts to an index without a cast. The gap from 7 to 10 is ppu, tint,
// layer and facing, which the code here doesn't read.
enum Field : std::size_t {
    image = 0,
    frame = 1,
    animations = 2,
    playing = 3,
    flip_x = 4,
    flip_y = 5,
    pivot = 6,
    tile = 11,
    speed = 12,
    started = 13,
    once = 14,
    resume = 15,
};

// Values that aren't text and texts that don't parse are skipped, so a place in the result can
// differ from the place in the field. Repeated names are kept; `find_animation` then gives the
// first.
std::vector<SpriteAnimation> own_animations(const ValueList& fields) {
    std::vector<SpriteAnimation> out;
    if (const ValueList* texts = list_at(fields, animations)) {
        for (const Value& t : *texts) {
            const std::string* s = t.as_str();
            if (!s) continue;
            if (auto a = dravo::package::parse_animation(*s)) out.push_back(std::move(*a));
        }
    }
    return out;
}

bool named(const std::vector<SpriteAnimation>& list, std::string_view name) {
    return std::any_of(list.begin(), list.end(),
                       [&](const SpriteAnimation& a) { return a.name == name; });
}

// A pair field is written empty or as two values; the ranges of the two are the kind's own
// limits, held when the value is stored, so only the length is a problem here.
bool pair_length_ok(const ValueList* list) { return !list || list->empty() || list->size() == 2; }

}  // namespace

std::optional<std::size_t> sprite_field_index(std::string_view name) {
    for (std::size_t i = 0; i < field_names.size(); ++i) {
        if (field_names[i] == name) return i;
    }
    return std::nullopt;
}

ParsedSprite parse_sprite(const ValueList& fields,
                          std::span<const dravo::package::StockImage> sheets) {
    ParsedSprite s;
    s.image = text_at(fields, image);
    s.animations = own_animations(fields);
    // Counted before the sheet's animations are appended, so that it marks where the sprite's own
    // end.
    s.own_animations = s.animations.size();
    if (auto ref = dravo::package::parse_stock_ref(s.image)) {
        for (const auto& sheet : sheets) {
            if (sheet.set != ref->first || sheet.name != ref->second) continue;
            for (const SpriteAnimation& a : sheet.animations) {
                // The test runs against the growing list: the sprite's own animation wins over the
                // sheet's, and a name repeated within the sheet is added once.
                if (!named(s.animations, a.name)) s.animations.push_back(a);
            }
            // Only the first sheet with this set and name counts.
            break;
        }
    }
    s.playing = text_at(fields, playing);
    s.flip_x = bool_at(fields, flip_x);
    s.flip_y = bool_at(fields, flip_y);
    // A missing speed has to read as 1; read as 0 it would be clamped to 0.05 and play at a
    // twentieth of the pace.
    s.speed = static_cast<float>(number_at(fields, speed, 1.0));
    s.started = number_at(fields, started);
    s.once = bool_at(fields, once);
    s.resume = text_at(fields, resume);
    return s;
}

std::vector<std::string> sprite_problems(const ValueList& fields) {
    std::vector<std::string> out;
    const std::string img = text_at(fields, image);
    const bool stock_image = dravo::package::parse_stock_ref(img).has_value();
    if (!img.empty() && !dravo::package::is_image_path(img) && !stock_image) {
        out.push_back(
            fmt::format("image \"{}\" must be a package image like "
                        "\"images/sprites/fox.png\" or a stock sprite like "
                        "\"stock:hero_fox/side\"",
                        img));
    }
    for (const auto& [field, index] :
         {std::pair<const char*, std::size_t>{"frame", frame}, {"pivot", pivot}, {"tile", tile}}) {
        if (!pair_length_ok(list_at(fields, index)))
            out.push_back(fmt::format("{} must be two numbers, like [16, 16]", field));
    }
    std::vector<SpriteAnimation> own;
    if (const ValueList* texts = list_at(fields, animations)) {
        for (std::size_t i = 0; i < texts->size(); ++i) {
            const std::string* s = (*texts)[i].as_str();
            // Skipped values still advance the index, so the number in a message is the item's
            // place in the field.
            if (!s) continue;
            auto a = dravo::package::parse_animation(*s);
            if (!a) {
                out.push_back(fmt::format("animations[{}]: {}", i, a.error()));
            } else if (named(own, a->name)) {
                // The repeat is reported but not added, so the list of known names shows each name
                // once.
                out.push_back(fmt::format("animations[{}]: \"{}\" is there twice", i, a->name));
            } else {
                own.push_back(std::move(*a));
            }
        }
    }
    std::string known;
    for (const SpriteAnimation& a : own) known += (known.empty() ? "" : ", ") + a.name;
    // A stock sheet brings animations this check cannot see, so with none of the sprite's own
    // a well-formed name is left to the world's check against the library.
    const bool look_up = !own.empty() || !stock_image;
    for (const auto& [field, index] :
         {std::pair<const char*, std::size_t>{"playing", playing}, {"resume", resume}}) {
        const std::string name = text_at(fields, index);
        if (name.empty()) continue;
        const bool well_formed =
            name.size() <= 24 && std::all_of(name.begin(), name.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
            });
        // With a stock image and no own animations, "anything" passes here, while "Idle" is still
        // reported because of its capital letter.
        if (well_formed && (!look_up || named(own, name))) continue;
        out.push_back(fmt::format("{} \"{}\" isn't one of the sprite's animations ({})", field,
                                  name, known.empty() ? "none" : known));
    }
    return out;
}

const SpriteAnimation* find_animation(const ParsedSprite& sprite, std::string_view name) {
    for (const SpriteAnimation& a : sprite.animations) {
        // The pointer leads into the sprite's own vector, so it is valid only while that sprite
        // lives and its animations aren't changed.
        if (a.name == name) return &a;
    }
    return nullptr;
}

double play_duration(const SpriteAnimation& animation, float speed) {
    // These limits have to match `speed_factor` in grid.cpp. If they differed, the end computed
    // here would part from the moment `play_frame` reports the play finished.
    float s = std::isfinite(speed) ? std::clamp(speed, 0.05f, 20.0f) : 1.0f;
    double rate = std::max(static_cast<double>(animation.fps), 0.01) * static_cast<double>(s);
    // Two frames at 8 a second and speed 2 last 2 / 16 = 0.125 s; no frames last 0 s.
    return static_cast<double>(animation.frames.size()) / rate;
}

std::optional<ParsedSprite> sprite_play_state(const ParsedSprite& sprite) {
    if (!sprite.once) return std::nullopt;
    const SpriteAnimation* a = find_animation(sprite, sprite.playing);
    if (!a || a->frames.empty()) return std::nullopt;
    // The copy carries the image, flips and animations over, so the resumed name is looked up in
    // the same list.
    ParsedSprite after = sprite;
    after.playing = sprite.resume;
    after.resume.clear();
    // Counted from the start of the play and not from the time of asking, so a late viewer gets
    // the same state: a start at 10 and a play of 0.125 s give 10.125. The duration uses the old
    // speed, which the resumed play doesn't inherit.
    after.started = sprite.started + play_duration(*a, sprite.speed);
    after.speed = 1.0f;
    after.once = false;
    return after;
}

void write_play_fields(ValueList& fields, const ParsedSprite& play) {
    // A short list grows to sixteen so that the writes up to index 15 stay in bounds. A longer one
    // keeps its extra values.
    if (fields.size() < field_names.size()) fields.resize(field_names.size());
    fields[playing] = Value::string(play.playing);
    fields[speed] = Value::number(static_cast<double>(play.speed));
    fields[started] = Value::number(play.started);
    fields[once] = Value::boolean(play.once);
    fields[resume] = Value::string(play.resume);
}

}  // namespace morva::sprite
