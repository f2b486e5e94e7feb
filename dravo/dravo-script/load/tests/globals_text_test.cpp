// The editors' declaration text against live hosts: every member of every API table that a
// server or a client host registers is declared in the text.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "dravo/dravo-script/values/declared_names.h"
#include "dravo/dravo-script/tests/eval_fixture.h"

namespace dravo::script {
namespace {

/// "Table.member" for every member line of every `declare Table: {` block of the text.
std::set<std::string> declared_members(std::string_view text) {
    std::set<std::string> members;
    std::string table;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.starts_with("declare ") && line.ends_with(": {")) {
            table = std::string(line.substr(8, line.size() - 11));
        } else if (line == "}") {
            table.clear();
        } else if (!table.empty() && line.starts_with("    ") && !line.starts_with("    --")) {
            std::string_view rest = line.substr(4);
            members.insert(table + "." + std::string(rest.substr(0, rest.find(':'))));
        }
    }
    return members;
}

/// The members of the host's global tables other than Luau's own libraries, one
/// "Table.member" a line, as a snippet walks them.
std::string registered_members(bool client) {
    testing::EvalFixture fixture(testing::deterministic_config(), client);
    return fixture.eval(
        "local skip = { math = true, string = true, table = true, coroutine = true, utf8 = true,\n"
        "  bit32 = true, os = true, buffer = true, debug = true, vector = true, integer = true }\n"
        "local out = {}\n"
        "for name, value in G do\n"
        "  if type(value) == 'table' and not skip[name] and not rawequal(value, G) then\n"
        "    for key in value do table.insert(out, name .. '.' .. tostring(key)) end\n"
        "  end\n"
        "end\n"
        "table.sort(out)\n"
        "return table.concat(out, '\\n')\n",
        [&](lua_State* l, int env) {
            luau::push_ref(l, fixture.host.lua->globals());
            lua_setfield(l, env, "G");
        });
}

TEST(GlobalsTypeText, DeclaresEveryMemberBothHostsRegister) {
    const std::set<std::string> declared = declared_members(globals_type_text());
    ASSERT_GT(declared.size(), 50u);
    for (bool client : {false, true}) {
        const std::string walked = registered_members(client);
        ASSERT_FALSE(walked.starts_with("error:")) << walked;
        std::size_t count = 0;
        std::string_view rest = walked;
        while (!rest.empty()) {
            std::size_t end = rest.find('\n');
            std::string member(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            ++count;
            EXPECT_TRUE(declared.contains(member))
                << member << " is registered on the " << (client ? "client" : "server")
                << " but not declared";
        }
        // World, Players, Remote, Hud, Camera ... hold dozens of members between them.
        EXPECT_GT(count, 50u) << walked;
    }
}

}  // namespace
}  // namespace dravo::script
