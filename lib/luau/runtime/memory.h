#pragma once
// A state's memory (internal to lib/luau/runtime): LuaJIT's own allocator does the work, in an
// arena that belongs to the state alone; this layer counts the bytes against the memory limit.

#include <cstddef>
#include <cstdint>

extern "C" {
#include <lua.h>
}

namespace luau::detail {

class Memory {
  public:
    Memory() = default;
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;
    /// Releases the arena with everything left in it: the state must be closed first.
    ~Memory();

    /// Opens the arena; false when the system refuses the memory for it.
    bool open();
    /// The allocator function of the state (`lua_newstate`); `data` is the state's `Impl`.
    /// It refuses growth past the limit, which LuaJIT raises as its out-of-memory error in the
    /// running code; shrinking and freeing never fail.
    static void* allocate(void* data, void* block, std::size_t old_size, std::size_t new_size);
    /// Counts the bytes again from what `lua` holds and the owned storage (`other_bytes`):
    /// after the system refused memory, the count holds the growth that never happened.
    void recount(lua_State* lua, std::uint64_t other_bytes);

    /// Most bytes the state may hold (0: no limit).
    std::uint64_t limit() const { return ceiling_ == k_no_limit ? 0 : ceiling_; }
    void set_limit(std::uint64_t bytes) { ceiling_ = bytes == 0 ? k_no_limit : bytes; }

    std::uint64_t used = 0;  ///< bytes the state holds now

  private:
    static constexpr std::uint64_t k_no_limit = ~std::uint64_t{0};
    std::uint64_t ceiling_ = k_no_limit;  ///< the limit, or the most bytes there can be
    lua_State* arena_ = nullptr;  ///< a bare state made by LuaJIT's allocator, which owns the arena
    lua_Alloc inner_ = nullptr;   ///< LuaJIT's allocator over the arena
    void* inner_data_ = nullptr;
};

}  // namespace luau::detail
