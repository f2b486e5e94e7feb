#pragma once
// Imports: reads of library globals (`type`, `math.sqrt`) that the loader resolves once, into
// locals of its own, instead of on every use through the environment's lookup chain. A name is
// imported when the chunk never assigns that global. A chunk that names `getfenv` or `setfenv`
// imports too, as Luau's does: the runtime clears the imports of every chunk of an environment
// once a script had it from `getfenv` or gave it to `setfenv` (it may then change what its names
// read), so they hold until then. The runtime decides at load which imports hold a value
// (only values read out of read-only tables); each use falls back to the plain lookup when its
// import is nil, so a use reads the same value, and fails with the same message, as before.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lib/luau/frontend/ast.h"

namespace luau {

/// The import fields of `coroutine.yield` calls written at the own level of a function literal
/// passed straight to `coroutine.wrap` or `coroutine.create`: such a function runs only as the
/// coroutine's body, so its own yields cannot leave a metamethod's frame or a helper's. The
/// runtime resolves them to LuaJIT's own yield when `coroutine.yield` and the function that
/// made the coroutine are the library's (nil otherwise: the use reads `coroutine.yield`).
/// Chunks that name `debug` get none (`debug.info(level, "f")` hands out running functions).
inline constexpr std::string_view k_body_yield_wrap = "yield wrap";
inline constexpr std::string_view k_body_yield_create = "yield create";

/// The imports of one chunk and the expressions that read them.
struct ImportPlan {
    /// `root` or `root.field` (field empty for a plain global).
    struct Import {
        std::string_view root;
        std::string_view field;
        /// Read by calls of a builtin function (`builtin_function`) only: resolved to the
        /// library's own function when the environment reads through to the sealed globals,
        /// whatever the environment's name holds (as Luau's fast calls are).
        bool builtin_call = false;
    };
    std::vector<Import> imports;
    /// Global and `root.field` reads written as import number (index into `imports`), and the
    /// callees of builtin calls (see `builtin_function`), locals and their fields included.
    std::unordered_map<const AstExpr*, std::uint32_t> uses;
    /// Locals that hold a function of `math`, `bit32` or `vector` (an import) and are never
    /// assigned again, with the import they hold.
    std::unordered_map<const AstLocal*, std::uint32_t> library_locals;

    /// True when `call` calls a function of `math`, `bit32` or `vector`, through an import or a
    /// local of `library_locals`: such a function never calls back into scripts, and when the
    /// import is nil the function the global names has budget checks of its own.
    bool calls_library(const AstExprCall& call) const;
    /// The import of the library function that `call` calls (as `calls_library`), or nullopt.
    std::optional<std::uint32_t> library_slot(const AstExprCall& call) const;
    /// The import that `call` calls when it is a library function that gives exactly one value
    /// (`one_result_library`), or nullopt.
    std::optional<std::uint32_t> one_result_slot(const AstExprCall& call) const;
};

/// The arguments a builtin function's fast path takes: from `fewest` up, or exactly that many.
struct BuiltinArguments {
    std::size_t fewest = 1;
    bool exact = false;
};

/// The arguments of `root.field` (`root` for an empty field) when Luau's compiler calls it as a
/// builtin: in a safe environment such a call with arguments its fast path takes runs the
/// library's own function, whatever the name holds then (nullopt: no builtin). Such calls are
/// written `(__luau_iN or f)(...)` with an import of their own, the callee `f` as written: a
/// global, a field of one, a never assigned local declared as one of these, or a field of a
/// never assigned local declared as the global library (`local m = math`).
std::optional<BuiltinArguments> builtin_function(std::string_view root, std::string_view field);

/// True when the sealed library's `root` (`root.field`) gives exactly one value whenever it
/// returns.
bool one_result_library(std::string_view root, std::string_view field);

/// Plans at most `most` imports for `root`, the most used first.
ImportPlan plan_imports(AstStatBlock* root, std::size_t most);

}  // namespace luau
