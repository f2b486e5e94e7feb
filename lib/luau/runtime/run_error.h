#pragma once
// Failures of Luau code run through the runtime: what kind of failure it was and its text.

#include <expected>
#include <string>

#include "lib/base/error.h"

namespace luau {

/// What went wrong when Luau code was compiled or run.
enum class ErrorKind {
    Syntax,   ///< the source did not compile
    Runtime,  ///< an error raised while the code ran (also by native functions)
    Memory,   ///< the state ran out of memory (its limit or the system's)
};

/// One failure: its kind, the error text as Luau code would see it, and the stack at the error.
struct RunError {
    ErrorKind kind = ErrorKind::Runtime;
    std::string message;    ///< the error value's text, e.g. "main:3: attempt to call a nil value"
    std::string traceback;  ///< "stack traceback:" lines, empty when none was taken

    /// The failure as a plain error (the message alone).
    base::Error to_error() const { return base::Error(message); }
};

/// The result of compiling or running Luau code.
template <class T>
using RunResult = std::expected<T, RunError>;

/// A failed result of the given kind.
inline std::unexpected<RunError> run_fail(ErrorKind kind, std::string message,
                                          std::string traceback = {}) {
    return std::unexpected(RunError{kind, std::move(message), std::move(traceback)});
}

}  // namespace luau
