#include "lib/luau/frontend/stack_guard.h"

#include <pthread.h>

namespace luau {
namespace {

// The lowest address of the calling thread's stack, 0 when unknown. Asking costs a read of
// /proc/self/maps on the main thread, so each thread asks once.
std::uintptr_t stack_bottom() {
    thread_local const std::uintptr_t bottom = [] {
        pthread_attr_t attr;
        void* low = nullptr;
        std::size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            pthread_attr_getstack(&attr, &low, &size);
            pthread_attr_destroy(&attr);
        }
        return reinterpret_cast<std::uintptr_t>(low);
    }();
    return bottom;
}

}  // namespace

StackGuard::StackGuard(double share) {
    auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    std::uintptr_t bottom = stack_bottom();
    if (bottom == 0 || here <= bottom) {
        // Unknown stack: assume the smallest the system's threads get (1 MiB).
        bottom = here > (1u << 20) ? here - (1u << 20) : 0;
    }
    limit_ = here - static_cast<std::uintptr_t>(static_cast<double>(here - bottom) * share);
}

}  // namespace luau
