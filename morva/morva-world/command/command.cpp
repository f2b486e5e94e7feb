/*
 * Turns a `WorldOp` into a change of the world or a refusal with a message. `apply_world_op` first
 * asks the rules for the reserved kinds, which see the world as const but may rewrite the edit
 * itself, and then hands the edit to `edit`, which dispatches on the variant. An edit of one
 * unreserved kind skips the rules. The edit functions check entity, kind, field and value before
 * they write, so a refusal leaves the world as it was, and component writes are followed by
 * `rebuild_parts`. The order of the rules decides which message wins when several would refuse.
 */
#include "morva/morva-world/command/command.h"

#include <fmt/format.h>

#include "morva/morva-names/tag.h"
#include "morva/morva-schema/coerce_value.h"
#include "morva/morva-world/entities/destroy.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/registry/engine_kinds.h"

namespace morva::world {

namespace {

// Each of these texts is returned from more than one branch, and the tests compare them word for
// word.
constexpr const char* billboard_on_player = "a billboard can't go on a player";
constexpr const char* billboard_bot_tag = "a billboard can't read as the bot tag";
constexpr const char* phase_is_engine = "Phase is the engine's: move players with travel";
constexpr const char* spectator_is_server =
    "PlayerMode's spectator flag is the server's: use Players.setSpectator";
constexpr const char* bot_is_server = "the Bot mark is the server's: only a fill bot wears it";
constexpr const char* player_is_server = "Player is the server's: only a joined player wears it";

/// The reserved kinds the game's registry holds.
struct Reserved {
    // An index is empty when the registry has no such kind. The rules then skip that kind or match
    // nothing, so a world without billboards has no billboard rule.
    std::optional<KindIndex> billboard, phase, player_mode, bot, player;
    explicit Reserved(const World& world)
        : billboard(world.registry.known.billboard),
          phase(world.registry.known.phase),
          player_mode(world.registry.known.player_mode),
          bot(world.registry.known.bot),
          player(world.registry.known.player) {}
};

using Refusal = std::optional<std::string>;

/// Whether the kind is one of the reserved kinds `Reserved` looks up (names are unique in the
/// registry, so comparing the kind's own name answers the same as the lookups).
bool reserved_kind(const World& world, KindIndex kind) {
    // An index past the registry isn't reserved. The edit goes on to `edit`, whose own checks
    // report it, for example as "unknown component id 999".
    if (kind >= world.registry.kinds.size()) return false;
    const std::string& name = world.registry.kinds[kind].name;
    // These names must cover the kinds in `Reserved`. A kind added there but not here would take
    // the short way in `apply_world_op` and never meet its rule.
    return name == "Billboard" || name == "Phase" || name == "PlayerMode" || name == "Bot" ||
           name == "Player";
}

/// The kind an edit of one component names; none for spawns and folder switches.
std::optional<KindIndex> edited_kind(const WorldOp& op) {
    if (const auto* set = std::get_if<op::SetComponent>(&op)) return set->kind;
    if (const auto* remove = std::get_if<op::RemoveComponent>(&op)) return remove->kind;
    if (const auto* field = std::get_if<op::SetField>(&op)) return field->kind;
    // A spawn may carry several kinds, so it can't be cleared by looking at one and goes through
    // the rules. Destroying and folder switches go that way too and match no rule.
    return std::nullopt;
}

// An empty optional equals no index, so a kind the registry lacks matches nothing here.
bool is(std::optional<KindIndex> reserved, KindIndex kind) { return reserved == kind; }

bool holds(const World& world, ScriptId id, std::optional<KindIndex> kind) {
    // The emptiness test comes first, since dereferencing an empty optional is undefined.
    return kind && has_component(world, id, *kind);
}

bool reads_as_bot_tag(const Value& value) {
    const std::string* text = value.as_str();
    // A value that isn't a string passes here and is left to the type check. Integer 3 as a
    // billboard's text gets past the rule and is refused as "expected string, got number".
    return text && names::looks_like_bot_tag(*text);
}

Refusal billboard_text_test(const World& world, KindIndex billboard, const ValueList& values) {
    auto at = text_field_index(world, billboard);
    // A list may be shorter than the kind's fields. A text that isn't given has nothing to test
    // and takes its default later.
    if (at && *at < values.size() && reads_as_bot_tag(values[*at])) return billboard_bot_tag;
    return std::nullopt;
}

Refusal billboard_rules(const World& world, const Reserved& r, const WorldOp& op) {
    if (!r.billboard) return std::nullopt;
    KindIndex billboard = *r.billboard;
    if (const auto* spawn = std::get_if<op::Spawn>(&op)) {
        const ValueList* first = nullptr;
        bool player_or_bot = false;
        for (const auto& [kind, values] : spawn->components) {
            if (kind == billboard && !first) first = &values;
            // The whole list is scanned before judging, because a Player or Bot may stand before
            // or after the billboard.
            player_or_bot |= is(r.player, kind) || is(r.bot, kind);
        }
        // Without a billboard the spawn is left to the later rules, so a lone Player is refused
        // with the Player message.
        if (!first) return std::nullopt;
        if (player_or_bot) return billboard_on_player;
        return billboard_text_test(world, billboard, *first);
    }
    if (const auto* set = std::get_if<op::SetComponent>(&op)) {
        if (set->kind == billboard) {
            if (holds(world, set->entity, r.player) || holds(world, set->entity, r.bot)) {
                return billboard_on_player;
            }
            return billboard_text_test(world, billboard, set->values);
        }
        // This is the other direction of the same rule: a Player or Bot may not go onto an entity
        // that already holds a billboard. It runs before the Player rule, so the billboard message
        // is the one given.
        if ((is(r.player, set->kind) || is(r.bot, set->kind)) &&
            holds(world, set->entity, r.billboard)) {
            return billboard_on_player;
        }
        return std::nullopt;
    }
    if (const auto* field = std::get_if<op::SetField>(&op)) {
        // An empty text index equals no field number, so a billboard kind without a "text" field
        // passes. A write to another field passes too.
        if (field->kind == billboard && text_field_index(world, billboard) == field->field &&
            reads_as_bot_tag(field->value)) {
            return billboard_bot_tag;
        }
    }
    return std::nullopt;
}

Refusal phase_rule(const Reserved& r, const WorldOp& op) {
    if (!r.phase) return std::nullopt;
    if (const auto* spawn = std::get_if<op::Spawn>(&op)) {
        for (const auto& [kind, values] : spawn->components) {
            if (kind == *r.phase) return phase_is_engine;
        }
        return std::nullopt;
    }
    // The 0 is never compared as it stands: each branch that reaches the last line has set `kind`,
    // and the remaining edits return before it.
    KindIndex kind = 0;
    if (const auto* set = std::get_if<op::SetComponent>(&op)) {
        kind = set->kind;
    } else if (const auto* remove = std::get_if<op::RemoveComponent>(&op)) {
        kind = remove->kind;
    } else if (const auto* field = std::get_if<op::SetField>(&op)) {
        kind = field->kind;
    } else {
        return std::nullopt;
    }
    return kind == *r.phase ? Refusal(phase_is_engine) : std::nullopt;
}

Refusal player_mode_rule(const World& world, const Reserved& r, WorldOp& op) {
    if (!r.player_mode) return std::nullopt;
    KindIndex mode = *r.player_mode;
    if (auto* spawn = std::get_if<op::Spawn>(&op)) {
        for (auto& [kind, values] : spawn->components) {
            // The flag is rewritten here instead of refused: a spawn with {2, true} becomes {2,
            // false}. A list of one value carries no flag and is left alone.
            if (kind == mode && values.size() > 1) values[1] = Value::boolean(false);
        }
    } else if (auto* set = std::get_if<op::SetComponent>(&op); set && set->kind == mode) {
        // A whole write carries false after the rewrite below, so on a current spectator it would
        // end the spectating. It is refused for that reason, whatever values it brings.
        if (is_spectator(world, set->entity)) return spectator_is_server;
        if (set->values.size() > 1) set->values[1] = Value::boolean(false);
    } else if (auto* remove = std::get_if<op::RemoveComponent>(&op);
               remove && remove->kind == mode) {
        // Only a spectator's mode is held fast; an entity in play may lose its PlayerMode.
        if (is_spectator(world, remove->entity)) return spectator_is_server;
    } else if (auto* field = std::get_if<op::SetField>(&op); field && field->kind == mode) {
        if (is_spectator(world, field->entity)) return spectator_is_server;
        // The comparison is made before any coercion, so only a boolean false passes. Integer 0 is
        // refused like true.
        if (field->field == 1 && !values_equal(field->value, Value::boolean(false))) {
            return spectator_is_server;
        }
    }
    return std::nullopt;
}

Refusal bot_and_player_rules(const World& world, const Reserved& r, WorldOp& op) {
    if (const auto* spawn = std::get_if<op::Spawn>(&op)) {
        for (const auto& [kind, values] : spawn->components) {
            if (is(r.bot, kind)) return bot_is_server;
            if (is(r.player, kind)) return player_is_server;
        }
    } else if (auto* set = std::get_if<op::SetComponent>(&op)) {
        if (is(r.bot, set->kind)) return bot_is_server;
        if (is(r.player, set->kind)) {
            // Having an entry among the players is what allows this write. The crate in the tests
            // has none and is refused.
            if (!player_entry(world, set->entity)) return player_is_server;
            // The name is checked and normalised inside the edit's own list, so `set_whole` later
            // stores the cleaned text.
            auto checked = check_player_name_in_values(world, set->entity, set->kind, set->values);
            if (!checked) return checked.error().message();
        }
    } else if (const auto* remove = std::get_if<op::RemoveComponent>(&op)) {
        if (is(r.bot, remove->kind)) return bot_is_server;
        if (is(r.player, remove->kind)) return player_is_server;
    } else if (auto* field = std::get_if<op::SetField>(&op)) {
        // Only the name field is checked here; a write to another field of Player passes
        // unchanged.
        if (is(r.player, field->kind) && name_field_index(world, field->kind) == field->field) {
            auto checked = check_player_name(world, field->entity, std::move(field->value));
            if (!checked) return checked.error().message();
            // The value was moved out for the check, so the checked one has to be put back before
            // `edit` reads it.
            field->value = std::move(*checked);
        }
    }
    return std::nullopt;
}

using Outcome = base::Result<std::optional<ScriptId>>;

// Success without an id: the result holds a value, and that value is an empty optional. Only a
// spawn fills it.
Outcome done() { return std::optional<ScriptId>{}; }

Outcome set_whole(World& world, op::SetComponent& set) {
    if (!entity_exists(world, set.entity))
        return base::fail("entity {} does not exist", set.entity);
    // The whole list is checked before the write. Unlike a field write, this one doesn't ask
    // whether the entity already holds the kind.
    auto values = check_component_values(world, set.kind, std::move(set.values));
    if (!values) {
        return base::fail("{}: {}", entity_label(world, set.entity), values.error().message());
    }
    set_component(world, set.entity, set.kind, std::move(*values));
    rebuild_parts(world, set.entity);
    return done();
}

Outcome set_one_field(World& world, op::SetField& set) {
    if (!entity_exists(world, set.entity))
        return base::fail("entity {} does not exist", set.entity);
    if (set.kind >= world.registry.kinds.size()) {
        return base::fail("unknown component id {}", set.kind);
    }
    const ComponentKind& kind = world.registry.kinds[set.kind];
    // The label names the entity in refusals only.
    auto label = [&] { return entity_label(world, set.entity); };
    // Values kept in the store's pools are read where they are held.
    const ValueList* held =
        kind.has_ops() ? nullptr : component_values(world, set.entity, set.kind);
    // Kinds with operations are asked through `has_component`, the others through the pointer to
    // their pooled values, where null means the entity doesn't hold the kind.
    if (kind.has_ops() ? !has_component(world, set.entity, set.kind) : !held) {
        return base::fail("{} has no {}", label(), kind.name);
    }
    // This bound must come before `kind.fields` is indexed below. With one field, index 1 is
    // already refused.
    if (set.field >= kind.fields.size()) {
        return base::fail("{}: {} has no field {}", label(), kind.name, set.field);
    }
    const FieldDef& field = kind.fields[set.field];
    // Coercion comes before the three ways of writing, so a value of the wrong type stops here
    // with nothing touched.
    auto value = schema::coerce_value(std::move(set.value), field.type);
    if (!value) return base::fail("{}: {}.{}: {}", label(), kind.name, field.name, value.error());
    if (held) {
        // A pooled value takes the field where it is held.
        if (set.field >= held->size()) return base::fail("{} has no {}", label(), kind.name);
        // The mutable values are asked for only after the last check. A successful write stamps
        // the component as changed, and a refused one must leave the stamp alone.
        replace_field_value(*component_values_mut(world, set.entity, set.kind), set.field,
                            std::move(*value));
        rebuild_parts(world, set.entity);
        return done();
    }
    // The engine's own `Transform` writes the field where it is held.
    if (const EngineFieldWriter write = engine_field_writer(*kind.ops)) {
        if (!write(world, set.entity, set.field, *value))
            return base::fail("{} has no {}", label(), kind.name);
        rebuild_parts(world, set.entity);
        return done();
    }
    // The remaining engine kinds build a full value list with the one field replaced and store it
    // as a whole. A kind without `with_field` leaves `values` empty and ends in the refusal below.
    std::optional<ValueList> values;
    if (kind.ops->with_field) {
        values = kind.ops->with_field(world, set.entity, set.field, std::move(*value));
    }
    if (!values) return base::fail("{} has no {}", label(), kind.name);
    set_component(world, set.entity, set.kind, std::move(*values));
    rebuild_parts(world, set.entity);
    return done();
}

Outcome switch_folder(World& world, const op::SetFolderEnabled& set) {
    // The ids include those in nested folders: "lobby" also reaches an entity in "lobby/a".
    auto ids = ids_in_folder(world, set.folder);
    if (ids.empty()) return base::fail("no entity is in folder \"{}\"", set.folder);
    for (ScriptId id : ids) {
        auto entity = entity_by_id(world, id);
        if (!entity) continue;
        if (set.enabled) {
            // Being off is nothing more than holding `Disabled`, so switching to the state an
            // entity is already in does no harm.
            world.store.remove<Disabled>(*entity);
        } else {
            world.store.insert(*entity, Disabled{});
        }
        rebuild_parts(world, id);
    }
    return done();
}

// Knows nothing of the reserved kinds' rules, so it may be called only after `apply_world_op` has
// settled them.
Outcome edit(World& world, WorldOp& op) {
    if (auto* spawn = std::get_if<op::Spawn>(&op)) {
        // Spawns made through this path count toward the limit per tick, while the tests' direct
        // `spawn_entity` calls don't.
        auto id = spawn_with_components(world, std::move(spawn->components), true);
        if (!id) return base::fail(id.error());
        return std::optional(*id);
    }
    if (auto* destroy = std::get_if<op::Destroy>(&op)) {
        auto destroyed = destroy_entity(world, destroy->entity);
        if (!destroyed) return base::fail(destroyed.error());
        return done();
    }
    if (auto* set = std::get_if<op::SetComponent>(&op)) return set_whole(world, *set);
    if (auto* remove = std::get_if<op::RemoveComponent>(&op)) {
        if (!entity_exists(world, remove->entity)) {
            return base::fail("entity {} does not exist", remove->entity);
        }
        // Removing a kind the entity doesn't hold is no error, and the edit still succeeds.
        remove_component(world, remove->entity, remove->kind);
        rebuild_parts(world, remove->entity);
        return done();
    }
    if (auto* field = std::get_if<op::SetField>(&op)) return set_one_field(world, *field);
    // `std::get` throws on any other alternative, so a new kind of edit needs its own branch above
    // this line.
    return switch_folder(world, std::get<op::SetFolderEnabled>(op));
}

std::optional<std::size_t> field_named(const World& world, KindIndex kind, std::string_view name) {
    // An unknown kind gives the same empty answer as a missing field, so callers needn't check the
    // index first.
    if (kind >= world.registry.kinds.size()) return std::nullopt;
    const auto& fields = world.registry.kinds[kind].fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == name) return i;
    }
    return std::nullopt;
}

}  // namespace

// The edit is taken by value because the rules rewrite it in place and `edit` moves values out of
// it.
base::Result<std::optional<ScriptId>> apply_world_op(World& world, WorldOp op) {
    // The rules below refuse or adjust only spawns, folder switches aside, and edits of the
    // reserved kinds: an edit of any other kind goes straight through.
    if (auto kind = edited_kind(op); kind && !reserved_kind(world, *kind)) return edit(world, op);
    Reserved reserved(world);
    Refusal refusal = billboard_rules(world, reserved, op);
    if (!refusal) refusal = phase_rule(reserved, op);
    if (!refusal) refusal = player_mode_rule(world, reserved, op);
    if (!refusal) refusal = bot_and_player_rules(world, reserved, op);
    // The message goes in as an argument, not as the format string, so braces within it would be
    // printed and not parsed.
    if (refusal) return base::fail("{}", *refusal);
    return edit(world, op);
}

std::string entity_label(const World& world, ScriptId id) {
    if (auto name = entity_name(world, id)) return fmt::format("entity {} (\"{}\")", id, *name);
    return fmt::format("entity {}", id);
}

std::optional<std::size_t> name_field_index(const World& world, KindIndex kind) {
    return field_named(world, kind, "name");
}

std::optional<std::size_t> text_field_index(const World& world, KindIndex kind) {
    return field_named(world, kind, "text");
}

base::Result<Value> check_player_name(const World& world, ScriptId entity, Value value) {
    const std::string* text = value.as_str();
    if (!text) return value;
    if (is_bot(world, entity)) {
        auto entry = player_entry(world, entity);
        // The comparison is exact. A bot named "[BOT] Gizmo" may be given that same text again,
        // while "Zed" is refused.
        if (entry && entry->second->name == *text) return value;
        return base::fail("a fill bot keeps its tagged name");
    }
    // Other entities aren't refused over a string: "  Ann B " becomes "Ann B", and both "BOT" and
    // an empty text become "player".
    return Value::string(display_name_or_default(*text));
}

base::Result<void> check_player_name_in_values(const World& world, ScriptId entity, KindIndex kind,
                                               ValueList& values) {
    auto at = name_field_index(world, kind);
    if (!at || *at >= values.size()) return {};
    // The name is moved out and not put back on failure, so after an error the caller has to drop
    // the list.
    auto checked = check_player_name(world, entity, std::move(values[*at]));
    if (!checked) return base::fail(checked.error());
    values[*at] = std::move(*checked);
    return {};
}

void replace_field_value(ValueList& values, std::size_t index, Value value) {
    // An index past the end is ignored without a word, so a caller that must report it checks
    // first, as `set_one_field` does.
    if (index < values.size()) values[index] = std::move(value);
}

}  // namespace morva::world
