/*
 * Turns source text into Lua in two steps, parsing it into a tree and then emitting from that
 * tree, and stops at the first step that fails.
 */
#include "lib/luau/frontend/compile.h"

#include "lib/luau/frontend/arena.h"
#include "lib/luau/frontend/emitter/emitter.h"
#include "lib/luau/frontend/parser/parser.h"

namespace luau {

base::Result<std::string> compile_to_lua(std::string_view source, std::string_view chunk_name,
                                         const CompileOptions& options) {
    // Must outlive emission, which still walks the tree parsed with it.
    Arena arena;
    ParseResult parsed = parse(source, arena);
    if (!parsed.errors.empty()) {
        const ParseError& first = parsed.errors.front();
        return base::fail("{}:{}: {}", chunk_name, first.location.line, first.message);
    }
    auto lua = emit_lua(parsed.root, parsed.most_visible_locals, options.budget_checks,
                        parsed.has_integers, parsed.deepest_nesting);
    // Source that parsed cleanly can still fail in the emitter, so this error takes the same form.
    if (!lua)
        return base::fail("{}:{}: {}", chunk_name, lua.error().location.line, lua.error().message);
    return std::move(*lua);
}

}  // namespace luau
