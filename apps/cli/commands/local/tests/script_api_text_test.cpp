// The script API's declaration text, read as the editors' analyzer reads it in non-strict mode:
// that mode checks the arguments of a call only when the function is declared `@checked`, and it
// can test an argument only against a value type (numbers, strings, booleans, nil, the extern
// value classes and unions of these). A table or function parameter of a checked function stops
// the whole analysis with an internal error unless the parameter also takes `any`. That mode says
// nothing of a member a table lacks, so every declared table and value class ends with an indexer
// that makes any other member something a check refuses: for a table a checked function that
// takes `never` (every call of a misspelt function is reported), for a class `NotAMember`, which
// no parameter takes (a misspelt field is reported where it is passed on). A function whose forms
// differ between the sides may be overloads instead (an intersection of function types, which
// cannot be `@checked`): non-strict mode tests none of their calls, strict mode tests each call
// against the form it fits, tables included, so no parameter of an overload takes `any`.
#include "apps/cli/commands/local/script_api_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/tests/eval_fixture.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "lib/base/text.h"
#include "morva/morva-blocks/kits/kit_dispatch.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tests/core_world.h"

namespace cli {
namespace {

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

std::string trim(std::string_view text) { return std::string(base::trim_white_space(text)); }

std::string without_comment(const std::string& line) { return line.substr(0, line.find("--")); }

/// How far `text` opens brackets: (, { and < less their closers (the > of -> closes nothing).
int bracket_depth(std::string_view text) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '{' || c == '<') ++depth;
        if (c == ')' || c == '}' || (c == '>' && (i == 0 || text[i - 1] != '-'))) --depth;
    }
    return depth;
}

/// `text` cut at every `separator` outside brackets, each part trimmed.
std::vector<std::string> split_top(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && (text[i] != separator || bracket_depth(text.substr(0, i)) != 0)) {
            continue;
        }
        parts.push_back(trim(text.substr(start, i - start)));
        start = i + 1;
    }
    return parts;
}

/// The index just past the bracket that closes the one at `open`, or npos.
std::size_t past_close(std::string_view text, std::size_t open) {
    for (std::size_t end = open + 1; end <= text.size(); ++end) {
        if (bracket_depth(text.substr(open, end - open)) == 0) return end;
    }
    return std::string_view::npos;
}

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

/// Whether `word` stands in `text` as a whole name.
bool has_word(std::string_view text, std::string_view word) {
    for (std::size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !is_name_char(text[at - 1])) &&
            (end == text.size() || !is_name_char(text[end]))) {
            return true;
        }
    }
    return false;
}

/// The name at the start of `text`, taken off it; empty when `text` starts with no name.
std::string take_name(std::string_view& text) {
    std::size_t size = 0;
    while (size < text.size() && is_name_char(text[size])) ++size;
    std::string name(text.substr(0, size));
    text.remove_prefix(size);
    return name;
}

/// Whether `text` starts with `prefix`, taking it off when it does.
bool take(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

/// The name of the table `line` opens ("declare Name: {"), or empty.
std::string opened_table(std::string_view line) {
    if (!take(line, "declare ")) return {};
    std::string name = take_name(line);
    return take(line, ": {") && trim(line).empty() ? name : std::string();
}

/// The name of the extern type `line` opens ("declare extern type Name with"), or empty.
std::string opened_extern_type(std::string_view line) {
    if (!take(line, "declare extern type ")) return {};
    std::string name = take_name(line);
    return trim(line) == "with" ? name : std::string();
}

/// The function types of an overloaded member, `((A) -> R) & ((B) -> S)`: each bracketed part
/// without its brackets; empty when the type is not an intersection of function types.
std::vector<std::string> overloads(std::string_view type) {
    std::string text = trim(type);
    if (text.ends_with(",")) text.pop_back();
    const std::vector<std::string> parts = split_top(text, '&');
    if (parts.size() < 2) return {};
    std::vector<std::string> arms;
    for (const std::string& part : parts) {
        if (!part.starts_with("(") || past_close(part, 0) != part.size()) return {};
        std::string arm = trim(std::string_view(part).substr(1, part.size() - 2));
        if (!arm.starts_with("(") || arm.find("->") == std::string::npos) return {};
        arms.push_back(std::move(arm));
    }
    return arms;
}

/// The declaration text, statement by statement (a declared table's opening line, then each of
/// its members): a statement whose brackets stay open goes on over the next lines. Comments are
/// dropped.
std::vector<std::string> statements(std::string_view text) {
    std::vector<std::string> out;
    std::string pending;
    for (const std::string& raw : lines_of(text)) {
        const std::string line = without_comment(raw);
        // A declared table's members are statements of their own.
        if (pending.empty() && !opened_table(line).empty()) {
            out.push_back(line);
            continue;
        }
        pending += pending.empty() ? line : " " + trim(line);
        if (bracket_depth(pending) > 0) continue;
        if (!trim(pending).empty()) out.push_back(pending);
        pending.clear();
    }
    if (!pending.empty()) out.push_back(pending);
    return out;
}

/// The type aliases whose values hold a table or a function type, directly or through another
/// such alias: the analyzer cannot test an argument against them.
std::set<std::string> untestable_aliases(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> values;
    for (std::string_view line : lines) {
        take(line, "export ");
        if (!take(line, "type ")) continue;
        const std::string name = take_name(line);
        const std::size_t equals = line.find(" = ");
        if (!name.empty() && equals != std::string_view::npos) {
            values[name] = line.substr(equals + 3);
        }
    }
    std::set<std::string> untestable;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [name, value] : values) {
            if (untestable.contains(name)) continue;
            bool holds =
                value.find('{') != std::string::npos || value.find("->") != std::string::npos;
            for (const std::string& other : untestable) holds = holds || has_word(value, other);
            if (holds) grew = untestable.insert(name).second;
        }
    }
    return untestable;
}

/// Checks signatures against the aliases the analyzer cannot test, adding to `problems`.
struct SignatureCheck {
    const std::set<std::string>& untestable;
    std::vector<std::string>& problems;
    /// The types of the parameters that the analyzer tests (those that do not take `any`).
    std::vector<std::string>& tested;

    bool testable(const std::string& type) const {
        if (type.find('{') != std::string::npos || type.find("->") != std::string::npos) {
            return false;
        }
        for (const std::string& name : untestable) {
            if (has_word(type, name)) return false;
        }
        return true;
    }

    /// Checks the parameters of `who`'s signature: the list in its first brackets (after `self`
    /// for a method). An overload's parameters are checked in strict mode alone, which tests
    /// tables too, so there none may take `any`.
    void parameters(const std::string& who, std::string_view signature, bool method,
                    bool overload = false) const {
        const std::size_t open = signature.find('(');
        const std::size_t close =
            open == std::string_view::npos ? open : past_close(signature, open);
        if (close == std::string_view::npos) {
            problems.push_back(who + ": no parameter list");
            return;
        }
        std::vector<std::string> params =
            split_top(signature.substr(open + 1, close - open - 2), ',');
        if (params.size() == 1 && params[0].empty()) params.clear();
        if (method && !params.empty() && params[0] == "self") params.erase(params.begin());
        for (const std::string& param : params) {
            if (param.starts_with("...")) continue;
            const std::size_t colon = param.find(':');
            const std::string name = trim(param.substr(0, colon));
            const std::string type =
                colon == std::string::npos ? "" : trim(param.substr(colon + 1));
            if (type.empty()) {
                problems.push_back(who + ": parameter " + name + " has no type");
                continue;
            }
            const std::vector<std::string> options = split_top(type, '|');
            const bool takes_any =
                std::find(options.begin(), options.end(), "any") != options.end();
            if (overload) {
                if (takes_any) {
                    problems.push_back(who + ": parameter " + name + " of an overload takes any");
                }
                continue;
            }
            if (!takes_any && !testable(type)) {
                problems.push_back(who + ": parameter " + name +
                                   " is a table or a function and does not take any");
            }
            if (!takes_any) tested.push_back(type);
        }
    }
};

/// The declared global tables (`declare Name: { ... }`), each with its member names.
std::map<std::string, std::set<std::string>> declared_tables(std::string_view text) {
    std::map<std::string, std::set<std::string>> tables;
    std::string current;
    for (const std::string& line : lines_of(text)) {
        std::string_view rest = line;
        if (current.empty()) {
            current = opened_table(line);
            if (!current.empty()) tables[current];
        } else if (line == "}") {
            current.clear();
        } else if (take(rest, "    ")) {
            const std::string name = take_name(rest);
            if (!name.empty() && rest.starts_with(": ")) tables[current].insert(name);
        }
    }
    return tables;
}

/// The indexers that refuse unknown members of a declared table and of a value class.
constexpr std::string_view k_table_refuses_unknown = "[string]: typeof(__notAMember),";
constexpr std::string_view k_class_refuses_unknown = "[string]: NotAMember";
constexpr std::string_view k_not_a_member = "NotAMember";

/// What would let a mistake through, stop the analyzer or fail a correct script, one line each
/// ("World.add: ..."): a function, method or global function that is not `@checked` nor a set of
/// overloads, a parameter without a type, a table or function parameter of a checked function
/// that does not take `any`, a parameter of an overload that takes `any`, an indexer that opens a
/// declared table or class to any member name, a table without the indexer that refuses unknown
/// members, and a class without it that no check tests. A class that a checked parameter or method
/// (its self) tests must have none: with it, the analyzer takes a refined value of the class (after
/// `if e.id ~= x`) for a class and a table, whose table part it finds no value of the class, and
/// reports the correct call.
std::vector<std::string> declaration_problems(std::string_view text) {
    const std::vector<std::string> all = statements(text);
    const std::set<std::string> untestable = untestable_aliases(all);
    std::vector<std::string> problems;
    std::vector<std::string> tested;
    const SignatureCheck check{untestable, problems, tested};
    std::string table;
    std::string type;
    bool refuses_unknown = false;
    // Each class, whether it refuses unknown fields, and those with a checked method.
    std::vector<std::pair<std::string, bool>> classes;
    std::set<std::string> with_checked_methods;
    for (const std::string& line : all) {
        std::string_view rest = line;
        if (table.empty() && type.empty()) {
            refuses_unknown = false;
            table = opened_table(line);
            if (!table.empty()) continue;
            type = opened_extern_type(line);
            if (!type.empty()) continue;
            // A global function.
            const bool checked = take(rest, "@checked ");
            if (!take(rest, "declare function ")) continue;
            const std::string who = take_name(rest);
            if (!checked) problems.push_back(who + ": not @checked");
            check.parameters(who, rest, false);
        } else if (!table.empty() && trim(line) == "}") {
            if (!refuses_unknown) problems.push_back(table + ": unknown members are not refused");
            table.clear();
        } else if (!type.empty() && trim(line) == "end") {
            if (type != k_not_a_member) classes.push_back({type, refuses_unknown});
            type.clear();
        } else if (!table.empty() && take(rest, "    [")) {
            if (trim(line) == k_table_refuses_unknown) {
                refuses_unknown = true;
            } else {
                problems.push_back(table + ": an indexer takes any member name");
            }
        } else if (!type.empty() && take(rest, "    [")) {
            if (trim(line) == k_class_refuses_unknown) {
                refuses_unknown = true;
            } else {
                problems.push_back(type + ": an indexer takes any member name");
            }
        } else if (!table.empty() && take(rest, "    ")) {
            const std::string who = table + "." + take_name(rest);
            if (!take(rest, ": ")) continue;
            // Overloads cannot be `@checked`; non-strict mode tests none of their calls.
            if (const std::vector<std::string> arms = overloads(rest); !arms.empty()) {
                for (const std::string& arm : arms) check.parameters(who, arm, false, true);
                continue;
            }
            const bool checked = rest.starts_with("@checked ");
            // A value member (`identity: Rotation`) is no call.
            if (!checked && !rest.starts_with("(") && !rest.starts_with("<")) continue;
            if (!checked) problems.push_back(who + ": not @checked");
            check.parameters(who, rest, false);
        } else if (!type.empty() && take(rest, "    ")) {
            const bool checked = take(rest, "@checked ");
            if (!take(rest, "function ")) continue;
            const std::string name = take_name(rest);
            if (name.starts_with("__")) continue;  // operators are not calls
            if (!checked) problems.push_back(type + ":" + name + ": not @checked");
            if (checked) with_checked_methods.insert(type);
            check.parameters(type + ":" + name, rest, true);
        }
    }
    for (const auto& [name, refuses] : classes) {
        const bool is_tested =
            with_checked_methods.contains(name) ||
            std::any_of(tested.begin(), tested.end(),
                        [&](const std::string& param) { return has_word(param, name); });
        if (is_tested && refuses) {
            problems.push_back(name + ": refuses unknown fields, but a check tests its values");
        } else if (!is_tested && !refuses) {
            problems.push_back(name + ": unknown members are not refused");
        }
    }
    return problems;
}

TEST(ScriptApiDeclarations, EveryFunctionIsCheckedAndEveryTableSealed) {
    const std::vector<std::string> problems = declaration_problems(script_api_declarations());
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    const auto tables = declared_tables(script_api_declarations());
    // The reader sees the whole text: every API table, with the members that planted mistakes
    // in the editor tests misspell.
    for (const char* name : {"World", "Players", "Color", "task", "Hud", "Camera", "Ui", "Panel"}) {
        EXPECT_TRUE(tables.contains(name)) << name;
    }
    EXPECT_TRUE(tables.at("World").contains("find"));
    EXPECT_TRUE(tables.at("World").contains("set"));
}

struct ProblemCase {
    const char* name;
    const char* text;
    std::vector<std::string> problems;
};

TEST(ScriptApiDeclarations, TheReaderFindsWhatLetsAMistakeThrough) {
    const ProblemCase cases[] = {
        {"checked, typed and sealed",
         "type Opts = { a: number }\r\n"
         "declare extern type NotAMember with\r\n"
         "    function __add(self, other: any): NotAMember\r\n"
         "end\r\n"
         "@checked declare function __notAMember(notAMember: never): never\r\n"
         "declare extern type V with\r\n"
         "    X: number\r\n"
         "    function __add(self, o: V): V\r\n"
         "    @checked function Lerp(self, to: V, t: number): V\r\n"
         "end\r\n"
         "declare extern type C with\r\n"
         "    R: number\r\n"
         "    [string]: NotAMember\r\n"
         "end\r\n"
         "declare W: {\r\n"
         "    -- A value member.\r\n"
         "    k: string,\r\n"
         "    f: @checked (o: Opts? | any, cb: (() -> ()) | any, ...any) -> (),\r\n"
         "    g: @checked (e: V | string, n: number?) -> { number },\r\n"
         "    [string]: typeof(__notAMember),\r\n"
         "}\r\n"
         "@checked declare function log(...: any): ()\r\n",
         {}},
        {"a table that takes unknown members",
         "declare W: {\n    f: @checked (x: number) -> (),\n}\n",
         {"W: unknown members are not refused"}},
        {"a class that takes unknown fields",
         "declare extern type V with\n    X: number\nend\n",
         {"V: unknown members are not refused"}},
        {"a class open to any field",
         "declare extern type V with\n    X: number\n    [string]: any\nend\n",
         {"V: an indexer takes any member name", "V: unknown members are not refused"}},
        {"a tested class that refuses unknown fields",
         "declare extern type V with\n    X: number\n    [string]: NotAMember\nend\n"
         "declare W: {\n    f: @checked (v: V?) -> (),\n    [string]: typeof(__notAMember),\n}\n",
         {"V: refuses unknown fields, but a check tests its values"}},
        {"a class with a checked method that refuses unknown fields",
         "declare extern type V with\n    @checked function Lerp(self, t: number): V\n"
         "    [string]: NotAMember\nend\n",
         {"V: refuses unknown fields, but a check tests its values"}},
        {"a class that only a parameter taking any holds",
         "declare extern type V with\n    X: number\nend\n"
         "declare W: {\n    f: @checked (v: V | any) -> (),\n    [string]: "
         "typeof(__notAMember),\n}\n",
         {"V: unknown members are not refused"}},
        {"a function not checked",
         "declare W: {\n    f: (x: number) -> (),\n    [string]: typeof(__notAMember),\n}\n",
         {"W.f: not @checked"}},
        {"a parameter without a type",
         "declare W: {\n    f: @checked (x, y: number) -> (),\n    [string]: "
         "typeof(__notAMember),\n}\n",
         {"W.f: parameter x has no type"}},
        {"a table parameter",
         "declare W: {\n    f: @checked (o: { a: number }?) -> (),\n    [string]: "
         "typeof(__notAMember),\n}\n",
         {"W.f: parameter o is a table or a function and does not take any"}},
        {"a callback parameter",
         "declare W: {\n    f: @checked (n: number, cb: (n: number) -> ()) -> (),\n    [string]: "
         "typeof(__notAMember),\n}\n",
         {"W.f: parameter cb is a table or a function and does not take any"}},
        {"a table through aliases",
         "type A = { a: number }\ntype B = A | string\n"
         "declare W: {\n    f: @checked (b: B) -> (),\n    [string]: typeof(__notAMember),\n}\n",
         {"W.f: parameter b is a table or a function and does not take any"}},
        {"an open table",
         "declare W: {\n    [string]: any,\n}\n",
         {"W: an indexer takes any member name", "W: unknown members are not refused"}},
        {"a method not checked",
         "declare extern type V with\n    function Lerp(self, t: number): V\n    [string]: "
         "NotAMember\nend\n",
         {"V:Lerp: not @checked"}},
        {"a global function not checked",
         "declare function log(...: any): ()\n",
         {"log: not @checked"}},
        {"overloads that take what they name",
         "declare W: {\n    f: ((e: Entity, o: { a: number }) -> ()) & ((o: { a: number }) -> "
         "()),\n    [string]: typeof(__notAMember),\n}\n",
         {}},
        {"an overload that takes any",
         "declare W: {\n    f: ((e: Entity, o: { a: number } | any) -> ()) & ((o: { a: number "
         "}) -> ()),\n    [string]: typeof(__notAMember),\n}\n",
         {"W.f: parameter o of an overload takes any"}},
        {"an overload's parameter without a type",
         "declare W: {\n    f: ((e) -> ()) & ((n: number) -> ()),\n    [string]: "
         "typeof(__notAMember),\n}\n",
         {"W.f: parameter e has no type"}},
        {"a member over two lines",
         "declare W: {\n    f: (a: number,\n        b: { number }) -> (),\n    [string]: "
         "typeof(__notAMember),\n}\n",
         {"W.f: not @checked", "W.f: parameter b is a table or a function and does not take any"}},
    };
    for (const ProblemCase& c : cases) {
        EXPECT_EQ(declaration_problems(c.text), c.problems) << c.name;
    }
}

/// The members of the declared global tables in a host of one side, as its scripts see them:
/// what `pairs` gives, and the declared members that a table serves through its metatable. A
/// table the side does not have is left out.
std::map<std::string, std::set<std::string>> host_tables(
    bool client, const std::map<std::string, std::set<std::string>>& declared) {
    dravo::script::testing::EvalFixture fixture(dravo::script::testing::deterministic_config(),
                                                client);
    std::string source =
        "local out = {}\n"
        "local function members(name, get, declared)\n"
        "    local ok, t = pcall(get)\n"
        "    if not ok or type(t) ~= 'table' then return end\n"
        "    local keys = {}\n"
        "    for key in pairs(t) do keys[tostring(key)] = true end\n"
        "    for _, key in declared do\n"
        "        local found, value = pcall(function() return t[key] end)\n"
        "        if found and value ~= nil then keys[key] = true end\n"
        "    end\n"
        "    local list = {}\n"
        "    for key in keys do table.insert(list, key) end\n"
        "    table.sort(list)\n"
        "    table.insert(out, name .. '=' .. table.concat(list, ','))\n"
        "end\n";
    for (const auto& [name, members] : declared) {
        source += "members('" + name + "', function() return " + name + " end, {";
        for (const std::string& member : members) source += "'" + member + "', ";
        source += "})\n";
    }
    source += "return table.concat(out, ';')\n";
    std::map<std::string, std::set<std::string>> tables;
    const std::string listed = fixture.eval(source);
    EXPECT_FALSE(listed.starts_with("error: ")) << listed;
    for (const std::string& entry : split_top(listed, ';')) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos) continue;
        std::set<std::string>& members = tables[entry.substr(0, equals)];
        for (const std::string& member : split_top(entry.substr(equals + 1), ',')) {
            if (!member.empty()) members.insert(member);
        }
    }
    return tables;
}

TEST(ScriptApiDeclarations, TheDeclaredTablesAreTheHostsTables) {
    auto declared = declared_tables(script_api_declarations());
    // The test runner's own table lives in `tovlen-cli test` runs only.
    declared.erase("test");
    // What either side's host gives, with the functions the genre kits add to the tables.
    std::map<std::string, std::set<std::string>> runtime;
    for (bool client : {false, true}) {
        for (auto& [name, members] : host_tables(client, declared)) {
            runtime[name].insert(members.begin(), members.end());
        }
    }
    for (const auto& [kit, function] : morva::blocks::kit_functions()) {
        runtime[function.table].insert(function.function);
    }
    for (const auto& [name, members] : declared) {
        EXPECT_EQ(members, runtime[name]) << name;
    }
}

/// The parameter types of one signature, `(a: A, ...any) -> R`, in order (a `...` parameter as
/// "..."); none when the signature opens no parameter list.
std::optional<std::vector<std::string>> signature_params(std::string_view signature) {
    const std::size_t close = past_close(signature, 0);
    if (!signature.starts_with("(") || close == std::string_view::npos) return std::nullopt;
    std::vector<std::string> types;
    for (const std::string& param : split_top(signature.substr(1, close - 2), ',')) {
        if (param.empty()) continue;
        const std::size_t colon = param.find(':');
        types.push_back(param.starts_with("...") ? "..." : trim(param.substr(colon + 1)));
    }
    return types;
}

/// The forms of a declared table's function, `Table.function`: the parameter types of each
/// overload in order, or of its one signature; none when the declaration has no such function.
std::optional<std::vector<std::vector<std::string>>> declared_forms(std::string_view text,
                                                                    std::string_view function) {
    const std::size_t dot = function.find('.');
    const std::string table(function.substr(0, dot));
    const std::string name(function.substr(dot + 1));
    std::string current;
    for (const std::string& line : statements(text)) {
        if (current.empty()) {
            current = opened_table(line);
            continue;
        }
        std::string_view rest = line;
        if (trim(line) == "}") {
            current.clear();
            continue;
        }
        if (current != table || !take(rest, "    ") || take_name(rest) != name) continue;
        if (!take(rest, ": ")) continue;
        std::vector<std::vector<std::string>> forms;
        std::vector<std::string> arms = overloads(rest);
        if (arms.empty()) {
            take(rest, "@checked ");
            arms.emplace_back(rest);
        }
        for (const std::string& arm : arms) {
            auto params = signature_params(arm);
            if (!params) return std::nullopt;
            forms.push_back(std::move(*params));
        }
        return forms;
    }
    return std::nullopt;
}

/// The type aliases of the declaration text and their values.
std::map<std::string, std::string> type_aliases(std::string_view text) {
    std::map<std::string, std::string> values;
    for (std::string_view line : statements(text)) {
        take(line, "export ");
        if (!take(line, "type ")) continue;
        const std::string name = take_name(line);
        if (take(line, " = ")) values[name] = trim(line);
    }
    return values;
}

/// The options of a type, through unions, brackets, `?` and aliases: "nil" for a `?`.
void type_options(const std::map<std::string, std::string>& aliases, std::string_view type,
                  std::set<std::string>& options, int depth = 0) {
    for (std::string option : split_top(type, '|')) {
        if (option.ends_with("?")) {
            options.insert("nil");
            option.pop_back();
        }
        if (option.starts_with("(") && past_close(option, 0) == option.size()) {
            type_options(aliases, std::string_view(option).substr(1, option.size() - 2), options,
                         depth);
            continue;
        }
        const auto alias = aliases.find(option);
        if (alias != aliases.end() && depth < 8) {
            options.insert(option);
            type_options(aliases, alias->second, options, depth + 1);
            continue;
        }
        options.insert(option);
    }
}

/// One argument of a call: its Luau text and what the declaration must take for it: a type name
/// ("Entity", "string", "PanelSpec", ...), a string literal, "nil" or a table of the fields
/// given (`{id: string, root: PanelElement}`).
struct Arg {
    const char* text;
    const char* type;
};

/// How many arguments the analyzer requires in non-strict mode: every parameter up to the last
/// one that does not take nil.
std::size_t required_count(const std::map<std::string, std::string>& aliases,
                           const std::vector<std::string>& params) {
    std::size_t required = 0;
    for (std::size_t i = 0; i < params.size() && params[i] != "..."; ++i) {
        std::set<std::string> options;
        type_options(aliases, params[i], options);
        if (!options.contains("nil")) required = i + 1;
    }
    return required;
}

/// The fields of a table type's text, `{ a: A, b: B?, [string]: any }`, in order: name and type,
/// an indexer under the name "[".
std::vector<std::pair<std::string, std::string>> table_fields(std::string_view type) {
    std::vector<std::pair<std::string, std::string>> fields;
    if (!type.starts_with("{") || past_close(type, 0) != type.size()) return fields;
    for (const std::string& field : split_top(type.substr(1, type.size() - 2), ',')) {
        const std::size_t close = field.starts_with("[") ? field.find(']') : 0;
        const std::size_t colon = close == std::string::npos ? close : field.find(':', close);
        if (field.empty() || colon == std::string::npos) continue;
        fields.emplace_back(field.starts_with("[") ? "[" : trim(field.substr(0, colon)),
                            trim(field.substr(colon + 1)));
    }
    return fields;
}

/// Whether a declared type takes an argument of `type`: a type name, a string literal or a table
/// of the fields given (`{id: string, place: "top"}`), whose fields the table type must take
/// and which must hold every field the table type needs.
bool takes(const std::map<std::string, std::string>& aliases, const std::string& declared,
           const std::string& type, int depth = 0) {
    std::set<std::string> options;
    type_options(aliases, declared, options);
    if (options.contains("any") || options.contains(type)) return true;
    if (type.starts_with("\"") && options.contains("string")) return true;
    if (!type.starts_with("{") || depth > 8) return false;
    const auto given = table_fields(type);
    return std::any_of(options.begin(), options.end(), [&](const std::string& option) {
        if (!option.starts_with("{")) return false;
        const auto fields = table_fields(option);
        const auto field_of = [](const auto& list, const std::string& name) {
            return std::find_if(list.begin(), list.end(),
                                [&](const auto& field) { return field.first == name; });
        };
        for (const auto& [name, field_type] : fields) {
            if (name != "[" && field_of(given, name) == given.end() &&
                !takes(aliases, field_type, "nil", depth + 1)) {
                return false;
            }
        }
        for (const auto& [name, value] : given) {
            auto field = field_of(fields, name);
            if (field == fields.end()) field = field_of(fields, "[");
            if (field == fields.end() || !takes(aliases, field->second, value, depth + 1)) {
                return false;
            }
        }
        return true;
    });
}

/// Why the declared parameters do not take the arguments, or empty when they do.
std::string refusal(const std::map<std::string, std::string>& aliases,
                    const std::vector<std::string>& params, const std::vector<Arg>& args) {
    const bool variadic = !params.empty() && params.back() == "...";
    const std::size_t fixed = params.size() - (variadic ? 1 : 0);
    const std::size_t required = required_count(aliases, params);
    if (args.size() < required || (!variadic && args.size() > fixed)) {
        return "takes " + std::to_string(required) + " to " + std::to_string(fixed) +
               " arguments, not " + std::to_string(args.size());
    }
    for (std::size_t i = 0; i < args.size() && i < fixed; ++i) {
        if (!takes(aliases, params[i], args[i].type)) {
            return "argument " + std::to_string(i + 1) + " is no " + params[i];
        }
    }
    return {};
}

/// Why no form of a declaration takes the arguments (each form's reason, joined by "; "), or
/// empty when one does.
std::string refusal(const std::map<std::string, std::string>& aliases,
                    const std::vector<std::vector<std::string>>& forms,
                    const std::vector<Arg>& args) {
    std::string reasons;
    for (const std::vector<std::string>& params : forms) {
        const std::string reason = refusal(aliases, params, args);
        if (reason.empty()) return {};
        reasons += (reasons.empty() ? "" : "; ") + reason;
    }
    return reasons;
}

/// A call that a side's host takes, for a function whose parameters differ between the sides.
struct SideCall {
    const char* function;
    bool client;
    std::vector<Arg> args;
};

std::string call_text(const SideCall& call) {
    std::string text = std::string(call.function) + "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        text += (i > 0 ? ", " : "") + std::string(call.args[i].text);
    }
    return text + ")";
}

constexpr const char* k_spec = "{id = 'p', root = {type = 'text', id = 't', text = 'Hi'}}";
constexpr const char* k_spec_type = "{id: string, root: PanelElement}";

/// Both sides' forms of every function whose parameters differ between the server and the
/// client: the server names the player first. Each call runs after the ones before it on its
/// side (a panel is shown before it is changed and removed).
const std::vector<SideCall>& side_calls() {
    static const std::vector<SideCall> calls = {
        {"Panel.show", false, {{"P", "Entity"}, {k_spec, k_spec_type}}},
        {"Panel.set",
         false,
         {{"P", "Entity"},
          {"'p'", "string"},
          {"'t'", "string"},
          {"{text = 'Ho'}", "{text: string}"}}},
        {"Panel.remove", false, {{"P", "Entity"}, {"'p'", "string"}}},
        {"Camera.setMode", false, {{"P", "Entity"}, {"'top_down'", "\"top_down\""}}},
        {"Camera.setMode", false, {{"P", "Entity"}, {"nil", "nil"}}},
        {"Panel.show", true, {{k_spec, k_spec_type}}},
        {"Panel.set",
         true,
         {{"'p'", "string"}, {"'t'", "string"}, {"{text = 'Ho'}", "{text: string}"}}},
        {"Panel.remove", true, {{"'p'", "string"}}},
        {"Camera.setMode", true, {{"'top_down'", "\"top_down\""}}},
        {"Camera.setMode", true, {}},
    };
    return calls;
}

/// Whether the side-form table holds `function`.
bool side_differs(std::string_view function) {
    return std::any_of(side_calls().begin(), side_calls().end(),
                       [&](const SideCall& call) { return call.function == function; });
}

/// A core world with Ana joined (`P` in the snippets; the local player on a client) and a
/// script running.
struct SideFixture : dravo::script::testing::EvalFixture {
    morva::world::ScriptId ana = 0;
    explicit SideFixture(bool client)
        : EvalFixture(dravo::script::testing::deterministic_config(), client) {
        morva::world::WorldOptions options;
        options.tick_hz = 30;
        world = morva::world::testing::core_world({}, options);
        ana = morva::world::join_player_entity(world, "Ana")->second;
        if (client) world.local_player = ana;
        sync();
        host.scripts.push_back(dravo::script::LoadedScript{"main"});
        host.state->current_script = 0;
    }
    std::string run(const std::string& source) {
        return eval(source, [this](lua_State* l, int env) {
            dravo::script::push_entity(l, ana);
            lua_setfield(l, env, "P");
        });
    }
};

TEST(ScriptApiDeclarations, EachSidesFormOfAFunctionIsTakenByItsHostAndTheDeclaration) {
    const std::string_view text = script_api_declarations();
    const auto aliases = type_aliases(text);
    for (bool client : {false, true}) {
        SideFixture host(client);
        for (const SideCall& call : side_calls()) {
            if (call.client != client) continue;
            const std::string source = call_text(call);
            SCOPED_TRACE(std::string(client ? "client: " : "server: ") + source);
            EXPECT_EQ(host.run(source), "");
            const auto forms = declared_forms(text, call.function);
            ASSERT_TRUE(forms) << call.function << " is not declared";
            EXPECT_EQ(refusal(aliases, *forms, call.args), "");
        }
    }
    // Each side's host refuses the other side's form, so that both forms stay in the table.
    for (const SideCall& call : side_calls()) {
        if (call.args.empty() || call.args[0].type != std::string_view("Entity")) continue;
        SideFixture host(true);
        EXPECT_TRUE(host.run(call_text(call)).starts_with("error: ")) << call_text(call);
    }
}

// Panel's functions are two overloads, the server's form and the client's, that take no `any`:
// strict mode refuses what the host refuses (a spec that is no table, one without its root or
// with a place there is none of, a panel that is no handle or id), in either side's form.
TEST(ScriptApiDeclarations, PanelsSidesAreOverloadsThatRefuseWhatTheHostRefuses) {
    const std::string_view text = script_api_declarations();
    const auto aliases = type_aliases(text);
    for (const char* function : {"Panel.show", "Panel.set", "Panel.remove"}) {
        const auto forms = declared_forms(text, function);
        ASSERT_TRUE(forms) << function;
        ASSERT_EQ(forms->size(), 2u) << function;
        EXPECT_EQ((*forms)[0].front(), "Entity") << function;
        EXPECT_EQ((*forms)[0].size(), (*forms)[1].size() + 1) << function;
    }
    constexpr const char* centre =
        "{id = 'p', place = 'centre', root = {type = 'text', text = 'Hi'}}";
    const SideCall wrong[] = {
        {"Panel.show", false, {{"42", "number"}}},
        {"Panel.show", true, {{"42", "number"}}},
        {"Panel.show", false, {{"P", "Entity"}, {"{id = 'p'}", "{id: string}"}}},
        {"Panel.show", true, {{"{id = 'p'}", "{id: string}"}}},
        {"Panel.show",
         false,
         {{"P", "Entity"}, {centre, "{id: string, place: \"centre\", root: PanelElement}"}}},
        {"Panel.show", true, {{centre, "{id: string, place: \"centre\", root: PanelElement}"}}},
        {"Panel.remove", false, {{"42", "number"}}},
        {"Panel.remove", true, {{"42", "number"}}},
        {"Panel.remove", false, {{"P", "Entity"}, {"42", "number"}}},
    };
    for (const SideCall& call : wrong) {
        const std::string source = call_text(call);
        SCOPED_TRACE(std::string(call.client ? "client: " : "server: ") + source);
        SideFixture host(call.client);
        EXPECT_TRUE(host.run(source).starts_with("error: "));
        EXPECT_NE(refusal(aliases, *declared_forms(text, call.function), call.args), "");
    }
}

TEST(ScriptApiDeclarations, ACallWithNoArgumentIsRefusedByTheHostWhenTheDeclarationNeedsOne) {
    const std::string_view text = script_api_declarations();
    const auto aliases = type_aliases(text);
    auto declared = declared_tables(text);
    declared.erase("test");
    for (bool client : {false, true}) {
        const auto present = host_tables(client, declared);
        SideFixture host(client);
        for (const auto& [table, members] : present) {
            for (const std::string& member : members) {
                const std::string function = table + "." + member;
                const auto forms = declared_forms(text, function);
                if (!forms) continue;  // a value, not a function
                // Its two sides' forms are the table above's; a task waits only inside a task.
                if (side_differs(function) || function == "task.wait") continue;
                const std::string out = host.run(function + "()");
                // The other side's function.
                if (out.find(" is only available on the ") != std::string::npos) continue;
                const bool needs_one = std::all_of(
                    forms->begin(), forms->end(),
                    [&](const auto& params) { return required_count(aliases, params) > 0; });
                EXPECT_EQ(out.starts_with("error: "), needs_one)
                    << (client ? "client: " : "server: ") << function << "() gives " << out;
            }
        }
    }
}

TEST(ScriptApiDeclarations, TheParameterReaderRefusesWhatTheAnalyzerRefuses) {
    const std::string text =
        "type Mode = \"a\" | \"b\"\n"
        "type Spec = { id: string }\n"
        "type Place = \"top\" | \"modal\"\n"
        "type Card = { id: string, place: Place?, [string]: any }\n"
        "declare T: {\n"
        "    one: @checked (spec: Spec | any) -> (),\n"
        "    over: ((p: Entity, card: Card) -> ()) & ((card: Card) -> ()),\n"
        "    mode: @checked (mode: Mode?) -> (),\n"
        "    both: @checked (first: Entity | Mode?, mode: Mode?) -> (),\n"
        "    many: @checked (name: string, ...any) -> (),\n"
        "    [string]: typeof(__notAMember),\n"
        "}\n";
    const auto aliases = type_aliases(text);
    struct Case {
        const char* function;
        std::vector<Arg> args;
        const char* refusal;
    };
    const Case cases[] = {
        {"T.one", {{"P", "Entity"}, {"{}", "Spec"}}, "takes 1 to 1 arguments, not 2"},
        {"T.one", {}, "takes 1 to 1 arguments, not 0"},
        {"T.mode", {}, ""},
        {"T.mode", {{"'b'", "\"b\""}}, ""},
        {"T.mode", {{"P", "Entity"}}, "argument 1 is no Mode?"},
        {"T.both", {{"P", "Entity"}, {"'a'", "\"a\""}}, ""},
        {"T.both", {{"3", "number"}}, "argument 1 is no Entity | Mode?"},
        {"T.many", {{"'x'", "string"}, {"1", "number"}, {"2", "number"}}, ""},
        {"T.many", {}, "takes 1 to 1 arguments, not 0"},
        // An overloaded function takes what one of its forms takes.
        {"T.over", {{"P", "Entity"}, {"{id = 'c'}", "{id: string}"}}, ""},
        {"T.over",
         {{"{id = 'c', place = 'top', n = 1}", "{id: string, place: \"top\", n: number}"}},
         ""},
        {"T.over", {{"3", "number"}}, "takes 2 to 2 arguments, not 1; argument 1 is no Card"},
        {"T.over",
         {{"P", "Entity"}, {"{place = 'top'}", "{place: \"top\"}"}},
         "argument 2 is no Card; takes 1 to 1 arguments, not 2"},
        {"T.over",
         {{"{id = 'c', place = 'side'}", "{id: string, place: \"side\"}"}},
         "takes 2 to 2 arguments, not 1; argument 1 is no Card"},
    };
    for (const Case& c : cases) {
        const auto forms = declared_forms(text, c.function);
        ASSERT_TRUE(forms) << c.function;
        EXPECT_EQ(forms->size(), c.function == std::string_view("T.over") ? 2u : 1u);
        EXPECT_EQ(refusal(aliases, *forms, c.args), c.refusal) << c.function;
    }
    EXPECT_FALSE(declared_forms(text, "T.none"));
}

}  // namespace
}  // namespace cli
