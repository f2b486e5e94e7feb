#include "bench/counted_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> allocations{0};

}  // namespace

std::uint64_t bench::allocations_so_far() { return allocations.load(std::memory_order_relaxed); }

// The replacements pair `malloc` with `free` and stay out of line: inlined where the program
// allocates or frees, they would show the compiler `malloc`'s pointer going to `operator
// delete`, or `operator new`'s to `free`, which it reports as mismatched pairs.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
