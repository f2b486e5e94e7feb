/*
 * Checks how the agent's configuration text becomes an AgentConfig: defaults, given values, path
 * resolution and the exact wording of failures. Each test but the last writes its files into its
 * own temporary folder, loads through load_agent_config and compares the result or the error text.
 * Expected paths are built from that folder, because relative settings resolve against the place
 * of the configuration file. The last test calls make_agent_template directly and needs no files.
 */
#include "dravo/dravo-agent/config/agent_config.h"

#include <gtest/gtest.h>

#include "dravo/dravo-agent/config/tests/temp_folder.h"

namespace dravo::agent {
namespace {

using testing::TempFolder;

// Overwrites the same agent.toml on each call, so one test can load several texts in turn while
// other files in the folder, such as a token file, stay in place.
std::expected<AgentConfig, std::string> load_text(const TempFolder& dir, std::string_view text) {
    return load_agent_config(dir.write("agent.toml", text));
}

// A file that sets nothing is valid. This pins the defaults, so changing one in the loader has to
// be matched here.
TEST(AgentConfig, EmptyFileGivesTheBuiltInSettingsUnderItsFolder) {
    TempFolder dir;
    auto config = load_text(dir, "");
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->backend, AgentBackend::Claude);
    // The default command follows the backend: "claude" here, "tovlen-agent-loop" for the messages
    // backend in the next test.
    EXPECT_EQ(config->command, std::vector<std::string>{"claude"});
    EXPECT_TRUE(config->routes.empty());
    // The routes list holds just what the file gives, so the default model has to come from
    // route_for and not from the list.
    EXPECT_EQ(route_for(*config, RouteKind::NewGame).model, "opus");
    EXPECT_EQ(config->prompts_dir, dir.path() / "prompts/agent");
    EXPECT_EQ(config->starter, dir.path() / "games/blank");
    // Stops the test on a wrong size, because the lines below index up to element 15.
    ASSERT_EQ(config->templates.size(), 16u);
    EXPECT_EQ(config->templates[0].path, dir.path() / "games/prophunt");
    EXPECT_EQ(config->templates[0].name, "prophunt");
    EXPECT_EQ(config->templates[15].name, "management-2d");
    EXPECT_EQ(config->run_cap, std::chrono::seconds(900));
    EXPECT_EQ(config->max_fix_rounds, 3u);
    EXPECT_FALSE(config->platform);
    EXPECT_FALSE(config->strong_model);
}

// Uses a value other than the default for nearly every setting, so a key that is read but dropped
// shows up as a default in the result.
TEST(AgentConfig, GivenSettingsAreKeptAndResolved) {
    TempFolder dir;
    // The spaces and the line break around the token are there on purpose: the loaded token has to
    // come out trimmed.
    dir.write("keys/token.txt", "  secret-token\n");
    auto config = load_text(dir,
                            "backend = \"messages\"\n"
                            "prompts_dir = \"/abs/prompts\"\n"
                            "starter = \"start\"\n"
                            "max_fix_rounds = 0\nrun_cap_secs = 0\n"
                            "strong_model = \"big\"\n"
                            "pass_environment = [\"GIT_SSH_COMMAND\", \"NODE_OPTIONS\"]\n"
                            "templates = [{ path = \"games/obby\", about = \"jumps\" },"
                            " { path = \"x/..\", about = \"none\" }]\n"
                            "[routes.edit]\nmodel = \"e\"\nprompt = \"e.md\"\n"
                            "[routes.fix]\nprompt = \"f.md\"\nmodel = \"m\"\n"
                            "[platform]\nurl = \"http://p\"\ntoken_file = \"keys/token.txt\"\n");
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->backend, AgentBackend::Messages);
    EXPECT_EQ(config->command, std::vector<std::string>{"tovlen-agent-loop"});
    // The file gives two of the three routes. The missing new_game route gets no entry, and
    // route_for answers for it with the built-in prompt name.
    ASSERT_EQ(config->routes.size(), 2u);
    EXPECT_EQ(config->routes[0].kind, RouteKind::Edit);
    EXPECT_EQ(config->routes[1].kind, RouteKind::Fix);
    EXPECT_EQ(route_for(*config, RouteKind::NewGame).prompt, "new_game.md");
    // An absolute path is kept as given, while the relative starter below is put under the
    // configuration file's folder.
    EXPECT_EQ(config->prompts_dir, "/abs/prompts");
    EXPECT_EQ(config->starter, dir.path() / "start");
    ASSERT_EQ(config->templates.size(), 2u);
    EXPECT_EQ(config->templates[0].name, "obby");
    // The path "x/.." ends in a component that names no folder, so the template's name is empty,
    // yet the row is kept.
    EXPECT_EQ(config->templates[1].name, "");
    // Zero is a value of its own and not a sign for "unset": the cap does not fall back to 900
    // seconds, nor the fix rounds to 3.
    EXPECT_EQ(config->run_cap, std::chrono::seconds(0));
    EXPECT_EQ(config->max_fix_rounds, 0u);
    EXPECT_EQ(config->strong_model, "big");
    EXPECT_EQ(config->pass_environment,
              (std::vector<std::string>{"GIT_SSH_COMMAND", "NODE_OPTIONS"}));
    ASSERT_TRUE(config->platform);
    EXPECT_EQ(config->platform->url, "http://p");
    EXPECT_EQ(config->platform->token, "secret-token");

    // An empty list given in the file replaces the default, so neither the backend's command nor
    // the sixteen built-in templates come back. The platform may also be written as a list, read
    // by position: first the url, then the token file.
    auto listed = load_text(dir,
                            "backend = \"messages\"\ncommand = []\ntemplates = []\n"
                            "platform = [\"u\", \"keys/token.txt\"]\n");
    ASSERT_TRUE(listed) << listed.error();
    EXPECT_TRUE(listed->command.empty());
    EXPECT_TRUE(listed->templates.empty());
    EXPECT_EQ(listed->platform->url, "u");
}

// A bare file name has no parent folder, so this covers resolution that has to fall back on the
// current folder.
TEST(AgentConfig, BareFileNameResolvesAgainstTheCurrentFolder) {
    TempFolder dir;
    dir.write("agent.toml", "starter = \"s\"\n");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    auto config = load_agent_config("agent.toml");
    // The current folder belongs to the whole process. It is put back before the first assertion,
    // since a failing ASSERT returns at once and would leave later tests in a folder that is about
    // to be removed.
    std::filesystem::current_path(before);
    ASSERT_TRUE(config) << config.error();
    // Paths compare component by component without being normalised, so the "." has to be in the
    // expected value: "d/./s" and "d/s" are not equal.
    EXPECT_EQ(config->starter, std::filesystem::path(dir.path()) / "./s");
}

TEST(AgentConfig, FailuresNameTheFileAndTheReason) {
    TempFolder dir;
    dir.write("blank.txt", " \n");
    struct Case {
        const char* name;
        const char* text;
        const char* ends_with;
    };
    // Each row is a name for the failure output, the file's text and the expected end of the
    // message. The bounds matter: 4294967296 is 2^32, one more than a u32 holds. An expected end
    // that starts with ": " marks a check on the value's meaning, for which no line number is
    // required.
    const Case cases[] = {
        {"unknown top key", "run_cap = 5\n",
         "unknown field `run_cap`, expected one of `backend`, `command`, `prompts_dir`, `starter`, "
         "`max_fix_rounds`, `run_cap_secs`, `routes`, `templates`, `strong_model`, `platform`, "
         "`pass_environment`"},
        {"unknown route key", "[routes]\nedits = 1\n",
         "unknown field `edits`, expected one of `edit`, `new_game`, `fix`"},
        {"unknown template key", "[[templates]]\npath = \"a\"\nabout = \"b\"\nname = \"c\"\n",
         "unknown field `name`, expected `path` or `about`"},
        {"missing prompt", "[routes.fix]\nmodel = \"m\"\n", "missing field `prompt`"},
        {"fix rounds too big", "max_fix_rounds = 4294967296\n",
         "invalid value: integer `4294967296`, expected u32"},
        {"fix rounds negative", "max_fix_rounds = -1\n",
         "invalid value: integer `-1`, expected u32"},
        {"quoted number", "max_fix_rounds = \"3\"\n", "invalid type: string \"3\", expected u32"},
        {"fractional cap", "run_cap_secs = 1.5\n",
         "invalid type: floating point `1.5`, expected u64"},
        {"date as path", "starter = 1979-05-27\n", "invalid type: datetime, expected path string"},
        {"command not a list", "command = \"x\"\n",
         "invalid type: string \"x\", expected a sequence"},
        {"routes not a table", "routes = 1\n", "invalid type: integer `1`, expected struct Routes"},
        {"short platform", "platform = [\"u\"]\n",
         "invalid length 1, expected struct PlatformFile with 2 elements"},
        {"backend case", "backend = \"Claude\"\n",
         ": backend = \"Claude\": expected \"claude\" or \"messages\""},
        {"backend empty", "backend = \"\"\n",
         ": backend = \"\": expected \"claude\" or \"messages\""},
        {"syntax", "a = \n", ""},
        {"variable with a value", "pass_environment = [\"A=1\"]\n",
         ": pass_environment: \"A=1\" is not a variable name"},
        {"empty variable", "pass_environment = [\"\"]\n",
         ": pass_environment: \"\" is not a variable name"},
    };
    for (const Case& c : cases) {
        auto config = load_text(dir, c.text);
        // Without this stop a text that loads by mistake would lead to error() being called on a
        // result that holds a value.
        ASSERT_FALSE(config) << c.name;
        const std::string& message = config.error();
        EXPECT_TRUE(message.starts_with((dir.path() / "agent.toml").string() + ": ")) << message;
        EXPECT_TRUE(message.ends_with(c.ends_with)) << c.name << ": " << message;
        // Failures of syntax, key, type or range have to tell the user the line as well as the
        // file.
        if (!std::string_view(c.ends_with).starts_with(": ")) {
            EXPECT_NE(message.find("line "), std::string::npos) << c.name << ": " << message;
        }
    }
}

TEST(AgentConfig, FileAndTokenReadFailures) {
    TempFolder dir;
    auto missing = load_agent_config(dir.path() / "none.toml");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().starts_with((dir.path() / "none.toml").string() + ": "));
    // The byte 0xff can't occur in UTF-8, so the file is refused for its encoding.
    auto bad_utf8 = load_text(dir, "a = \"\xff\"\n");
    ASSERT_FALSE(bad_utf8);
    EXPECT_TRUE(bad_utf8.error().ends_with("stream did not contain valid UTF-8"));
    // No t.txt exists yet, so the configuration itself is readable and the failure has to name the
    // token file, resolved beside agent.toml.
    auto no_token = load_text(dir, "[platform]\nurl = \"u\"\ntoken_file = \"t.txt\"\n");
    ASSERT_FALSE(no_token);
    EXPECT_TRUE(no_token.error().starts_with((dir.path() / "t.txt").string() + ": "))
        << no_token.error();
    // A token file of white space only is not a failure: trimming leaves an empty token and the
    // configuration loads.
    dir.write("t.txt", "\n\t \n");
    auto blank = load_text(dir, "[platform]\nurl = \"u\"\ntoken_file = \"t.txt\"\n");
    ASSERT_TRUE(blank) << blank.error();
    EXPECT_EQ(blank->platform->token, "");
}

// Covers the edges of taking the last component: a trailing slash is ignored, while "..", the root
// and an empty path give an empty name.
TEST(AgentConfig, TemplateNamesComeFromTheLastComponent) {
    EXPECT_EQ(make_agent_template("games/obby", "").name, "obby");
    EXPECT_EQ(make_agent_template("games/obby/", "").name, "obby");
    EXPECT_EQ(make_agent_template("games/..", "").name, "");
    EXPECT_EQ(make_agent_template("/", "").name, "");
    EXPECT_EQ(make_agent_template("", "").name, "");
}

}  // namespace
}  // namespace dravo::agent
