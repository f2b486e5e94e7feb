/*
 * Turns decoded records into a StockLibrary. load_stock3d_library decodes the text, then hands
 * each record as an rvalue to its converter, which parses the values still held as text and moves
 * the rest across. Failures travel up as finished messages in std::expected, and the first one
 * discards the partly built library. The converters put the record's id in their messages, so they
 * move the id out only after their last check.
 */
#include "dravo/dravo-stock3d/load.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "dravo/dravo-stock3d/decode.h"
#include "dravo/dravo-stock3d/pieces/parse_piece.h"
#include "dravo/dravo-stock3d/words.h"
#include "morva/morva-schema/coerce_dynamic.h"

namespace dravo::stock3d {

namespace {

// The fuzz target for the loader aborts on a model with more than 4 zones, so a change here must
// be made there too.
constexpr std::size_t most_zones = 4;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Only a is lowered, so b must already be lower case: "INF" matches "inf", but not the other way
// round. Only ASCII letters are folded, whatever the locale.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

// The decimal float syntax: a sign, then "inf", "infinity" or "nan" in any case, or digits with
// an optional point (digits on at least one side) and an optional exponent.
bool is_float_literal(std::string_view word) {
    // One sign at most is removed; in "+-1" the second sign is not a digit, so the word fails
    // below.
    if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.remove_prefix(1);
    if (equal_ignoring_case(word, "inf") || equal_ignoring_case(word, "infinity") ||
        equal_ignoring_case(word, "nan")) {
        return true;
    }
    std::size_t i = 0;
    // Counts digits on both sides of the point together, so "5." and ".5" pass while "." and an
    // empty word fail.
    std::size_t digits = 0;
    while (i < word.size() && is_digit(word[i])) ++i, ++digits;
    if (i < word.size() && word[i] == '.') {
        ++i;
        while (i < word.size() && is_digit(word[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
        const std::size_t exponent = i;
        while (i < word.size() && is_digit(word[i])) ++i;
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused.
        if (i == exponent) return false;
    }
    // Leftover characters refuse the word: "1.5x" stops at index 3 of 4, and "0x10" stops at the
    // x.
    return i == word.size();
}

// The nearest 32-bit float to a decimal float literal (infinities past the range).
std::optional<float> read_float_word(std::string_view word) {
    // The syntax is checked first because strtof alone would also take leading spaces and
    // hexadecimal floats.
    if (!is_float_literal(word)) return std::nullopt;
    // strtof needs a terminating null, which a string_view does not promise, hence the copy.
    const std::string text(word);
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

std::string key_problem(std::string_view text, std::string_view message) {
    return fmt::format("key {}: {}", text, message);
}

// The fail lambda reads dto.id by reference at the time of the failure, so every check must come
// before the moves at the end.
std::expected<StockModel, std::string> convert_model(ModelDto&& dto) {
    auto fail = [&](std::string_view message) {
        return std::unexpected(fmt::format("model {}: {}", dto.id, message));
    };
    StockModel model;
    const auto category = stock_category_from_name(dto.category);
    if (!category) return fail("no such category");
    model.category = *category;
    if (dto.collider == "box") {
        // collider_size matters only for a box or a cylinder, and the piece texts are parsed only
        // for "pieces"; for other kinds they are ignored.
        model.collider = BoxCollider{dto.collider_size};
    } else if (dto.collider == "cylinder") {
        model.collider = CylinderCollider{dto.collider_size};
    } else if (dto.collider == "none") {
        model.collider = NoCollider{};
    } else if (dto.collider == "pieces") {
        PiecesCollider pieces;
        pieces.pieces.reserve(dto.pieces.size());
        for (const std::string& text : dto.pieces) {
            auto piece = parse_piece(text, dto.id);
            // parse_piece already starts its message with the model's id, so going through fail
            // would repeat the prefix.
            if (!piece) return std::unexpected(std::move(piece.error()));
            pieces.pieces.push_back(std::move(*piece));
        }
        model.collider = std::move(pieces);
    } else {
        return fail("collider is box, cylinder, pieces or none");
    }
    // Four zones pass and five fail. The count is tested before the colours, so it is reported
    // first when both are wrong.
    if (dto.zones.size() > most_zones) return fail(fmt::format("at most {} zones", most_zones));
    model.zones.reserve(dto.zones.size());
    for (ZoneDto& zone : dto.zones) {
        auto colour = parse_hex_colour(zone.color);
        if (!colour) return fail(colour.error());
        model.zones.push_back(StockZone{std::move(zone.name), *colour});
    }
    model.id = std::move(dto.id);
    model.name = std::move(dto.name);
    model.tags = std::move(dto.tags);
    model.nodes = std::move(dto.nodes);
    model.marks = std::move(dto.marks);
    model.file = std::move(dto.file);
    model.size = dto.size;
    model.bytes = dto.bytes;
    model.triangles = dto.triangles;
    model.convex = dto.convex;
    return model;
}

std::expected<StockMaterial, std::string> convert_material(MaterialDto&& dto) {
    auto colour = parse_hex_colour(dto.average);
    if (!colour) return std::unexpected(fmt::format("material {}: {}", dto.id, colour.error()));
    return StockMaterial{std::move(dto.id),   std::move(dto.name),
                         std::move(dto.tags), dto.tile_m,
                         dto.tintable,        *colour,
                         std::move(dto.file), dto.bytes};
}

std::expected<StockClip, std::string> convert_clip(ClipDto&& dto) {
    StockClip clip;
    clip.keys.reserve(dto.keys.size());
    for (const std::string& text : dto.keys) {
        auto key = parse_clip_key(text);
        // The key's own message gains the clip prefix here, giving "clip {id}: key {text}: no
        // part", for example.
        if (!key) return std::unexpected(fmt::format("clip {}: {}", dto.id, key.error()));
        clip.keys.push_back(*key);
    }
    // The finite test is what stops positive infinity, which is above 0. Keys are parsed earlier,
    // so a bad key is reported before a bad length.
    if (!std::isfinite(dto.seconds) || !(dto.seconds > 0)) {
        return std::unexpected(fmt::format("clip {}: seconds must be above 0", dto.id));
    }
    clip.id = std::move(dto.id);
    clip.seconds = dto.seconds;
    clip.loop = dto.loop;
    return clip;
}

}  // namespace

std::optional<StockCategory> stock_category_from_name(std::string_view name) {
    for (std::size_t i = 0; i < stock_category_names.size(); ++i) {
        // The table index becomes the enum value, so stock_category_names must list the names in
        // the order of the StockCategory values.
        if (stock_category_names[i] == name) return static_cast<StockCategory>(i);
    }
    return std::nullopt;
}

std::string_view stock_category_name(StockCategory category) {
    const auto i = static_cast<std::size_t>(category);
    // A value outside the table, possible through a cast, gives "props" instead of reading past
    // the end.
    return i < stock_category_names.size() ? stock_category_names[i] : "props";
}

std::expected<morva::schema::Rgb, std::string> parse_hex_colour(std::string_view text) {
    if (auto colour = morva::schema::color_from_hex(text)) return *colour;
    return std::unexpected(fmt::format("{} is not a #rrggbb colour", text));
}

std::expected<ClipKey, std::string> parse_clip_key(std::string_view text) {
    const std::vector<std::string_view> words = split_words(text);
    // Words 0 and 2 are read below, so three words must exist before anything else is looked at.
    if (words.size() < 3) return std::unexpected(key_problem(text, "too short"));
    ClipKey key;
    const auto part = clip_part_from_name(words[0]);
    if (!part) return std::unexpected(key_problem(text, "no part"));
    const auto ease = ease_from_name(words[2]);
    if (!ease) return std::unexpected(key_problem(text, "no ease"));
    float numbers[10] = {};
    std::size_t count = 0;
    bool all_finite = true;
    for (std::size_t i = 1; i < words.size(); ++i) {
        // Word 2 is the ease, already read. Skipping it puts word 1 in numbers[0] and words 3 to
        // 11 in numbers[1] to numbers[9].
        if (i == 2) continue;
        const auto value = read_float_word(words[i]);
        if (!value) return std::unexpected(key_problem(text, "invalid float literal"));
        // Numbers past the tenth are not stored but still counted, so a key with eleven is refused
        // below without writing outside the array.
        if (count < 10) numbers[count] = *value;
        all_finite = all_finite && std::isfinite(*value);
        ++count;
    }
    // Tested after the loop, so a malformed word is reported ahead of a wrong count. Words such as
    // "nan" or "1e99" are valid literals and are caught here as not finite.
    if (count != 10 || !all_finite) {
        return std::unexpected(key_problem(text, "needs t and nine numbers"));
    }
    key.t = numbers[0];
    key.pos = {numbers[1], numbers[2], numbers[3]};
    key.rot = {numbers[4], numbers[5], numbers[6]};
    key.scale = {numbers[7], numbers[8], numbers[9]};
    key.part = *part;
    key.ease = *ease;
    return key;
}

std::expected<StockLibrary, std::string> load_stock3d_library(std::string_view text) {
    auto file = decode_stock_file(text);
    // Only decoding failures carry the file name; the converters' messages name the record
    // instead.
    if (!file) return std::unexpected(fmt::format("catalogue.toml: {}", file.error()));
    StockLibrary library;
    library.models.reserve(file->model.size());
    for (ModelDto& dto : file->model) {
        auto model = convert_model(std::move(dto));
        if (!model) return std::unexpected(std::move(model.error()));
        library.models.push_back(std::move(*model));
    }
    library.materials.reserve(file->material.size());
    for (MaterialDto& dto : file->material) {
        auto material = convert_material(std::move(dto));
        if (!material) return std::unexpected(std::move(material.error()));
        library.materials.push_back(std::move(*material));
    }
    library.clips.reserve(file->clip.size());
    for (ClipDto& dto : file->clip) {
        auto clip = convert_clip(std::move(dto));
        if (!clip) return std::unexpected(std::move(clip.error()));
        library.clips.push_back(std::move(*clip));
    }
    // The carries need no conversion, so the decoded list is moved over whole.
    library.carries = std::move(file->first_person_carries);
    return library;
}

}  // namespace dravo::stock3d
