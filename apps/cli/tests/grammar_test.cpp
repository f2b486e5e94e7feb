#include "apps/cli/grammar.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

std::variant<Cli, ParseExit> parse(std::vector<std::string> args) {
    args.insert(args.begin(), "/some/where/tovlen-cli");
    return parse_command_line(args);
}

Cli parsed(std::vector<std::string> args) {
    auto result = parse(std::move(args));
    if (auto* exit = std::get_if<ParseExit>(&result)) ADD_FAILURE() << exit->text;
    return std::get<Cli>(std::move(result));
}

ParseExit refused(std::vector<std::string> args) {
    auto result = parse(std::move(args));
    EXPECT_TRUE(std::holds_alternative<ParseExit>(result));
    return std::holds_alternative<ParseExit>(result) ? std::get<ParseExit>(result) : ParseExit{};
}

TEST(Grammar, DefaultsFillAbsentArguments) {
    const auto dev = std::get<Dev>(parsed({"dev"}).command);
    EXPECT_EQ(dev.dir, ".");
    EXPECT_EQ(dev.port, 0);
    EXPECT_FALSE(dev.headless);
    EXPECT_EQ(std::get<Init>(parsed({"init"}).command).starter, "blank");
    EXPECT_EQ(std::get<Login>(parsed({"login"}).command).platform, default_platform_address());
    const auto publish = std::get<Publish>(parsed({"publish", ".", "--game", "g"}).command);
    EXPECT_EQ(publish.game, "g");
    EXPECT_FALSE(publish.title);
    EXPECT_FALSE(publish.notes);
    EXPECT_FALSE(publish.unlisted);
}

TEST(Grammar, ValuesArriveConverted) {
    const auto dev = std::get<Dev>(parsed({"dev", "games/a", "--port=65535", "--headless"}).command);
    EXPECT_EQ(dev.dir, "games/a");
    EXPECT_EQ(dev.port, 65535);
    EXPECT_TRUE(dev.headless);
    EXPECT_EQ(std::get<Rollback>(parsed({"rollback", "g", "4294967295"}).command).number, 4294967295u);
    // A leading "+" is accepted by the range check and read as the number it writes.
    EXPECT_EQ(std::get<Rollback>(parsed({"rollback", "g", "+7"}).command).number, 7u);
    EXPECT_EQ(std::get<Dev>(parsed({"dev", "--port", "+8080"}).command).port, 8080);
    const auto publish = std::get<Publish>(
        parsed({"publish", "--title", "My Game", "dir", "--game", "g", "--notes", "n", "--unlisted"}).command);
    EXPECT_EQ(publish.title, "My Game");
    EXPECT_EQ(publish.notes, "n");
    EXPECT_TRUE(publish.unlisted);
    EXPECT_EQ(std::get<Init>(parsed({"init", "x", "--starter", "rpg-2d"}).command).starter, "rpg-2d");
    const auto pull = std::get<Pull>(parsed({"pull", "slug", "out"}).command);
    EXPECT_EQ(pull.slug, "slug");
    EXPECT_EQ(pull.dir, "out");
}

TEST(Grammar, ConfigIsGlobal) {
    const Cli before = parsed({"--config", "c.toml", "whoami"});
    const Cli after = parsed({"whoami", "--config", "c.toml"});
    EXPECT_EQ(before.config, after.config);
    EXPECT_EQ(before.command.index(), after.command.index());
    EXPECT_EQ(before.config, std::filesystem::path("c.toml"));
    EXPECT_FALSE(parsed({"whoami"}).config);
}

TEST(Grammar, RefusedCommandLines) {
    struct Case {
        std::vector<std::string> args;
        std::string message;  // the first line of the report
    };
    const Case cases[] = {
        {{"--config", "x"}, "error: a subcommand is required but one was not provided"},
        {{"play"}, "error: unrecognized subcommand 'play'"},
        {{"dev", "--port", "65536"}, "error: invalid value '65536' for '--port <PORT>': 65536 is not in 0..=65535"},
        {{"dev", "--port", "-1"}, "error: invalid value '-1' for '--port <PORT>': -1 is not in 0..=65535"},
        {{"dev", "--port", "x"}, "error: invalid value 'x' for '--port <PORT>': invalid digit found in string"},
        {{"rollback", "g", "4294967296"},
         "error: invalid value '4294967296' for '<NUMBER>': 4294967296 is not in 0..=4294967295"},
        {{"rollback", "g", "x"}, "error: invalid value 'x' for '<NUMBER>': invalid digit found in string"},
        {{"init", "--starter", "Blank"}, "error: invalid value 'Blank' for '--starter <STARTER>'"},
        {{"publish", "--game", "g"}, "error: the following required arguments were not provided:"},
        {{"publish", "."}, "error: the following required arguments were not provided:"},
        {{"pull", "g"}, "error: the following required arguments were not provided:"},
        {{"whoami", "extra"}, "error: unexpected argument 'extra' found"},
        {{"check", "--nope"}, "error: unexpected argument '--nope' found"},
        {{"dev", "--headless=yes"}, "error: unexpected value 'yes' for '--headless' found; no more were expected"},
        {{"dev", "--port", "1", "--port", "2"}, "error: the argument '--port <PORT>' cannot be used multiple times"},
        {{"login", "--platform"}, "error: a value is required for '--platform <PLATFORM>' but none was supplied"},
    };
    for (const auto& c : cases) {
        const ParseExit exit = refused(c.args);
        EXPECT_EQ(exit.status, 2) << c.message;
        EXPECT_FALSE(exit.to_stdout);
        EXPECT_EQ(exit.text.substr(0, exit.text.find('\n')), c.message);
        EXPECT_NE(exit.text.find("For more information, try '--help'."), std::string::npos);
    }
}

TEST(Grammar, MissingArgumentsAreListed) {
    const ParseExit exit = refused({"publish"});
    EXPECT_NE(exit.text.find("\n  <DIR>\n  --game <GAME>\n"), std::string::npos) << exit.text;
    EXPECT_NE(exit.text.find("Usage: tovlen-cli publish [OPTIONS] --game <GAME> <DIR>"), std::string::npos);
}

TEST(Grammar, HelpAtEveryLevel) {
    const ParseExit none = refused({});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.text.find("Create, play, test and publish Tovlen games"), std::string::npos);

    const ParseExit top = refused({"--help"});
    EXPECT_EQ(top.status, 0);
    EXPECT_TRUE(top.to_stdout);
    EXPECT_EQ(top.text, none.text);
    const std::vector<std::string> order = {"init", "dev", "check", "types", "test", "login", "whoami",
                                            "publish", "versions", "rollback", "pull", "describe"};
    std::size_t at = top.text.find("Commands:");
    for (const auto& name : order) {
        const std::size_t next = top.text.find("\n  " + name + " ", at);
        ASSERT_NE(next, std::string::npos) << name;
        at = next;
    }

    // Help wins over a bad value given on the same line.
    const ParseExit dev = refused({"dev", "--port", "99999", "-h"});
    EXPECT_EQ(dev.status, 0);
    EXPECT_NE(dev.text.find("Play locally. Open the printed URL and save a script to reload it"), std::string::npos);
    EXPECT_NE(dev.text.find("Browser port. By default each game gets a free port [default: 0]"), std::string::npos);

    const ParseExit init = refused({"init", "--help"});
    EXPECT_NE(init.text.find("[default: blank] [possible values: blank, prophunt, obby, sandbox, "
                             "platformer-2d, topdown-2d, rpg-2d, management-2d]"),
              std::string::npos)
        << init.text;
    EXPECT_NE(init.text.find("Usage: tovlen-cli init [OPTIONS] [DIR]"), std::string::npos);
}

}  // namespace
}  // namespace cli
