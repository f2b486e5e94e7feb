// The heap allocations of a script's call of a block function, counted by this binary's own
// global operator new: a call with numbers, a boolean or an entity makes none on its way from the
// Luau stack to a bound view and back, also when its arguments are fitted first and when the
// call's name is longer than a short string keeps in place.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/new_world.h"

namespace {

std::atomic<std::uint64_t> allocations{0};

}  // namespace

// Every form of the plain and array allocation, so that nothing mixes this heap with another.
// The compiler takes `free` in a replaced `operator delete` for a mismatch; it is this file's
// own pairing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size) {
    if (void* p = operator new(size, std::nothrow)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace dravo::script {
namespace {

namespace mw = morva::world;
using morva::schema::FieldType;
using morva::schema::Value;

double number_of(const Value& value) {
    if (const double* d = value.as_float()) return *d;
    if (const std::int64_t* i = value.as_int()) return static_cast<double>(*i);
    return 0;
}

// A block whose views take an entity, and numbers with a switch; its call texts
// ("counted_heap_block.…") are longer than a short string keeps in place.
morva::blocks::BlockDescriptor counted_block() {
    morva::blocks::BlockDescriptor block;
    block.name = "counted_heap_block";
    morva::blocks::BlockFunction alive{
        FieldType::boolean(), "isAlive", {{FieldType::entity(), "who"}}};
    alive.view = [](mw::World&, std::span<const Value> args) -> morva::blocks::BlockCallResult {
        return Value::boolean(args[0].as_entity()->id.has_value());
    };
    morva::blocks::BlockFunction scaled{FieldType::number(-1e9, 1e9),
                                        "scaled",
                                        {{FieldType::number(-1e6, 1e6), "a"},
                                         {FieldType::integer(0, 100), "b"},
                                         {FieldType::boolean(), "negate"}}};
    scaled.view = [](mw::World&, std::span<const Value> args) -> morva::blocks::BlockCallResult {
        const double product = number_of(args[0]) * number_of(args[1]);
        return Value::number(*args[2].as_bool() ? -product : product);
    };
    block.functions.push_back(std::move(alive));
    block.functions.push_back(std::move(scaled));
    return block;
}

struct CountedCalls {
    mw::World world;
    ScriptHost host;

    CountedCalls() {
        auto made = mw::new_world({}, {mw::block_config_defaults(counted_block())}, nullptr);
        auto created = create_script_host({}, false);
        if (!made || !created) {
            ADD_FAILURE() << "no world or host";
            return;
        }
        world = std::move(*made);
        host = std::move(*created);
    }

    // The heap allocations of one run of `body` `times` times in a Luau loop, with the world
    // lent and `E` an entity.
    std::uint64_t allocations_of(const std::string& body, int times) {
        const std::string source =
            "local B = require('@blocks/counted_heap_block') "
            "return function(E, n) local last for i = 1, n do last = " +
            body + " end return last end";
        std::uint64_t counted = 0;
        with_world_scope(host, world, [&](ScriptHost& h) {
            auto env = h.lua->new_env();
            auto chunk = env ? h.lua->load(source, "counted", &*env)
                             : luau::RunResult<luau::Ref>(std::unexpected(env.error()));
            auto made =
                chunk ? h.lua->call(*chunk)
                      : luau::RunResult<std::vector<luau::Value>>(std::unexpected(chunk.error()));
            if (!made || made->empty()) {
                ADD_FAILURE() << (made ? "no loop" : made.error().message);
                return;
            }
            const luau::Ref loop = std::get<luau::Ref>((*made)[0]);
            auto run = [&](int n) {
                return luau::protected_call(*h.lua, [&](lua_State* l) {
                    luau::push_ref(l, loop);
                    push_entity(l, 7);
                    lua_pushinteger(l, n);
                    lua_call(l, 2, 0);
                });
            };
            // The first run warms the state up; the second's allocations are the loop's own.
            if (auto warm = run(times); !warm) {
                ADD_FAILURE() << warm.error().message;
                return;
            }
            const std::uint64_t before = allocations.load();
            if (auto ran = run(times); !ran) ADD_FAILURE() << ran.error().message;
            counted = allocations.load() - before;
        });
        return counted;
    }
};

TEST(BlockCallHeap, NumericAndEntityCallsAllocateNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"an entity", "B.isAlive(E)"},
        {"numbers and a switch", "B.scaled(i, 3, true)"},
        {"numbers fitted to their range", "B.scaled(2e7, 300, false)"},
    };
    for (const auto& [name, body] : cases) {
        CountedCalls f;
        // Whatever the run's frame costs, a hundred more calls cost nothing more.
        const std::uint64_t one = f.allocations_of(body, 1);
        const std::uint64_t many = f.allocations_of(body, 101);
        EXPECT_EQ(many, one) << name;
    }
}

}  // namespace
}  // namespace dravo::script
