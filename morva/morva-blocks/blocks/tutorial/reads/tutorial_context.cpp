#include "morva/morva-blocks/blocks/tutorial/reads/tutorial_context.h"

#include <algorithm>

#include "lib/base/assert.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

namespace {

// The place of an action name in the list, added at its end when new.
std::size_t action_place(std::vector<std::string>& names, const std::string& name) {
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) return static_cast<std::size_t>(found - names.begin());
    names.push_back(name);
    return names.size() - 1;
}

// Where the event's payload names its player: the field called `player`, else the first
// entity field.
std::optional<std::size_t> player_field(const world::World& world, world::EventHandle h) {
    if (h.block >= world.blocks.size()) return std::nullopt;
    const auto& events = world.blocks[h.block].descriptor.events;
    if (h.event >= events.size()) return std::nullopt;
    const std::vector<ParamDecl>& payload = events[h.event].payload;
    for (std::size_t i = 0; i < payload.size(); ++i) {
        if (payload[i].name == "player") return i;
    }
    for (std::size_t i = 0; i < payload.size(); ++i) {
        if (payload[i].type.kind() == schema::TypeKind::Entity) return i;
    }
    return std::nullopt;
}

// What a step lasts until; an event of a block the game lacks is none (the tutorial's load
// check names those).
TutorialUntil until_of(world::ContextResolver& r, const TutorialStep& step,
                       std::vector<std::string>& action_names) {
    TutorialUntil until;
    if (step.until.kind == UntilKind::action) {
        until.action = action_place(action_names, step.until.name);
    } else if (step.until.kind == UntilKind::event) {
        const world::EventHandle h =
            world::find_block_event(r.world().blocks, step.until.block, step.until.event);
        if (h.block != BlockEvent::no_index) {
            until.event = h;
            until.event_player = player_field(r.world(), h);
        }
    }
    return until;
}

}  // namespace

TutorialContext resolve_tutorial_context(world::ContextResolver& r) {
    TutorialContext c;
    c.settings = r.settings(tutorial_settings_table());
    c.auto_id = auto_tutorial(c.settings);
    c.tutorials = read_tutorials(r.rows("tutorial", TutorialRow::table()),
                                 r.rows("tutorial_steps", TutorialStepRow::table()));
    c.tutorial = r.component("Tutorial");
    c.step_started = r.event("StepStarted");
    c.step_done = r.event("StepDone");
    c.finished = r.event("Finished");
    c.skipped = r.event("Skipped");
    c.zone_entered = r.event_of("zone", "Enter");
    c.zone = r.kind("Zone");
    for (const Tutorial& t : c.tutorials) {
        std::vector<TutorialUntil>& steps = c.untils.emplace_back();
        for (const TutorialStep& step : t.steps) steps.push_back(until_of(r, step, c.action_names));
    }
    return c;
}

const TutorialSettings& read_tutorial_settings(const world::World& world) {
    static const TutorialSettings absent = tutorial_settings_table().defaults();
    const TutorialContext* c = tutorial_context(world);
    return c ? c->settings : absent;
}

std::span<const Tutorial> world_tutorials(const world::World& world) {
    const TutorialContext* c = tutorial_context(world);
    return c ? std::span<const Tutorial>(c->tutorials) : std::span<const Tutorial>();
}

const Tutorial* tutorial_by_id(std::span<const Tutorial> tutorials, std::string_view id) {
    for (const Tutorial& t : tutorials) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

std::optional<HeldTutorial> held_tutorial(const world::World& world, const TutorialContext& c,
                                          ScriptId player) {
    const ValueList* values = world::component_values(world, player, c.tutorial);
    if (!values) return std::nullopt;
    const std::string_view id = field_of(*values, &TutorialRecord::id);
    if (id.empty()) return std::nullopt;
    return HeldTutorial{id, field_of(*values, &TutorialRecord::step),
                        field_of(*values, &TutorialRecord::started)};
}

CurrentStep current_step(const TutorialContext& c, std::string_view id, std::int64_t step) {
    for (std::size_t t = 0; t < c.tutorials.size(); ++t) {
        const Tutorial& tutorial = c.tutorials[t];
        if (tutorial.id != id) continue;
        TOVLEN_ASSERT(t < c.untils.size() && c.untils[t].size() == tutorial.steps.size(),
                      "a tutorial context holds what each step lasts until");
        if (step < 0 || static_cast<std::size_t>(step) >= tutorial.steps.size()) return {};
        const auto at = static_cast<std::size_t>(step);
        return {&tutorial, &tutorial.steps[at], &c.untils[t][at]};
    }
    return {};
}

}  // namespace morva::blocks
