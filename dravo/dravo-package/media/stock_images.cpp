/*
 * Turns the TOML text of stock image manifests into checked library entries. A text first passes a
 * nesting limit and the TOML parser; each [[image]] table is then copied into a plain ImageDto
 * with its types tested, and accept_entry applies the value rules and builds the StockImage. Type
 * errors point at a spot in the text, while rule errors are headed by the entry's set and name.
 * The first problem ends the work, so a caller gets either the whole list or one message.
 */
#include "dravo/dravo-package/media/stock_images.h"

#include "lib/toml_edit/depth_guard.h"
#include <fmt/format.h>
#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "dravo/dravo-package/values/data_text.h"
#include "lib/base/number_text.h"
#include "lib/toml_edit/depth_guard.h"

namespace dravo::package {

namespace {

/// The widest and tallest frame cell (pixels).
constexpr std::uint32_t max_frame_side = 2048;

/// One `[[image]]` table as the text gives it.
struct ImageDto {
    std::string set;
    std::string name;
    std::string image;
    // The zeros never reach an entry: the key is required, and accept_entry refuses a side of 0.
    std::array<std::uint32_t, 2> frame = {0, 0};
    // This default and those of the pivot, fps and looping stand when the table leaves the key
    // out.
    double ppu = 16;
    std::array<double, 2> pivot = {0.5, 0.0};
    std::string source;
    std::string licence;
    /// (name, frames, fps, looping), in byte order of names.
    struct Animation {
        std::string name;
        std::vector<std::uint16_t> frames;
        double fps = 8;
        bool looping = true;
    };
    std::vector<Animation> animations;
    /// (name, cell index), in byte order of names.
    std::vector<std::pair<std::string, std::uint16_t>> tiles;
};

/// Reads typed fields out of TOML nodes; every failure is the reader's message, which shows
/// the offending spot of the text.
class DtoReader {
  public:
    // Keeps a view of the text, which must outlive the reader and be the same text the nodes were
    // parsed from, or the positions in the messages would not match.
    explicit DtoReader(std::string_view text) : text_(text) {}

    // The marked width is the node's own only when it begins and ends on one line: columns 9 to 14
    // give 5. A node that spans lines, or has no usable end, is marked with a width of 1.
    std::string error(const toml::node& node, std::string_view message) const {
        const auto& source = node.source();
        std::size_t span = 1;
        if (source.end.line == source.begin.line && source.end.column > source.begin.column) {
            span = source.end.column - source.begin.column;
        }
        return toml_error_text(text_, source.begin.line, source.begin.column, span, message);
    }

    // Scalars are named with their value, arrays and tables only by kind. Dates, times and
    // date-times all reach the last line, as no test above matches them.
    static std::string what(const toml::node& node) {
        if (const auto* s = node.as_string()) return fmt::format("string \"{}\"", s->get());
        if (const auto* i = node.as_integer()) return fmt::format("integer `{}`", i->get());
        if (const auto* f = node.as_floating_point()) {
            return fmt::format("floating point `{}`", base::number_text(f->get()));
        }
        if (const auto* b = node.as_boolean()) return fmt::format("boolean `{}`", b->get());
        if (node.is_array()) return "sequence";
        if (node.is_table()) return "map";
        return "date-time";
    }

    std::string wrong_type(const toml::node& node, std::string_view expected) const {
        return error(node, fmt::format("invalid type: {}, expected {}", what(node), expected));
    }

    std::expected<std::string, std::string> text(const toml::node& node) const {
        if (const auto* s = node.as_string()) return s->get();
        return std::unexpected(wrong_type(node, "a string"));
    }

    // Whole numbers are accepted too, so `ppu = 16` and `ppu = 16.0` read the same. TOML also
    // allows inf and nan, which pass here; ranges are left to accept_entry.
    std::expected<double, std::string> number(const toml::node& node) const {
        if (const auto* i = node.as_integer()) return static_cast<double>(i->get());
        if (const auto* f = node.as_floating_point()) return f->get();
        return std::unexpected(wrong_type(node, "a number"));
    }

    // Both bounds are inclusive, and the callers' narrowing casts depend on them: with a most of
    // 65535, the value 65536 is refused instead of wrapping to 0. A float such as 3.0 is a wrong
    // type and is not rounded.
    std::expected<std::int64_t, std::string> integer(const toml::node& node, std::int64_t least,
                                                     std::int64_t most,
                                                     std::string_view expected) const {
        const auto* i = node.as_integer();
        if (i == nullptr) return std::unexpected(wrong_type(node, expected));
        if (i->get() < least || i->get() > most) {
            return std::unexpected(error(
                node, fmt::format("invalid value: integer `{}`, expected {}", i->get(), expected)));
        }
        return i->get();
    }

    /// The array's elements when it holds exactly `count` of them.
    std::expected<const toml::array*, std::string> pair(const toml::node& node,
                                                        std::string_view expected) const {
        const auto* array = node.as_array();
        if (array == nullptr) return std::unexpected(wrong_type(node, expected));
        // Callers fetch elements 0 and 1 without a null test, which this length check allows. The
        // types of the elements are not looked at here, so each caller still tests them.
        if (array->size() != 2) {
            return std::unexpected(error(
                node, fmt::format("invalid length {}, expected {}", array->size(), expected)));
        }
        return array;
    }

  private:
    std::string_view text_;
};

// The pointers lead into the table, so it must stay alive and unchanged while the list is in use.
// The order matters later: accept_entry keeps it and cuts off the end of a list that is too long.
std::vector<std::pair<std::string, const toml::node*>> sorted_entries(const toml::table& table) {
    std::vector<std::pair<std::string, const toml::node*>> entries;
    for (const auto& [key, node] : table) entries.emplace_back(std::string(key.str()), &node);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

std::expected<ImageDto::Animation, std::string> read_animation(const DtoReader& reader,
                                                               std::string name,
                                                               const toml::node& node) {
    const auto* table = node.as_table();
    if (table == nullptr) return std::unexpected(reader.wrong_type(node, "an animation table"));
    ImageDto::Animation animation;
    animation.name = std::move(name);
    const toml::node* frames = table->get("frames");
    // The message points at the whole animation, since an absent key has no place in the text.
    if (frames == nullptr) return std::unexpected(reader.error(node, "missing field `frames`"));
    const auto* list = frames->as_array();
    if (list == nullptr)
        return std::unexpected(reader.wrong_type(*frames, "a list of frame indices"));
    // An empty list passes this loop; the rule on the number of frames is applied when
    // accept_entry sends the animation through parse_animation.
    for (const toml::node& frame : *list) {
        auto index = reader.integer(frame, 0, 65535, "a frame index from 0 to 65535");
        if (!index) return std::unexpected(index.error());
        animation.frames.push_back(static_cast<std::uint16_t>(*index));
    }
    if (const toml::node* fps = table->get("fps")) {
        auto value = reader.number(*fps);
        if (!value) return std::unexpected(value.error());
        animation.fps = *value;
    }
    if (const toml::node* looping = table->get("looping")) {
        const auto* flag = looping->as_boolean();
        if (flag == nullptr) return std::unexpected(reader.wrong_type(*looping, "a boolean"));
        animation.looping = flag->get();
    }
    return animation;
}

// Tests the presence and type of fields but not the rules on their values, except for the integer
// ranges that the casts need. Keys it doesn't know are not reported. The strings are copied out of
// the nodes, so the result doesn't depend on the parsed tree.
std::expected<ImageDto, std::string> read_image_dto(const DtoReader& reader,
                                                    const toml::node& node) {
    const auto* table = node.as_table();
    if (table == nullptr) return std::unexpected(reader.wrong_type(node, "an [[image]] table"));
    ImageDto dto;
    // Gives the node of a key that must be there. On absence the error is placed at the [[image]]
    // table itself.
    auto required = [&](std::string_view key) -> std::expected<const toml::node*, std::string> {
        const toml::node* value = table->get(key);
        if (value == nullptr) {
            return std::unexpected(reader.error(node, fmt::format("missing field `{}`", key)));
        }
        return value;
    };
    // Each key is paired with the member it fills, and they are tried in this order: a table with
    // none of the three is reported for `set`.
    for (auto [key, field] : {std::pair{"set", &dto.set}, std::pair{"name", &dto.name},
                              std::pair{"image", &dto.image}}) {
        auto value = required(key);
        if (!value) return std::unexpected(value.error());
        auto text = reader.text(**value);
        if (!text) return std::unexpected(text.error());
        *field = std::move(*text);
    }
    auto frame = required("frame");
    if (!frame) return std::unexpected(frame.error());
    auto frame_pair = reader.pair(**frame, "two whole numbers");
    if (!frame_pair) return std::unexpected(frame_pair.error());
    for (std::size_t i = 0; i < 2; ++i) {
        // Only the fit into 32 bits is tested here, so 0 and 5000 both pass and are refused later
        // by the 1 to 2048 rule in accept_entry.
        auto side = reader.integer(*(**frame_pair).get(i), 0, UINT32_MAX,
                                   "a whole number that fits 32 bits");
        if (!side) return std::unexpected(side.error());
        dto.frame[i] = static_cast<std::uint32_t>(*side);
    }
    if (const toml::node* ppu = table->get("ppu")) {
        auto value = reader.number(*ppu);
        if (!value) return std::unexpected(value.error());
        dto.ppu = *value;
    }
    if (const toml::node* pivot = table->get("pivot")) {
        auto values = reader.pair(*pivot, "two numbers");
        if (!values) return std::unexpected(values.error());
        for (std::size_t i = 0; i < 2; ++i) {
            auto value = reader.number(*(**values).get(i));
            if (!value) return std::unexpected(value.error());
            dto.pivot[i] = *value;
        }
    }
    // Both texts are optional and stay empty when absent, but a value of another type is still an
    // error.
    for (auto [key, field] :
         {std::pair{"source", &dto.source}, std::pair{"licence", &dto.licence}}) {
        if (const toml::node* value = table->get(key)) {
            auto text = reader.text(*value);
            if (!text) return std::unexpected(text.error());
            *field = std::move(*text);
        }
    }
    if (const toml::node* animations = table->get("animations")) {
        const auto* map = animations->as_table();
        if (map == nullptr)
            return std::unexpected(reader.wrong_type(*animations, "a table of animations"));
        for (const auto& [name, value] : sorted_entries(*map)) {
            auto animation = read_animation(reader, name, *value);
            if (!animation) return std::unexpected(animation.error());
            dto.animations.push_back(std::move(*animation));
        }
    }
    if (const toml::node* tiles = table->get("tiles")) {
        const auto* map = tiles->as_table();
        if (map == nullptr) return std::unexpected(reader.wrong_type(*tiles, "a table of tiles"));
        for (const auto& [name, value] : sorted_entries(*map)) {
            // A tile is a single cell index, held to the same range as an animation's frame index
            // because it is also turned into an animation later.
            auto index = reader.integer(*value, 0, 65535, "a cell index from 0 to 65535");
            if (!index) return std::unexpected(index.error());
            dto.tiles.emplace_back(name, static_cast<std::uint16_t>(*index));
        }
    }
    return dto;
}

/// Applies the library's rules to one entry; the message without the "{set}/{name}: " head.
std::expected<StockImage, std::string> accept_entry(ImageDto dto, std::string_view prefix) {
    // Set and name are tested by building the reference that would name this entry and parsing it,
    // so an entry can't be accepted under a name that parse_stock_ref refuses.
    if (!parse_stock_ref(fmt::format("stock:{}/{}", dto.set, dto.name))) {
        return std::unexpected("set and name are lowercase letters, digits, _ and -");
    }
    // The path is tested with the prefix in front, in the form in which it is stored below,
    // whereas the message shows only what the manifest wrote.
    if (!is_image_path(fmt::format("images/{}{}", prefix, dto.image))) {
        return std::unexpected(fmt::format("image \"{}\" isn't a safe .png path", dto.image));
    }
    for (std::uint32_t side : dto.frame) {
        if (side < 1 || side > max_frame_side) {
            return std::unexpected(fmt::format("frame {}x{}: each side is 1 to {}", dto.frame[0],
                                               dto.frame[1], max_frame_side));
        }
    }
    // The test is made on the float that gets stored, not on the double: a ppu of 1e-60 is above 0
    // as a double but becomes 0 as a float, and is refused.
    const float ppu = static_cast<float>(dto.ppu);
    if (!std::isfinite(ppu) || !(ppu > 0)) return std::unexpected("ppu must be above 0");
    for (double value : dto.pivot) {
        // Written as a negated range so that nan, for which every comparison is false, is refused
        // as well. Exactly 0 and exactly 1 are allowed.
        if (!(value >= 0 && value <= 1)) return std::unexpected("pivot is two numbers from 0 to 1");
    }

    StockImage entry;
    for (const ImageDto::Animation& animation : dto.animations) {
        SpriteAnimation raw{animation.name, animation.frames, static_cast<float>(animation.fps),
                            animation.looping};
        // Writing the animation as its text and reading it back applies the sprite rules
        // (name form, frame count, rate limits) to the library.
        auto parsed = parse_animation(animation_text(raw));
        if (!parsed) {
            return std::unexpected(
                fmt::format("animation \"{}\": {}", animation.name, parsed.error()));
        }
        // The parsed form is stored, not the raw one, so the entry holds what the sprite text
        // yields.
        entry.animations.push_back(std::move(*parsed));
    }
    // Each tile also becomes an animation, so it can be played by name: tile `grass` with index 7
    // is parsed from the text "grass 7". This loop must follow the one above, because it looks for
    // names already taken by real animations.
    for (const auto& [name, index] : dto.tiles) {
        auto parsed = parse_animation(fmt::format("{} {}", name, index));
        if (!parsed) return std::unexpected(fmt::format("tile \"{}\": {}", name, parsed.error()));
        const bool taken =
            std::any_of(entry.animations.begin(), entry.animations.end(),
                        [&](const SpriteAnimation& a) { return a.name == parsed->name; });
        // On a shared name the written animation wins and no second one is added, but the tile is
        // still recorded with its own index.
        if (!taken) entry.animations.push_back(std::move(*parsed));
        entry.tiles.push_back(StockTile{name, index});
    }
    // The surplus is dropped without a message. Tile animations were added last, so they go first,
    // while entry.tiles keeps its full list; a tile may therefore have no animation of its name.
    if (entry.animations.size() > max_stock_animations)
        entry.animations.resize(max_stock_animations);

    // The strings are moved out only now, after the last check and message that read them.
    entry.set = std::move(dto.set);
    entry.name = std::move(dto.name);
    entry.image = fmt::format("{}{}", prefix, dto.image);
    entry.source = std::move(dto.source);
    entry.licence = std::move(dto.licence);
    entry.frame = dto.frame;
    entry.pivot = {static_cast<float>(dto.pivot[0]), static_cast<float>(dto.pivot[1])};
    entry.ppu = ppu;
    return entry;
}

}  // namespace

std::expected<std::vector<StockImage>, std::string> read_stock_manifest(std::string_view text,
                                                                        std::string_view prefix) {
    // Runs before the parser, so a text that nests too deeply never reaches it.
    if (auto deep = toml_edit::find_too_deep(text, toml_edit::max_toml_depth))
        return std::unexpected(toml_error_text(
            text, deep->first, deep->second, 1,
            fmt::format("keys and values nest more than {} levels", toml_edit::max_toml_depth)));
    toml::table root;
    try {
        // The parser reports bad syntax by throwing. The exception is caught here and turned into
        // the same kind of positioned text as the other errors, so callers deal only with the
        // returned value.
        root = toml::parse(text);
    } catch (const toml::parse_error& error) {
        const auto& source = error.source();
        return std::unexpected(
            toml_error_text(text, source.begin.line, source.begin.column, 1, error.description()));
    }
    DtoReader reader(text);
    // All tables are read before any rule is applied, so a wrong type in the last table is
    // reported ahead of a bad frame size in the first.
    std::vector<ImageDto> dtos;
    // A text without an `image` key is valid and gives an empty list.
    if (const toml::node* images = root.get("image")) {
        const auto* list = images->as_array();
        if (list == nullptr)
            return std::unexpected(reader.wrong_type(*images, "a list of [[image]] tables"));
        for (const toml::node& node : *list) {
            auto dto = read_image_dto(reader, node);
            if (!dto) return std::unexpected(dto.error());
            dtos.push_back(std::move(*dto));
        }
    }
    std::vector<StockImage> entries;
    for (ImageDto& dto : dtos) {
        // Built before the dto is moved into accept_entry, since both messages below still need
        // the names.
        const std::string key = fmt::format("{}/{}", dto.set, dto.name);
        auto entry = accept_entry(std::move(dto), prefix);
        if (!entry) return std::unexpected(fmt::format("{}: {}", key, entry.error()));
        // Only the pair of set and name must be unique: the same name may occur in two sets. Every
        // earlier entry is compared, so the cost grows with the square of the count.
        const bool twice = std::any_of(entries.begin(), entries.end(), [&](const StockImage& e) {
            return e.set == entry->set && e.name == entry->name;
        });
        if (twice) return std::unexpected(fmt::format("{} is there twice", key));
        entries.push_back(std::move(*entry));
    }
    return entries;
}

// Takes the same path as any other list of manifests, so the built-in texts get every check too.
std::expected<std::vector<StockImage>, std::string> load_stock_images() {
    return load_stock_images_from(builtin_stock_manifests());
}

// Entries keep the order of the manifests and, within each, the order of its tables. An empty list
// of manifests gives an empty library.
std::expected<std::vector<StockImage>, std::string> load_stock_images_from(
    const std::vector<StockManifestText>& manifests) {
    std::vector<StockImage> library;
    for (const StockManifestText& manifest : manifests) {
        auto entries = read_stock_manifest(manifest.text, manifest.prefix);
        if (!entries) {
            return std::unexpected(
                fmt::format("{}manifest.toml: {}", manifest.prefix, entries.error()));
        }
        for (StockImage& entry : *entries) {
            // read_stock_manifest has already refused doubles within one text, so a match here
            // comes from an earlier manifest. The message names the later of the two.
            const bool twice = std::any_of(
                library.begin(), library.end(),
                [&](const StockImage& e) { return e.set == entry.set && e.name == entry.name; });
            if (twice) {
                return std::unexpected(fmt::format("{}manifest.toml: {}/{} is in the library twice",
                                                   manifest.prefix, entry.set, entry.name));
            }
            library.push_back(std::move(entry));
        }
    }
    return library;
}

}  // namespace dravo::package
