// Debug information as Luau gives it: debug.info, debug.traceback in Luau's format, the names
// that functions go by, and the exact texts of errors that LuaJIT words loosely.

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lib/luau/frontend/compile.h"
#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/frames.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state_impl.h"

extern "C" {
#include <lualib.h>
}

namespace luau {
namespace detail {

bool is_internal_source(const char* source) {
    return source != nullptr && std::strncmp(source, "=[luau ", 7) == 0;
}

std::string chunk_id(std::string_view name) {
    constexpr std::size_t most = 256;  // Luau's LUA_IDSIZE, the room for the text and its end
    if (name.starts_with('=')) {
        name.remove_prefix(1);
        return std::string(name.substr(0, std::min(name.size(), most - 1)));
    }
    if (name.starts_with('@')) {
        name.remove_prefix(1);
        if (name.size() + 1 <= most) return std::string(name);
        return "..." + std::string(name.substr(name.size() - (most - 4)));
    }
    // [string "its first line"], cut to the room there is.
    std::size_t length = std::min(name.find_first_of("\n\r"), name.size());
    std::size_t room = most - sizeof("[string \"...\"]");
    if (length > room) length = room;
    if (length < name.size()) return "[string \"" + std::string(name.substr(0, length)) + "...\"]";
    return "[string \"" + std::string(name) + "\"]";
}

std::string frame_source(const lua_Debug& frame) {
    if (frame.source == nullptr || std::strcmp(frame.what, "C") == 0) return frame.short_src;
    return chunk_id(frame.source);
}

bool is_internal_frame(lua_State* thread, lua_Debug* frame) {
    if (is_internal_source(frame->source)) return true;
    if (std::strcmp(frame->what, "C") != 0 || !lua_checkstack(thread, 1)) return false;
    lua_getinfo(thread, "f", frame);
    bool wording = is_error_wording(lua_tocfunction(thread, -1));
    lua_pop(thread, 1);
    return wording;
}

bool find_frame(lua_State* thread, int level, lua_Debug* frame, lua_Debug* caller,
                bool* has_caller) {
    int seen = -1;
    for (FrameWalker frames(thread); frames.next(frame);) {
        if (!lua_getinfo(thread, "S", frame)) return false;
        if (is_internal_frame(thread, frame)) continue;
        if (++seen != level) continue;
        if (caller != nullptr)
            *has_caller = frames.next(caller) && lua_getinfo(thread, "S", caller);
        return true;
    }
    return false;
}

}  // namespace detail

namespace {

constexpr const char* k_function_names_key = "luau.functionnames";  // function -> name (weak)
constexpr const char* k_chunk_names_key = "luau.chunknames";        // chunk -> {line -> name}
constexpr const char* k_funcbc_key = "luau.funcbc";                 // jit.util.funcbc
constexpr const char* k_funcinfo_key = "luau.funcinfo";             // jit.util.funcinfo
constexpr const char* k_funck_key = "luau.funck";                   // jit.util.funck
constexpr const char* k_failed_lines_key = "luau.failedlines";  // failed thread -> line (weak)

// LuaJIT's ordering comparisons are its first four instructions: ISLT and ISGE test `<`, ISLE
// and ISGT test `<=` (both with the operands in the order that the error names them).
constexpr int k_op_islt = 0;
constexpr int k_op_isge = 1;
constexpr int k_op_isgt = 3;

void add_function_name(lua_State* lua, int names, int function, const char* name) {
    lua_pushvalue(lua, function);
    lua_rawget(lua, names);
    bool known = !lua_isnil(lua, -1);
    lua_pop(lua, 1);
    if (known) return;
    lua_pushvalue(lua, function);
    lua_pushstring(lua, name);
    lua_rawset(lua, names);
    // A native function that wraps a LuaJIT one keeps it as its first upvalue: errors raised
    // in there name the same function.
    if (lua_iscfunction(lua, function) && lua_getupvalue(lua, function, 1) != nullptr) {
        if (lua_isfunction(lua, -1)) add_function_name(lua, names, lua_gettop(lua), name);
        lua_pop(lua, 1);
    }
}

void add_table_names(lua_State* lua, int names, int table) {
    lua_pushnil(lua);
    while (lua_next(lua, table) != 0) {
        if (lua_type(lua, -2) == LUA_TSTRING && lua_isfunction(lua, -1))
            add_function_name(lua, names, lua_gettop(lua), lua_tostring(lua, -2));
        lua_pop(lua, 1);
    }
}

// Pushes the function of the frame `frame` of `thread` onto `lua`.
void push_frame_function(lua_State* lua, lua_State* thread, lua_Debug* frame) {
    lua_getinfo(thread, "f", frame);
    if (thread != lua) lua_xmove(thread, lua, 1);
}

// --- errors ------------------------------------------------------------------------------

struct Refinement {
    lua_State* thread;
    int level;
    std::string text;
};

// "... got userdata)" or "got cdata)" with the type name the argument goes by (vector, integer,
// buffer, a kind's __type), read from the native frame's own slots.
void refine_argument_type(lua_State* lua, Refinement& job, lua_Debug& frame, int number) {
    std::string& text = job.text;
    for (std::string_view loose : {"got userdata)", "got cdata)"}) {
        if (!text.ends_with(loose)) continue;
        if (lua_getlocal(job.thread, &frame, number) == nullptr) return;
        if (job.thread != lua) lua_xmove(job.thread, lua, 1);
        std::string name = type_name(lua, -1);
        lua_pop(lua, 1);
        text.replace(text.size() - loose.size() + 4, loose.size() - 5, name);
        return;
    }
}

// "bad argument #2 to 'f' (...)" with the name the function goes by; LuaJIT names the callee
// from the call site and counts a method's arguments without its self.
void refine_argument(lua_State* lua, Refinement& job, lua_Debug& frame) {
    std::string& text = job.text;
    std::size_t bad = text.find("bad argument #");
    std::size_t self = text.find("calling '");
    std::size_t start = bad != std::string::npos ? bad : self;
    if (start == std::string::npos) return;
    lua_getinfo(job.thread, "n", &frame);
    bool method = frame.namewhat != nullptr && std::strcmp(frame.namewhat, "method") == 0;
    push_frame_function(lua, job.thread, &frame);
    if (!detail::push_function_name(lua, lua_gettop(lua))) return;
    std::string name = lua_tostring(lua, -1);
    std::size_t open = text.find(" (", start);
    if (open == std::string::npos) return;
    int number = 1;
    if (bad == start) {
        number = std::atoi(text.c_str() + bad + 14);
        if (method) ++number;
    } else {
        std::size_t close = text.find('\'', self + 9);
        if (close == std::string::npos || text.compare(close, 14, "' on bad self ") != 0) return;
        open = text.find(" (", close);
        if (open == std::string::npos) return;
    }
    // ipairs' iterator reads its position before its table, as Luau's does.
    lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_ipairs_step_key);
    const bool ipairs_step = bad == start && number == 1 && lua_rawequal(lua, -1, -3) != 0;
    lua_pop(lua, 1);
    if (ipairs_step) {
        // Past the arguments the frame's slots hold what the failure pushed: first the text in
        // the message's parentheses. No first argument means no second either.
        const std::string inner = text.substr(open + 2, text.size() - open - 3);
        const char* local = text.ends_with("got no value)")
                                ? nullptr
                                : lua_getlocal(job.thread, &frame, 2);
        std::string got = "no value";
        bool position = false;
        if (local != nullptr) {
            std::size_t length = 0;
            const char* value = lua_type(job.thread, -1) == LUA_TSTRING
                                    ? lua_tolstring(job.thread, -1, &length)
                                    : nullptr;
            if (value == nullptr || std::string_view(value, length) != inner) {
                position = lua_isnumber(job.thread, -1) != 0;
                got = lua_typename(job.thread, lua_type(job.thread, -1));
            }
            lua_pop(job.thread, 1);
        }
        if (!position) {
            number = 2;
            text = text.substr(0, start) + "bad argument #2 (number expected, got " + got + ")";
            return;
        }
    }
    // A function that goes by no name is named by none.
    const std::string callee = name.empty() ? "" : fmt::format(" to '{}'", name);
    text = fmt::format("{}bad argument #{}{}{}", text.substr(0, start), number, callee,
                       text.substr(open));
    refine_argument_type(lua, job, frame, number);
}

// Pushes the instruction `pc` of the function at `function`, or nothing (false) past its end.
bool push_instruction(lua_State* lua, int function, int pc) {
    lua_getfield(lua, LUA_REGISTRYINDEX, k_funcbc_key);
    lua_pushvalue(lua, function);
    lua_pushinteger(lua, pc);
    lua_call(lua, 2, 2);
    if (lua_isnumber(lua, -2)) return true;
    lua_pop(lua, 2);
    return false;
}

int instruction_line(lua_State* lua, int function, int pc) {
    lua_getfield(lua, LUA_REGISTRYINDEX, k_funcinfo_key);
    lua_pushvalue(lua, function);
    lua_pushinteger(lua, pc);
    lua_call(lua, 2, 1);
    lua_getfield(lua, -1, "currentline");
    int line = static_cast<int>(lua_tointeger(lua, -1));
    lua_pop(lua, 2);
    return line;
}

// The failing frame as the refinements read it: its Lua function (pushed on the runtime's
// stack) and the line it failed on.
struct Failure {
    lua_State* thread = nullptr;
    lua_Debug* frame = nullptr;
    int function = 0;  ///< index on the runtime's stack, 0 for a native frame
    int line = 0;
};

// One LuaJIT instruction: its opcode and operands, and where it stands.
struct Instruction {
    int op = 0;
    int a = 0;
    int d = 0;
    int pc = 0;
};

// The instructions of the failure's line, for which `wanted` (taking the opcode and the mode
// that LuaJIT gives it) says yes.
template <typename Wanted>
std::vector<Instruction> instructions_on_line(lua_State* lua, const Failure& failure,
                                              Wanted wanted) {
    std::vector<Instruction> found;
    if (failure.function == 0) return found;
    for (int pc = 0; push_instruction(lua, failure.function, pc); ++pc) {
        auto ins = static_cast<std::uint32_t>(lua_tonumber(lua, -2));
        int mode = static_cast<int>(lua_tointeger(lua, -1));
        lua_pop(lua, 2);
        int op = static_cast<int>(ins & 0xff);
        if (!wanted(op, mode)) continue;
        if (instruction_line(lua, failure.function, pc) != failure.line) continue;
        found.push_back(
            {op, static_cast<int>((ins >> 8) & 0xff), static_cast<int>(ins >> 16), pc});
    }
    return found;
}

// True when the ordering instruction `ins` tests the budget counter (the emitted checks and
// tests, `if __luau_c<0 then`): one of the two instructions before it read the upvalue
// `__luau_c` into its first operand. Such a test never fails, and its temporaries may hold
// anything by the time a comparison of the script's fails on the same line.
bool tests_budget_counter(lua_State* lua, const Failure& failure, const Instruction& ins) {
    constexpr int k_op_uget = 45;
    for (int pc = std::max(0, ins.pc - 2); pc < ins.pc; ++pc) {
        if (!push_instruction(lua, failure.function, pc)) return false;
        auto word = static_cast<std::uint32_t>(lua_tonumber(lua, -2));
        lua_pop(lua, 2);
        if (static_cast<int>(word & 0xff) != k_op_uget ||
            static_cast<int>((word >> 8) & 0xff) != ins.a)
            continue;
        const char* name = lua_getupvalue(lua, failure.function, static_cast<int>(word >> 16) + 1);
        if (name == nullptr) continue;
        lua_pop(lua, 1);
        if (std::string_view(name) == "__luau_c") return true;
    }
    return false;
}

// The `typeof` name of what the frame's slot `slot` holds, or "" when it cannot be read (the
// slots of a coroutine's failed frame read as temporaries).
std::string slot_type(lua_State* lua, const Failure& failure, int slot) {
    if (lua_getlocal(failure.thread, failure.frame, slot + 1) == nullptr) return {};
    if (failure.thread != lua) lua_xmove(failure.thread, lua, 1);
    std::string name = type_name(lua, -1);
    lua_pop(lua, 1);
    return name;
}

// LuaJIT's name of the type of what the frame's slot `slot` holds, or "".
std::string slot_basic_type(const Failure& failure, int slot) {
    if (lua_getlocal(failure.thread, failure.frame, slot + 1) == nullptr) return {};
    std::string name = luaL_typename(failure.thread, -1);
    lua_pop(failure.thread, 1);
    return name;
}

// The name of the local that the frame's slot `slot` holds, or "" for a temporary.
std::string slot_name(const Failure& failure, int slot) {
    const char* name = lua_getlocal(failure.thread, failure.frame, slot + 1);
    if (name == nullptr) return {};
    lua_pop(failure.thread, 1);
    return name[0] == '(' ? std::string() : std::string(name);
}

// "attempt to compare X with Y" with the operator: the ordering instruction on the failing line
// whose operands have those types.
void refine_comparison(lua_State* lua, Refinement& job, const Failure& failure) {
    std::string& text = job.text;
    constexpr std::string_view prefix = "attempt to compare ";
    std::size_t start = text.find(prefix);
    if (start == std::string::npos) return;
    std::string rest = text.substr(start + prefix.size());
    std::string left, right;
    if (rest.starts_with("two ") && rest.ends_with(" values")) {
        left = right = rest.substr(4, rest.size() - 11);
    } else if (std::size_t with = rest.find(" with "); with != std::string::npos) {
        left = rest.substr(0, with);
        right = rest.substr(with + 6);
    } else {
        return;
    }
    auto found = instructions_on_line(
        lua, failure, [](int op, int) { return op >= k_op_islt && op <= k_op_isgt; });
    std::erase_if(found, [&](const Instruction& ins) {
        return tests_budget_counter(lua, failure, ins);
    });
    if (found.empty()) return;
    // The text names LuaJIT's basic types; the operands then go by the names Luau gives them
    // (an integer, a userdata kind's name).
    const Instruction* chosen = &found.front();
    for (const Instruction& ins : found) {
        if (slot_basic_type(failure, ins.a) == left && slot_basic_type(failure, ins.d) == right) {
            chosen = &ins;
            std::string named_left = slot_type(lua, failure, ins.a);
            std::string named_right = slot_type(lua, failure, ins.d);
            if (!named_left.empty() && !named_right.empty()) {
                left = named_left;
                right = named_right;
            }
            break;
        }
    }
    const char* op = chosen->op == k_op_islt || chosen->op == k_op_isge ? "<" : "<=";
    text = fmt::format("{}{}{} {} {}", text.substr(0, start), prefix, left, op, right);
}

// "'for' limit must be a number" as Luau words it, with the type of the value: the loop's
// first instruction on the failing line keeps its three values from its base slot on.
void refine_for(lua_State* lua, Refinement& job, const Failure& failure) {
    struct Part {
        std::string_view lua_text;
        const char* luau_name;
    };
    static constexpr std::array<Part, 3> parts{{
        {"'for' initial value must be a number", "initial value"},
        {"'for' limit must be a number", "limit"},
        {"'for' step must be a number", "step"},
    }};
    std::string& text = job.text;
    for (std::size_t part = 0; part < parts.size(); ++part) {
        std::size_t at = text.find(parts[part].lua_text);
        if (at == std::string::npos) continue;
        // The loop start: its A operand is a base slot, its D a jump (LuaJIT's mode numbers).
        auto found = instructions_on_line(lua, failure, [](int, int mode) {
            constexpr int base = 2, jump = 13;
            return (mode & 7) == base && ((mode >> 3) & 15) == 0 && ((mode >> 7) & 15) == jump;
        });
        std::string got;
        for (const Instruction& ins : found) {
            std::string type = slot_type(lua, failure, ins.a + static_cast<int>(part));
            if (!type.empty() && type != "number") {
                got = ", got " + type;
                break;
            }
        }
        text =
            fmt::format("{}invalid 'for' {} (number expected{}){}", text.substr(0, at),
                        parts[part].luau_name, got, text.substr(at + parts[part].lua_text.size()));
        return;
    }
}

// --- arithmetic ----------------------------------------------------------------------------

// How an arithmetic instruction takes its operands: two slots (B, C), a slot and a number
// constant on either side, or one slot (D).
enum class ArithForm : std::uint8_t { none, slots, slot_number, number_slot, unary };

struct ArithOp {
    const char* name = nullptr;  ///< Luau's name of the operation
    ArithForm form = ArithForm::none;
};

// LuaJIT's arithmetic opcodes, read once from the bytecode of small probes (the numbering is
// LuaJIT's own and not part of its interface).
std::array<ArithOp, 256> g_arith_ops;
std::once_flag g_arith_ops_read;

void read_arith_ops(lua_State* lua) {
    struct Probe {
        const char* source;
        const char* name;
        ArithForm form;
    };
    static constexpr Probe probes[] = {
        {"local a, b = ... return a + b", "add", ArithForm::slots},
        {"local a = ... return a + 2", "add", ArithForm::slot_number},
        {"local a = ... return 2 + a", "add", ArithForm::number_slot},
        {"local a, b = ... return a - b", "sub", ArithForm::slots},
        {"local a = ... return a - 2", "sub", ArithForm::slot_number},
        {"local a = ... return 2 - a", "sub", ArithForm::number_slot},
        {"local a, b = ... return a * b", "mul", ArithForm::slots},
        {"local a = ... return a * 2", "mul", ArithForm::slot_number},
        {"local a = ... return 2 * a", "mul", ArithForm::number_slot},
        {"local a, b = ... return a / b", "div", ArithForm::slots},
        {"local a = ... return a / 2", "div", ArithForm::slot_number},
        {"local a = ... return 2 / a", "div", ArithForm::number_slot},
        {"local a, b = ... return a % b", "mod", ArithForm::slots},
        {"local a = ... return a % 2", "mod", ArithForm::slot_number},
        {"local a = ... return 2 % a", "mod", ArithForm::number_slot},
        {"local a, b = ... return a ^ b", "pow", ArithForm::slots},
        {"local a = ... return -a", "unm", ArithForm::unary},
    };
    for (const Probe& probe : probes) {
        if (luaL_loadbuffer(lua, probe.source, std::strlen(probe.source), "=probe") != 0) {
            lua_pop(lua, 1);
            continue;
        }
        int function = lua_gettop(lua);
        // The probe's bytecode: its header, the VARG, then its one arithmetic instruction.
        if (push_instruction(lua, function, 2)) {
            auto ins = static_cast<std::uint32_t>(lua_tonumber(lua, -2));
            g_arith_ops[ins & 0xff] = {probe.name, probe.form};
        }
        lua_settop(lua, function - 1);
    }
}

// Loads LuaJIT's function inspection from the preload table, keeps its `funcbc` in the
// registry and leaves the preload table and the module on the stack.
void load_jit_util(lua_State* lua) {
    lua_getfield(lua, LUA_REGISTRYINDEX, "_PRELOAD");
    lua_getfield(lua, -1, "jit.util");
    lua_pushliteral(lua, "jit.util");
    lua_call(lua, 1, 1);
    lua_getfield(lua, -1, "funcbc");
    lua_setfield(lua, LUA_REGISTRYINDEX, k_funcbc_key);
}

int read_arith_ops_alone(lua_State* lua) {
    lua_pushcfunction(lua, luaopen_jit);
    lua_call(lua, 0, 0);
    load_jit_util(lua);
    lua_settop(lua, 0);
    read_arith_ops(lua);
    return 0;
}

// "attempt to perform arithmetic on a table value" (LuaJIT names no operation where no operand
// has a metatable) as Luau words it: the arithmetic instruction on the failing line whose slot
// operands have the named type gives the operation and the other operand's type.
void refine_arithmetic(lua_State* lua, Refinement& job, const Failure& failure) {
    std::string& text = job.text;
    constexpr std::string_view prefix = "attempt to perform arithmetic on ";
    std::size_t start = text.find(prefix);
    if (start == std::string::npos) return;
    // "a table value", or LuaJIT's note on the variable: "local 't' (a table value)".
    std::size_t open = text.find("(a ", start);
    std::size_t from = open != std::string::npos ? open + 3 : start + prefix.size() + 2;
    std::size_t end = text.find(" value", from);
    if (end == std::string::npos) return;
    std::string named = text.substr(from, end - from);
    // LuaJIT names a local operand: "local 't' (a table value)".
    std::string local;
    if (std::size_t note = text.find("local '", start); note != std::string::npos && note < from) {
        std::size_t close = text.find('\'', note + 7);
        if (close != std::string::npos) local = text.substr(note + 7, close - note - 7);
    }
    auto found = instructions_on_line(lua, failure, [](int op, int) {
        return g_arith_ops[static_cast<std::size_t>(op) & 0xff].form != ArithForm::none;
    });
    // The failing instruction is the one on the named local where there is one; otherwise the
    // last one on the line with an operand of the named type (a budget check at the start of a
    // line subtracts from a slot that a later value may fill).
    std::reverse(found.begin(), found.end());
    for (const Instruction& ins : found) {
        const ArithOp& op = g_arith_ops[static_cast<std::size_t>(ins.op) & 0xff];
        int b = ins.d >> 8, c = ins.d & 0xff;
        std::string left, right;
        switch (op.form) {
            case ArithForm::slots:
                left = slot_type(lua, failure, b);
                right = slot_type(lua, failure, c);
                break;
            case ArithForm::slot_number:
                left = slot_type(lua, failure, b);
                right = "number";
                break;
            case ArithForm::number_slot:
                left = "number";
                right = slot_type(lua, failure, b);
                break;
            case ArithForm::unary:
                left = right = slot_type(lua, failure, ins.d);
                break;
            case ArithForm::none:
                continue;
        }
        // Slots read with `typeof`: a table is a table, userdata may go by their kind's name.
        bool names_it = left == named || right == named ||
                        (named == "userdata" && (left != "number" || right != "number"));
        if (!names_it || left.empty() || right.empty()) continue;
        if (!local.empty()) {
            bool on_local = slot_name(failure, b) == local ||
                            (op.form == ArithForm::slots && slot_name(failure, c) == local) ||
                            (op.form == ArithForm::unary && slot_name(failure, ins.d) == local);
            if (!on_local) continue;
        }
        std::string operands = left == right ? left : left + " and " + right;
        text = fmt::format("{}attempt to perform arithmetic ({}) on {}", text.substr(0, start),
                           op.name, operands);
        return;
    }
}

// A store into a vector's component (LuaJIT's "constant location") as Luau words it: the store
// instruction on the failing line whose object is a vector names the key.
void refine_constant_write(lua_State* lua, Refinement& job, const Failure& failure) {
    std::string& text = job.text;
    constexpr std::string_view lua_text = "attempt to write to constant location";
    std::size_t at = text.find(lua_text);
    if (at == std::string::npos) return;
    // TSETS: A and B are variable slots, C a string constant (LuaJIT's mode numbers).
    auto found = instructions_on_line(lua, failure, [](int, int mode) {
        constexpr int var = 3, str = 10;
        return (mode & 0x7ff) == (var | var << 3 | str << 7);
    });
    for (const Instruction& ins : found) {
        int object = ins.d >> 8;
        int key = ins.d & 0xff;
        if (slot_type(lua, failure, object) != "vector") continue;
        lua_getfield(lua, LUA_REGISTRYINDEX, k_funck_key);
        lua_pushvalue(lua, failure.function);
        lua_pushinteger(lua, -key - 1);
        lua_call(lua, 2, 1);
        if (lua_type(lua, -1) != LUA_TSTRING) return;
        text = fmt::format("{}attempt to index vector with '{}'{}", text.substr(0, at),
                           lua_tostring(lua, -1), text.substr(at + lua_text.size()));
        return;
    }
}

// The line at the front of `text` ("<source>:<line>: ..."), or 0.
int line_in_text(std::string_view text, const char* short_src) {
    std::string_view source(short_src);
    if (!text.starts_with(source) || text.size() <= source.size() || text[source.size()] != ':')
        return 0;
    return std::atoi(std::string(text.substr(source.size() + 1, 12)).c_str());
}

// "[luau table]:4: ..." (an error that a native function raised while the runtime's own Lua
// called it) with the position of the script's frame that called into the runtime, or with no
// position when a native function called into it (as a native's error has none there).
void refine_position(Refinement& job, int level) {
    std::string& text = job.text;
    if (!text.starts_with("[luau ")) return;
    std::size_t close = text.find("]:");
    std::size_t colon = close == std::string::npos ? close : text.find(": ", close + 2);
    if (colon == std::string::npos ||
        text.find_first_not_of("0123456789", close + 2) != colon || colon == close + 2)
        return;
    // The level below a coroutine's function, which Luau's coroutines do not have.
    if (std::string_view(text).substr(0, close + 1) == detail::k_coroutine_start_source + 1) {
        text.erase(0, colon + 2);
        return;
    }
    lua_Debug frame;
    bool in_runtime = false;
    for (int i = level; lua_getstack(job.thread, i, &frame); ++i) {
        if (!lua_getinfo(job.thread, "Sl", &frame)) return;
        if (detail::is_internal_source(frame.source)) {
            in_runtime = true;
            continue;
        }
        if (std::strcmp(frame.what, "C") == 0) {
            if (!in_runtime) continue;
            text.erase(0, colon + 2);
            return;
        }
        if (frame.currentline <= 0) return;
        text = fmt::format("{}:{}{}", detail::frame_source(frame), frame.currentline,
                           text.substr(colon));
        return;
    }
}

// LuaJIT's short form of a chunk name is at most this long (its LUA_IDSIZE, less the end).
constexpr std::size_t k_luajit_source_room = LUA_IDSIZE - 1;

// The length of the "<source>" of a "<source>:<line>: " position at the front of `text`, or 0.
std::size_t position_length(std::string_view text) {
    for (std::size_t colon = text.find(':'); colon != std::string_view::npos;
         colon = text.find(':', colon + 1)) {
        std::size_t digits = text.find_first_not_of("0123456789", colon + 1);
        if (digits != colon + 1 && digits != std::string_view::npos &&
            text.compare(digits, 2, ": ") == 0)
            return colon;
    }
    return 0;
}

// A position whose chunk name LuaJIT cut short, with the name as Luau cuts it: the frame whose
// short name the text starts with gives the whole name.
void refine_long_source(Refinement& job, int level) {
    std::string& text = job.text;
    std::size_t length = position_length(text);
    if (length < k_luajit_source_room) return;
    lua_Debug frame;
    for (int i = level; i < level + 4 && lua_getstack(job.thread, i, &frame); ++i) {
        if (!lua_getinfo(job.thread, "S", &frame) || std::strcmp(frame.what, "C") == 0) continue;
        if (text.compare(0, length, frame.short_src) != 0) continue;
        text = detail::frame_source(frame) + text.substr(length);
        return;
    }
}

int run_refinement(lua_State* lua) {
    auto& job = *static_cast<Refinement*>(lua_touserdata(lua, 1));
    lua_settop(lua, 0);
    if (!lua_checkstack(lua, 16) || (job.thread != lua && !lua_checkstack(job.thread, 4))) return 0;
    lua_Debug frame;
    // On the same thread this function's own frame stands above the ones the level counts.
    int level = job.thread == lua ? job.level + 1 : job.level;
    if (!lua_getstack(job.thread, level, &frame)) return 0;
    refine_argument(lua, job, frame);
    lua_settop(lua, 0);
    Failure failure{job.thread, &frame};
    lua_getinfo(job.thread, "Sl", &frame);
    if (std::strcmp(frame.what, "C") != 0) {
        push_frame_function(lua, job.thread, &frame);
        failure.function = lua_gettop(lua);
        // A coroutine's failed top frame has lost its position; the message still has it.
        failure.line =
            frame.currentline > 0 ? frame.currentline : line_in_text(job.text, frame.short_src);
    }
    refine_comparison(lua, job, failure);
    refine_for(lua, job, failure);
    refine_constant_write(lua, job, failure);
    refine_arithmetic(lua, job, failure);
    refine_position(job, level);
    refine_long_source(job, level);
    return 0;
}

// The line a frame stands on. The top frame of a coroutine that failed has lost its position in
// LuaJIT; the line its error named was kept when it failed (`remember_failure_line`).
int frame_line(lua_State* lua, lua_State* thread, const lua_Debug& frame) {
    if (frame.currentline > 0 || thread == lua || std::strcmp(frame.what, "Lua") != 0)
        return frame.currentline;
    int status = lua_status(thread);
    if (status == 0 || status == LUA_YIELD) return frame.currentline;
    lua_getfield(lua, LUA_REGISTRYINDEX, k_failed_lines_key);
    lua_pushthread(thread);
    lua_xmove(thread, lua, 1);
    lua_rawget(lua, -2);
    int line = lua_isnumber(lua, -1) ? static_cast<int>(lua_tointeger(lua, -1)) : frame.currentline;
    lua_pop(lua, 2);
    return line;
}

// --- debug library -----------------------------------------------------------------------

// The thread argument that debug functions may take first; `arg` becomes the index after it.
lua_State* thread_argument(lua_State* lua, int& arg) {
    if (lua_type(lua, 1) == LUA_TTHREAD) {
        arg = 2;
        return lua_tothread(lua, 1);
    }
    arg = 1;
    return lua;
}

// debug.info([thread,] function or level, options): per option letter s (source), l (line),
// n (name), a (parameter count and vararg), f (function); nothing past the stack's end.
// Frames a walk down the stack reads for each budget check (a deep stack is a long walk).
constexpr std::uint32_t k_frames_per_check = 16;

int debug_info(lua_State* lua) {
    int arg = 1;
    lua_State* thread = thread_argument(lua, arg);
    // The target is checked before the options, as Luau checks them.
    if (!lua_isfunction(lua, arg) && !lua_isnumber(lua, arg))
        luaL_argerror(lua, arg, "function or level expected");
    if (lua_isnumber(lua, arg))
        luaL_argcheck(lua, lua_tointeger(lua, arg) >= 0, arg, "level can't be negative");
    size_t length = 0;
    const char* options = luaL_checklstring(lua, arg + 1, &length);
    bool seen[26] = {};
    for (size_t i = 0; i < length; ++i) {
        char c = options[i];
        if (std::strchr("slnaf", c) == nullptr || c == '\0')
            luaL_argerror(lua, arg + 1, "invalid option");
        if (seen[c - 'a']) luaL_argerror(lua, arg + 1, "duplicate option");
        seen[c - 'a'] = true;
    }
    lua_Debug frame;
    int function = 0;
    int named_by = 0;  ///< the name of a native's frame taken from its caller's function
    int shown = 0;     ///< the function that option "f" gives (that caller's, or `function`)
    // Library functions that the runtime writes in Lua answer as the native functions they
    // stand for.
    bool native = false;
    if (lua_isfunction(lua, arg)) {
        function = arg;
        lua_pushvalue(lua, arg);
        lua_getinfo(lua, ">Sl", &frame);
        frame.currentline = frame.linedefined;
        native = lua_iscfunction(lua, arg) || detail::is_internal_source(frame.source);
    } else if (lua_isnumber(lua, arg)) {
        int level = static_cast<int>(lua_tointeger(lua, arg));
        luaL_argcheck(lua, level >= 0, arg, "level can't be negative");
        // The walk down to a deep level is a loop as long as the script asks.
        charge(lua, Work::checks(static_cast<std::uint64_t>(level) / k_frames_per_check));
        lua_Debug caller;
        bool has_caller = false;
        if (!detail::find_frame(thread, level, &frame, &caller, &has_caller)) return 0;
        lua_getinfo(thread, "Sl", &frame);
        push_frame_function(lua, thread, &frame);
        function = lua_gettop(lua);
        // A native that a library function of the runtime's own Lua calls (LuaJIT's xpcall
        // under pcall and xpcall) stands for that function, whose frame the levels skip.
        if (std::strcmp(frame.what, "C") == 0 && has_caller &&
            detail::is_internal_source(caller.source)) {
            if (detail::push_function_name(lua, function)) {
                lua_pop(lua, 1);
            } else {
                push_frame_function(lua, thread, &caller);
                if (detail::push_function_name(lua, -1)) {
                    // The level is that library function's: it is what "f" gives.
                    named_by = lua_gettop(lua);
                    shown = named_by - 1;
                } else {
                    lua_pop(lua, 1);
                }
            }
        }
    } else {
        luaL_argerror(lua, arg, "function or level expected");
    }
    luaL_checkstack(lua, static_cast<int>(length) * 2 + 4, "too many results");
    int results = 0;
    for (size_t i = 0; i < length; ++i) {
        switch (options[i]) {
            case 's':
                if (native) {
                    lua_pushliteral(lua, "[C]");
                } else {
                    lua_pushstring(lua, detail::frame_source(frame).c_str());
                }
                break;
            case 'l':
                if (native) {
                    lua_pushinteger(lua, -1);
                } else {
                    lua_pushinteger(lua, lua_isfunction(lua, arg) ? frame.currentline
                                                                  : frame_line(lua, thread, frame));
                }
                break;
            case 'n':
                if (named_by != 0) {
                    lua_pushvalue(lua, named_by);
                } else if (!detail::push_function_name(lua, function)) {
                    lua_pushliteral(lua, "");
                }
                break;
            case 'a':
                if (native || lua_iscfunction(lua, function)) {
                    lua_pushinteger(lua, 0);
                    lua_pushboolean(lua, 1);
                } else {
                    lua_getfield(lua, LUA_REGISTRYINDEX, k_funcinfo_key);
                    lua_pushvalue(lua, function);
                    lua_call(lua, 1, 1);
                    lua_getfield(lua, -1, "params");
                    lua_getfield(lua, -2, "isvararg");
                    lua_remove(lua, -3);
                }
                ++results;
                break;
            case 'f':
                lua_pushvalue(lua, shown != 0 ? shown : function);
                break;
        }
        ++results;
    }
    return results;
}

// debug.traceback([thread,] [message [, level]]): one line per Luau frame from `level` on,
// "source:line function name", native frames left out.
int debug_traceback(lua_State* lua) {
    int arg = 1;
    lua_State* thread = thread_argument(lua, arg);
    size_t message_length = 0;
    const char* message = luaL_optlstring(lua, arg, nullptr, &message_length);
    int level = luaL_optint(lua, arg + 1, thread == lua ? 1 : 0);
    luaL_argcheck(lua, level >= 0, arg + 1, "level can't be negative");
    // The message is copied into the text and the text into the result.
    charge(lua, Work::bytes(2 * message_length));
    std::string text;
    if (message != nullptr) {
        text = message;
        text += '\n';
    }
    // One walk down the stack: the runtime's own frames are left out of the levels as
    // find_frame leaves them out.
    lua_Debug frame;
    int seen = -1;
    StepCharge steps(lua, k_frames_per_check);
    for (detail::FrameWalker frames(thread); frames.next(&frame);) {
        steps.step();
        if (!lua_getinfo(thread, "Sl", &frame)) break;
        if (detail::is_internal_frame(thread, &frame)) continue;
        if (++seen < level || std::strcmp(frame.what, "C") == 0) continue;
        text += detail::frame_source(frame);
        int line = frame_line(lua, thread, frame);
        if (line > 0) text += fmt::format(":{}", line);
        lua_checkstack(thread, 2);
        push_frame_function(lua, thread, &frame);
        if (detail::push_function_name(lua, lua_gettop(lua))) {
            text += " function ";
            text += lua_tostring(lua, -1);
            lua_pop(lua, 1);
        }
        lua_pop(lua, 1);
        text += '\n';
    }
    lua_pushlstring(lua, text.data(), text.size());
    return 1;
}

}  // namespace

namespace detail {

void remember_failure_line(lua_State* lua, lua_State* thread, std::string_view message) {
    lua_Debug frame;
    if (thread == lua || !lua_checkstack(lua, 4) || !lua_getstack(thread, 0, &frame) ||
        !lua_getinfo(thread, "Sl", &frame) || frame.currentline > 0 ||
        std::strcmp(frame.what, "Lua") != 0)
        return;
    int line = line_in_text(message, frame.short_src);
    if (line <= 0) return;
    lua_getfield(lua, LUA_REGISTRYINDEX, k_failed_lines_key);
    lua_pushthread(thread);
    lua_xmove(thread, lua, 1);
    lua_pushinteger(lua, line);
    lua_rawset(lua, -3);
    lua_pop(lua, 1);
}

void remember_function_names(lua_State* lua, const char* chunk_name, int names_index) {
    names_index = abs_index(lua, names_index);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_chunk_names_key);
    lua_pushvalue(lua, names_index);
    lua_setfield(lua, -2, chunk_name);
    lua_pop(lua, 1);
}

void name_library_functions(lua_State* lua) {
    lua_getfield(lua, LUA_REGISTRYINDEX, k_function_names_key);
    int names = lua_gettop(lua);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_globals_key);
    int globals = lua_gettop(lua);
    add_table_names(lua, names, globals);
    lua_pushnil(lua);
    while (lua_next(lua, globals) != 0) {
        if (lua_istable(lua, -1) && !lua_rawequal(lua, -1, globals))
            add_table_names(lua, names, lua_gettop(lua));
        lua_pop(lua, 1);
    }
    lua_settop(lua, names - 1);
}

void name_function(lua_State* lua, int function_index, const char* name) {
    function_index = abs_index(lua, function_index);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_function_names_key);
    add_function_name(lua, lua_gettop(lua), function_index, name);
    lua_pop(lua, 1);
}

bool push_function_name(lua_State* lua, int function_index) {
    function_index = abs_index(lua, function_index);
    if (!lua_isfunction(lua, function_index)) return false;
    lua_getfield(lua, LUA_REGISTRYINDEX, k_function_names_key);
    lua_pushvalue(lua, function_index);
    lua_rawget(lua, -2);
    lua_remove(lua, -2);
    if (lua_isstring(lua, -1)) return true;
    lua_pop(lua, 1);
    if (lua_iscfunction(lua, function_index)) return false;
    lua_Debug info;
    lua_pushvalue(lua, function_index);
    lua_getinfo(lua, ">S", &info);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_chunk_names_key);
    lua_getfield(lua, -1, info.source);
    lua_remove(lua, -2);
    if (!lua_istable(lua, -1)) {
        lua_pop(lua, 1);
        return false;
    }
    lua_pushnumber(lua, static_cast<double>(static_cast<std::uint64_t>(info.linedefined) *
                                                k_function_line_factor +
                                            static_cast<std::uint64_t>(info.lastlinedefined)));
    lua_rawget(lua, -2);
    lua_remove(lua, -2);
    if (lua_isstring(lua, -1)) return true;
    lua_pop(lua, 1);
    return false;
}

namespace {

// An error that a function of LuaJIT's own wrap raised again in its caller (the frame at `level`
// of `thread`): the caller's position in front of the text the coroutine failed with, whose
// failing frame is the coroutine's top one. The coroutine's text is refined there. LuaJIT's
// wrap makes the only native functions with a thread as their one upvalue.
std::optional<std::string> refine_rethrown(lua_State* lua, lua_State* thread, int level,
                                           std::string_view text) {
    lua_Debug frame;
    if (!lua_checkstack(thread, 3) || !lua_getstack(thread, level, &frame) ||
        !lua_getinfo(thread, "Suf", &frame))
        return std::nullopt;
    lua_State* inner = nullptr;
    if (std::strcmp(frame.what, "C") == 0 && frame.nups == 1 &&
        lua_getupvalue(thread, -1, 1) != nullptr) {
        inner = lua_tothread(thread, -1);
        lua_pop(thread, 1);
    }
    lua_pop(thread, 1);
    if (inner == nullptr || inner == thread) return std::nullopt;
    std::string position;
    lua_Debug caller;
    if (lua_getstack(thread, level + 1, &caller) && lua_getinfo(thread, "Sl", &caller) &&
        caller.currentline > 0 && std::strcmp(caller.what, "C") != 0)
        position = fmt::format("{}:{}: ", caller.short_src, caller.currentline);
    if (!text.starts_with(position)) return std::nullopt;
    std::string_view own = text.substr(position.size());
    // LuaJIT's wrap refuses a coroutine that resumed another one as it refuses a running one:
    // the wrap's own coroutine is not the one it was called in, so it was a normal one.
    if (own == "cannot resume running coroutine")
        return position + "cannot resume normal coroutine";
    remember_failure_line(lua, inner, own);
    return position + refine_error(lua, inner, 0, own);
}

}  // namespace

std::string refine_error(lua_State* lua, lua_State* thread, int level, std::string_view text) {
    if (std::optional<std::string> rethrown = refine_rethrown(lua, thread, level, text))
        return std::move(*rethrown);
    bool interesting = text.find("bad argument #") != std::string_view::npos ||
                       text.find("' on bad self ") != std::string_view::npos ||
                       text.find("attempt to compare ") != std::string_view::npos ||
                       text.find("'for' ") != std::string_view::npos ||
                       text.find("constant location") != std::string_view::npos ||
                       text.find("attempt to perform arithmetic on ") != std::string_view::npos ||
                       text.starts_with("[luau ") ||
                       position_length(text) >= k_luajit_source_room;
    if (!interesting) return std::string(text);
    Refinement job{thread, level, std::string(text)};
    // Reading the frame needs a little memory and stack: without them the text stays as it is.
    const int status = [&] {
        Guarded guarded(impl_of(lua).memory);
        return lua_cpcall(lua, run_refinement, &job);
    }();
    if (status != 0) {
        lua_pop(lua, 1);
        return std::string(text);
    }
    return std::move(job.text);
}

void open_debug(lua_State* lua) {
    // LuaJIT's function inspection, which only the runtime reaches.
    load_jit_util(lua);
    lua_getfield(lua, -1, "funcinfo");
    lua_setfield(lua, LUA_REGISTRYINDEX, k_funcinfo_key);
    lua_getfield(lua, -1, "funck");
    lua_setfield(lua, LUA_REGISTRYINDEX, k_funck_key);
    lua_pop(lua, 2);
    // Read in a state of its own: the probes' strings (their chunk name, their locals' names)
    // would otherwise be made in the first state only, so that its strings would take other
    // ids than every later state's, and place their keys otherwise (see vm_internals.h).
    std::call_once(g_arith_ops_read, [] {
        lua_State* alone = luaL_newstate();
        if (alone == nullptr) return;
        lua_cpcall(alone, read_arith_ops_alone, nullptr);
        lua_close(alone);
    });
    for (const char* key : {k_function_names_key, k_chunk_names_key, k_failed_lines_key}) {
        lua_newtable(lua);
        if (key != k_chunk_names_key) {
            lua_newtable(lua);
            lua_pushliteral(lua, "k");
            lua_setfield(lua, -2, "__mode");
            lua_setmetatable(lua, -2);
        }
        lua_setfield(lua, LUA_REGISTRYINDEX, key);
    }
    lua_newtable(lua);
    set_function(lua, -1, "info", debug_info);
    set_function(lua, -1, "traceback", debug_traceback);
    lua_setglobal(lua, "debug");
}

}  // namespace detail
}  // namespace luau
