#include "lib/base/assert.h"

#include <cstdio>
#include <cstdlib>

namespace base {

void assert_failed(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "assertion failed: %s: %s (%s:%d)\n", condition, message, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace base
