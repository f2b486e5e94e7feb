/*
 * Swaps a host's clock into the world's shared clock resource and uses it to time engine work. The
 * outermost scope on a structure not yet met this tick reads the clock on entry and reports that
 * reading on exit.
 */
#include "morva/morva-world/blocks/engine_work.h"

#include <algorithm>

#include "morva/morva-world/world.h"

namespace morva::world {

LentEngineClock::LentEngineClock(World& world, void* host, std::chrono::nanoseconds (*now)(void*),
                                 void (*leave_out)(void*, std::chrono::nanoseconds))
    : clock_(world.store.resource_or_insert<EngineClock>()),
      host_(clock_.host),
      now_(clock_.now),
      leave_out_(clock_.leave_out) {
    clock_.host = host;
    clock_.now = now;
    clock_.leave_out = leave_out;
}

LentEngineClock::~LentEngineClock() {
    clock_.host = host_;
    clock_.now = now_;
    clock_.leave_out = leave_out_;
}

EngineWork::EngineWork(const World& world, const void* structure) {
    const EngineClock* clock = world.store.resource<EngineClock>();
    if (clock == nullptr || clock->host == nullptr) return;
    // Set before the early returns below, so that the destructor also takes back the depth of
    // nested and repeated scopes.
    clock_ = clock;
    ++clock->depth;
    if (clock->depth > 1) return;
    if (clock->tick != world.tick) {
        clock->tick = world.tick;
        clock->spent.clear();
    }
    if (std::find(clock->spent.begin(), clock->spent.end(), structure) != clock->spent.end()) {
        return;
    }
    clock->spent.push_back(structure);
    counts_ = true;
    since_ = clock->now(clock->host);
}

EngineWork::~EngineWork() {
    if (clock_ == nullptr) return;
    --clock_->depth;
    // The host is checked again because the loan may have ended while the scope was open.
    if (counts_ && clock_->host != nullptr) clock_->leave_out(clock_->host, since_);
}

}  // namespace morva::world
