#pragma once
// TOVLEN_ASSERT(cond, message): states an invariant the code relies on. In the sanitizer test
// build (or wherever TOVLEN_ASSERTS is defined) a false condition prints
// "assertion failed: <cond>: <message> (<file>:<line>)" to stderr and aborts; elsewhere the
// condition is compiled but never evaluated, so it costs nothing in Release. It guards the
// code's own promises only: outside input is checked with errors, never with an assert.

#if !defined(TOVLEN_ASSERTS) && defined(__SANITIZE_ADDRESS__)
#define TOVLEN_ASSERTS 1
#endif

namespace base {

/// Prints the failed assertion and aborts.
[[noreturn]] void assert_failed(const char* condition, const char* message, const char* file,
                                int line);

}  // namespace base

#if defined(TOVLEN_ASSERTS)
#define TOVLEN_ASSERT(cond, message) \
    ((cond) ? static_cast<void>(0) : ::base::assert_failed(#cond, message, __FILE__, __LINE__))
#else
#define TOVLEN_ASSERT(cond, message) static_cast<void>(sizeof(!(cond)))
#endif
