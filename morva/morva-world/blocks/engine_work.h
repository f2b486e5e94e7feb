#pragma once
// The engine's own work inside a script's call. A structure the engine builds or brings up to
// date when a call first needs it (a base's navigation grid, a kit's database, an index) is the
// engine's work, not that of the script whose call met it. While the script host lends the
// world to its scripts it sets the world's `EngineClock`; an `EngineWork` scope around such
// work hands its time to the host, which leaves it out of the calling script's budget and
// deadline. Outside a lent world a scope does nothing; a host whose clock counts budget checks
// alone (the deterministic clock) has nothing to leave out.
//
// Each structure's work is the engine's once a world tick: the same structure built again in
// that tick (a script changed what it is built from) is the asking script's, so that no script
// can make the engine work without end at no cost of its own. Only the outermost scope counts;
// a scope inside another adds nothing.

#include <chrono>
#include <cstdint>
#include <vector>

namespace morva::world {

struct World;

/// The clock of the host that lends the world to scripts (a world resource).
struct EngineClock {
    /// The host's state, handed back to `now` and `leave_out`; null while no host lends it.
    void* host = nullptr;
    /// The running script's CPU clock.
    std::chrono::nanoseconds (*now)(void* host) = nullptr;
    /// Leaves the CPU time since a `now` reading out of the running script's charge.
    void (*leave_out)(void* host, std::chrono::nanoseconds since) = nullptr;
    /// The world tick of `spent`, and the structures whose work was left out in it. Kept by
    /// the scopes, which a reader of a const world opens too.
    mutable std::uint32_t tick = 0;
    mutable std::vector<const void*> spent;
    /// Scopes open now.
    mutable std::uint32_t depth = 0;
};

/// Lends a host's clock to the world's engine work for the scope's life; the clock lent
/// before, if any, is lent again at its end.
class LentEngineClock {
  public:
    LentEngineClock(World& world, void* host, std::chrono::nanoseconds (*now)(void*),
                    void (*leave_out)(void*, std::chrono::nanoseconds));
    ~LentEngineClock();
    LentEngineClock(const LentEngineClock&) = delete;
    LentEngineClock& operator=(const LentEngineClock&) = delete;

  private:
    EngineClock& clock_;
    void* host_;
    std::chrono::nanoseconds (*now_)(void*);
    void (*leave_out_)(void*, std::chrono::nanoseconds);
};

/// The engine's work on one structure, named by an address that is the structure's for the
/// world's life (a static tag of its own does).
class EngineWork {
  public:
    EngineWork(const World& world, const void* structure);
    ~EngineWork();
    EngineWork(const EngineWork&) = delete;
    EngineWork& operator=(const EngineWork&) = delete;

  private:
    const EngineClock* clock_ = nullptr;
    bool counts_ = false;
    std::chrono::nanoseconds since_{0};
};

}  // namespace morva::world
