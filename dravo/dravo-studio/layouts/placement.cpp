/*
 * Turns a built-in layout's JSON text into entities of the open document. The request's layout
 * name finds the text, which is parsed, checked against the document for blocks, name clashes and
 * size, and then rewritten entity by entity for its new name, place and turn. The rewritten
 * entities pass through `apply_op` one at a time, each building on the document the previous one
 * produced. The commit at the end replaces document and history together and leaves the disk to
 * the saver through `schedule_save`.
 */
#include "dravo/dravo-studio/layouts/placement.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "dravo/dravo-studio/doc/op_json.h"
#include "dravo/dravo-studio/layouts/stock_layouts.h"
#include "dravo/dravo-studio/saver/saver.h"
#include "dravo/dravo-studio/session/requests/commit.h"
#include "lib/base/float_narrow.h"
#include "morva/morva-studio/apply_op.h"

namespace dravo::studio {
namespace {

using package::DataEntry;

constexpr double full_turn = 6.283185307179586;

// Length is counted in bytes, and 32 still passes. The ranges admit ASCII only, so "Door" and
// "tür" are refused.
bool valid_instance(std::string_view instance) {
    if (instance.empty() || instance.size() > 32) return false;
    return std::all_of(instance.begin(), instance.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

std::string prefixed(std::string_view instance, std::string_view id) {
    return fmt::format("{}-{}", instance, id);
}

// Prefixes a string member with the instance; other values stay.
void prefix_text(DataValue& value, std::string_view instance) {
    if (const std::string* text = value.as_string()) value = DataValue(prefixed(instance, *text));
}

// What `rewrite_member` needs for each member. `cos` and `sin` belong to `angle` and are computed
// once per placement; the defaults mean no turn and no move. `instance` is a view, so the caller's
// text must outlive this record.
struct Placement {
    std::string_view instance;
    double angle = 0;
    double cos = 1;
    double sin = 0;
    std::array<double, 3> position{};
};

// Changes one member in place, or gives the message that refuses the whole placement. Members not
// named here stay as the layout has them.
std::optional<std::string> rewrite_member(const std::string& component, DataEntry& member,
                                          const Placement& at) {
    if (component == "Transform" && member.key == "position") {
        return transform_layout_vector(member.value, at.cos, at.sin, at.position);
    }
    if (component == "Transform" && member.key == "yaw") {
        const double* yaw = member.value.as_number();
        // A yaw that is not a number refuses the placement, since the turn could not be added to
        // it.
        if (yaw == nullptr) return "expected an upright yaw";
        member.value = DataValue(*yaw + at.angle);
        return std::nullopt;
    }
    // A wire's value is turned with the layout but not moved, hence the zero offset. It must be a
    // vector of three numbers, or the placement is refused.
    if (component == "Wired" && member.key == "value") {
        return transform_layout_vector(member.value, at.cos, at.sin, {0, 0, 0});
    }
    // Both ends of a link get the same prefix, so they still match: under instance "a", a lever id
    // "gate" and a wire input "gate" both become "a-gate". A draggable's kind pairs with the
    // `accepts` list below in the same way.
    if ((component == "Wired" && member.key == "input") ||
        (component == "Lever" && member.key == "id") ||
        (component == "Draggable" && member.key == "kind")) {
        prefix_text(member.value, at.instance);
        return std::nullopt;
    }
    if (component == "DropTarget" && member.key == "accepts") {
        if (package::DataList* kinds = member.value.as_list()) {
            for (DataValue& kind : *kinds) prefix_text(kind, at.instance);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> check_layout_fits(std::span<const std::string> requires_blocks,
                                             const StudioDoc& doc, std::string_view instance,
                                             std::size_t count, std::size_t limit) {
    for (const std::string& block : requires_blocks) {
        const bool pinned = std::any_of(doc.blocks.begin(), doc.blocks.end(),
                                        [&](const BlockPin& pin) { return pin.name == block; });
        if (!pinned) return fmt::format("layout requires the {} block", block);
    }
    // The hyphen belongs to the test: instance "a" does not clash with an entity "ab-lamp", but it
    // does with "a-b-lamp", which instance "a-b" would have made. The folder is compared as well,
    // so an entity in a folder of that name blocks the instance whatever its id.
    const std::string taken_prefix = fmt::format("{}-", instance);
    for (const auto& entity : doc.entities) {
        if (entity->folder == instance || entity->id.starts_with(taken_prefix)) {
            return fmt::format("layout instance {} is already in use", instance);
        }
    }
    // Sizes add up without wrapping: both are far below the range of the type.
    if (doc.entities.size() + count > limit) {
        // Filling the scene exactly is accepted: with a limit of 4096, 4090 entities and 6 more
        // pass, while 7 more end here.
        return fmt::format("layout would exceed the scene limit of {} entities", limit);
    }
    return std::nullopt;
}

std::optional<std::string> transform_layout_vector(DataValue& value, double cos, double sin,
                                                   std::array<double, 3> offset) {
    package::DataList* items = value.as_list();
    if (items == nullptr) return "expected a vector";
    // The size is tested first, so the three reads below stay in range and each finds a number.
    if (items->size() != 3 || !std::all_of(items->begin(), items->end(),
                                           [](const DataValue& v) { return v.as_number(); })) {
        return "expected three coordinates";
    }
    // All three are read before `value` is replaced, because `items` points into it. With cos 0,
    // sin 1 (a quarter turn) and offset (10, 0, 5), the point (1, 0, 0) becomes (10, 0, 4).
    const double x = *(*items)[0].as_number();
    const double y = *(*items)[1].as_number();
    const double z = *(*items)[2].as_number();
    const std::array<double, 3> turned = {cos * x + sin * z + offset[0], y + offset[1],
                                          -sin * x + cos * z + offset[2]};
    // Being finite as a double is not enough: 1e39 is, yet it lies beyond the largest 32-bit float
    // (about 3.4e38). So each coordinate is tested after narrowing, while the double is what gets
    // stored.
    for (const double coordinate : turned) {
        if (!std::isfinite(base::narrow_to_f32(coordinate))) {
            return "layout coordinates exceed the world range";
        }
    }
    value = DataValue(package::DataList{turned[0], turned[1], turned[2]});
    return std::nullopt;
}

// Works on its own `entities` parameter, so on an error the partly rewritten list is dropped and
// the caller gets only the message.
std::expected<std::vector<StudioEntity>, std::string> place_layout_entities(
    std::vector<StudioEntity> entities, std::string_view instance, std::array<double, 3> position,
    double yaw) {
    if (!valid_instance(instance)) {
        return std::unexpected(
            std::string("instance must be 1\u201332 lowercase ASCII letters, digits or hyphens"));
    }
    if (!std::isfinite(yaw) ||
        !std::all_of(position.begin(), position.end(), [](double v) { return std::isfinite(v); })) {
        return std::unexpected(std::string("layout position and yaw must be finite"));
    }
    Placement at;
    at.instance = instance;
    // Drops whole turns and keeps the sign: 7 rad becomes about 0.717 and -7 rad about -0.717. The
    // finite check above must come first, as `fmod` of an infinity is NaN.
    at.angle = std::fmod(yaw, full_turn);
    at.cos = std::cos(at.angle);
    at.sin = std::sin(at.angle);
    at.position = position;
    for (StudioEntity& entity : entities) {
        // The id is rewritten before the components, so the "invalid" message below names the
        // entity by its prefixed id.
        entity.id = prefixed(instance, entity.id);
        entity.folder = std::string(instance);
        for (auto& component : entity.components) {
            package::DataMap* members = component.value.as_map();
            if (members == nullptr) {
                return std::unexpected(fmt::format("{}: invalid {}", entity.id, component.name));
            }
            // A missing yaw counts as 0 and is added so that the loop below meets it and adds the
            // turn. It has to be added before that loop starts, since growing the list during the
            // loop could invalidate its iterators.
            if (component.name == "Transform" && !component.value.find("yaw")) {
                members->push_back({"yaw", DataValue(0.0)});
            }
            for (DataEntry& member : *members) {
                if (auto problem = rewrite_member(component.name, member, at)) {
                    return std::unexpected(std::move(*problem));
                }
            }
        }
    }
    return entities;
}

StudioUpdate place_stock_layout(StudioSession& session, std::uint32_t seq,
                                const LayoutRequest& request, Instant now) {
    const auto text = stock_layout_text(request.layout);
    if (!text) return rejected(seq, fmt::format("unknown stock layout {}", request.layout));
    auto layout = read_layout_file(*text);
    if (!layout)
        return rejected(seq, fmt::format("invalid layout {}: {}", request.layout, layout.error()));
    // Runs before the instance's spelling is checked, which `place_layout_entities` does; a
    // request with several problems is therefore refused for the first one in this order.
    if (auto problem = check_layout_fits(layout->requires_blocks, session.doc, request.instance,
                                         layout->entities.size(), scene_entity_limit)) {
        return rejected(seq, std::move(*problem));
    }
    auto placed = place_layout_entities(std::move(layout->entities), request.instance,
                                        request.position, request.yaw);
    if (!placed) return rejected(seq, std::move(placed.error()));
    StudioDoc doc = session.doc;
    morva::studio::EditHistory history = session.history;
    std::vector<std::string> edits;
    edits.reserve(placed->size());
    for (StudioEntity& entity : *placed) {
        auto applied = morva::studio::apply_op(doc, op::AddEntity{std::move(entity), std::nullopt},
                                               session.edit_context);
        if (!applied) return rejected(seq, morva::studio::issue_text(applied.error()));
        // The history takes the whole result and the edit text is made from its op, so both come
        // before the document is moved out of `applied`.
        morva::studio::record_op(history, *applied);
        edits.push_back(op_to_json(applied->op));
        doc = std::move(applied->doc);
    }
    session.doc = std::move(doc);
    session.history = std::move(history);
    // The version rises by one for the whole placement, however many entities it adds.
    ++session.version;
    schedule_save(session, now);
    StudioUpdate update;
    update.lines.push_back(fmt::format("studio: placed {} as {} ({} entities)", request.layout,
                                       request.instance, edits.size()));
    update.answer = net::studio_answer::Applied{seq, session.version, std::move(edits)};
    update.restart = true;
    return update;
}

}  // namespace dravo::studio
