#include "dravo/dravo-script/host/kept_memory.h"

#include <fmt/format.h>

#include <algorithm>
#include <type_traits>
#include <variant>

#include "dravo/dravo-script/host/host.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/scene/client_ui.h"
#include "morva/morva-world/world.h"

namespace dravo::script {

namespace schema = morva::schema;

namespace {

constexpr std::uint64_t k_most = ~std::uint64_t{0};

// Sums and products that stop at the largest count instead of wrapping: a type's limits may
// be as large as the count can say.
std::uint64_t add_bytes(std::uint64_t a, std::uint64_t b) {
    return a > k_most - b ? k_most : a + b;
}
std::uint64_t times_bytes(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > k_most / b ? k_most : a * b;
}

}  // namespace

std::uint64_t most_value_bytes(const schema::FieldType& type) {
    constexpr std::uint64_t own = sizeof(schema::Value);
    if (const schema::StringType* text = type.as_string()) return add_bytes(own, text->max_bytes);
    if (const schema::ListType* list = type.as_list()) {
        return add_bytes(own, times_bytes(list->max_items, most_value_bytes(list->element())));
    }
    if (const schema::RecordType* record = type.as_record()) {
        std::uint64_t bytes = own;
        for (const schema::FieldDef& field : record->fields) {
            bytes = add_bytes(bytes, most_value_bytes(field.type));
        }
        return bytes;
    }
    return own;
}

std::uint64_t held_value_bytes(const schema::Value& value) {
    std::uint64_t bytes = sizeof(schema::Value);
    if (const std::string* text = value.as_str()) bytes += text->size();
    if (const schema::ValueList* items = value.as_list()) {
        for (const schema::Value& item : *items) bytes += held_value_bytes(item);
    }
    return bytes;
}

std::uint64_t holder_charge(const morva::world::ComponentKind& kind) {
    if (kind.owner_block || kind.has_ops()) return 0;
    std::uint64_t bytes = sizeof(schema::ValueList);
    for (const schema::FieldDef& field : kind.fields) {
        bytes = add_bytes(bytes, most_value_bytes(field.type));
    }
    return bytes;
}

std::uint64_t script_component_charge(const morva::world::World& world) {
    std::uint64_t bytes = 0;
    const auto& kinds = world.registry.kinds;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const std::uint64_t each = holder_charge(kinds[k]);
        if (each == 0) continue;
        const auto* pool =
            morva::world::find_kind_pool(world, static_cast<morva::world::KindIndex>(k));
        if (pool) bytes = add_bytes(bytes, times_bytes(each, pool->size()));
    }
    return bytes;
}

std::uint64_t hud_element_bytes(const morva::world::scene::HudElement& element) {
    namespace scene = morva::world::scene;
    std::uint64_t bytes = sizeof(scene::HudElement) + element.key.size();
    std::visit(
        [&](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, scene::HudText>) bytes += payload.text.size();
            if constexpr (std::is_same_v<T, scene::HudButton>) {
                bytes += payload.label.size() + (payload.action ? payload.action->size() : 0);
            }
            if constexpr (std::is_same_v<T, scene::HudInput>) bytes += payload.label.size();
            if constexpr (std::is_same_v<T, scene::HudBar>) {
                bytes += payload.label.size() + payload.icon.size();
            }
            if constexpr (std::is_same_v<T, scene::HudCounter>) {
                bytes += payload.value.size() + payload.icon.size() + payload.region.size();
            }
        },
        element.payload);
    return bytes;
}

std::uint64_t hud_charge(const morva::world::World& world) {
    const auto* ui = world.store.resource<morva::world::scene::ClientUi>();
    std::uint64_t bytes = 0;
    if (ui) {
        for (const auto& element : ui->hud_elements) bytes += hud_element_bytes(element);
    }
    return bytes;
}

namespace {

std::uint64_t kept_bytes(const ScriptState& state) {
    return add_bytes(state.kept_world_bytes, state.queued_bytes);
}

// The side's limit: the heap's own limit with the charge given back; 0 for none. Read from the
// heap each time, so that a limit set on the state directly holds.
std::uint64_t side_limit(const ScriptState& state) {
    if (state.lua == nullptr || state.lua->memory_limit() == 0) return 0;
    return add_bytes(state.lua->memory_limit(), state.charged_bytes);
}

// The heap's limit lifted for the host's own short work at the brim, and set back as it ends.
class LiftedLimit {
  public:
    explicit LiftedLimit(luau::State& lua) : lua_(lua), limit_(lua.memory_limit()) {
        lua_.set_memory_limit(0);
    }
    ~LiftedLimit() { lua_.set_memory_limit(limit_); }
    LiftedLimit(const LiftedLimit&) = delete;
    LiftedLimit& operator=(const LiftedLimit&) = delete;

  private:
    luau::State& lua_;
    std::uint64_t limit_;
};

// The collector paces itself by what the heap holds alive, not by its limit: a charge that
// lowers the limit can leave the heap's garbage above it, and the script would then meet "not
// enough memory" at its next allocation, or a refusal, with room to spare. So before a charge
// leaves the heap less than a quarter of its lowered limit free, the garbage goes (a full
// collection, safe inside a native call): at most once for each eighth of the side's limit the
// heap grows, so that a script that keeps calling at its limit does not pay a whole collection
// on every call.
void make_room(lua_State* lua, ScriptState& state, std::uint64_t limit, std::uint64_t more) {
    const std::uint64_t used = state.lua->memory_used();
    state.heap_floor_bytes = std::min(state.heap_floor_bytes, used);
    const std::uint64_t kept = add_bytes(kept_bytes(state), more);
    const std::uint64_t heap = kept < limit ? limit - kept : 0;
    if (used <= heap / 4 * 3 || used - state.heap_floor_bytes < limit / 8) return;
    {
        LiftedLimit lifted(*state.lua);
        lua_gc(lua, LUA_GCCOLLECT, 0);
    }
    state.heap_floor_bytes = state.lua->memory_used();
}

void set_heap_limit(ScriptState& state) {
    const std::uint64_t limit = side_limit(state);
    if (limit == 0) return;
    const std::uint64_t kept = kept_bytes(state);
    // 1 byte at the least, since a limit of 0 would lift it.
    const std::uint64_t heap = kept < limit ? limit - kept : 1;
    state.lua->set_memory_limit(heap);
    state.charged_bytes = limit - heap;
}

}  // namespace

void charge_kept_memory(ScriptState& state, const morva::world::World& world) {
    state.kept_world_bytes = add_bytes(script_component_charge(world), hud_charge(world));
    set_heap_limit(state);
}

void reserve_kept_memory(lua_State* lua, ScriptState& state, std::string_view api,
                         std::uint64_t more) {
    const std::uint64_t limit = side_limit(state);
    if (limit == 0) return;
    make_room(lua, state, limit, more);
    const std::uint64_t total =
        add_bytes(add_bytes(state.lua->memory_used(), kept_bytes(state)), more);
    if (total <= limit) return;
    // The refusal comes with the heap at its brim: its own few bytes must not be refused too,
    // which would leave the script "not enough memory" in place of the figure.
    {
        LiftedLimit lifted(*state.lua);
        push_error_text(lua, fmt::format("{}: not enough memory: keeping {} more bytes would "
                                         "pass the scripts' memory limit of {} bytes",
                                         api, more, limit));
    }
    lua_error(lua);
}

void queue_kept_bytes(lua_State* lua, ScriptState& state, std::string_view api,
                      std::uint64_t bytes) {
    reserve_kept_memory(lua, state, api, bytes);
    state.queued_bytes += bytes;
    set_heap_limit(state);
}

void release_queued_bytes(ScriptState& state) {
    state.queued_bytes = 0;
    set_heap_limit(state);
}

}  // namespace dravo::script
