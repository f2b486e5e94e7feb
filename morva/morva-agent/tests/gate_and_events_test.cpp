/*
 * Pins down which messages is_off_topic flags and which chat events a run event becomes. Both
 * tests walk a table of cases and add single checks for what the table leaves out: the gate's
 * second argument, and the session, text and end events. Each test builds its own inputs and
 * shares nothing with the other.
 */
#include <gtest/gtest.h>

#include "morva/morva-agent/run_events.h"
#include "morva/morva-agent/topic_gate.h"

namespace morva::agent {
namespace {

namespace ev = dravo::agent::event;
namespace re = dravo::agent::run_event;

TEST(TopicGate, Verdicts) {
    struct Case {
        const char* text;
        bool off;
    };
    // Some rows are near misses: `where do you live` is off topic but `wheredo you live` is not,
    // and a plea for homework help is off while a homework quiz game is not. Empty and
    // punctuation-only texts are not off topic either.
    const Case cases[] = {
        {"hi", true},
        {"Hello there!", true},
        {"what's up", true},
        {"how are you", true},
        {"hi, make the lava hotter", false},
        {"Help me with my homework", true},
        {"make a homework quiz game", false},
        {"tell me some jokes", true},
        {"How OLD are you?", true},
        {"how old am i", true},
        {"what is your phone number", true},
        {"my phone number", true},
        {"what is your address", true},
        {"where do you live", true},
        {"wheredo you live", false},
        {"where you live", false},
        {"hello world", false},
        {"12345", false},
        {"jumping jumps", false},
        {"jump-pad", false},
        {"", false},
        {"?!...", false},
        {"HÉLLO", false},
        {"HI", true},
    };
    for (const Case& c : cases) EXPECT_EQ(is_off_topic(c.text, false), c.off) << c.text;
    // The same `hi` that the table expects to be off topic must pass when the second argument is
    // true.
    EXPECT_FALSE(is_off_topic("hi", true));
}

TEST(RunEvents, WhatEditorsSee) {
    EXPECT_TRUE(events_for_run_event(re::Session{"s"}).empty());
    auto text = events_for_run_event(re::Text{"hello"});
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(std::get<ev::Agent>(text[0]).text, "hello");

    struct Case {
        re::Tool tool;
        const char* name;
        const char* summary;
    };
    // The rows cover both prefix spellings, a foreign prefix that stays, the precedence of keys,
    // and an input with no known key, whose summary is empty.
    const Case cases[] = {
        {{"mcp__tovlen__edit", {{"ops", "3"}}}, "edit", "3 ops"},
        {{"mcp__tovvlen__edit", {{"id", "7"}, {"path", "p"}}}, "edit", "7"},
        {{"mcp__other__x", {{"path", "p"}, {"text", "t"}}}, "mcp__other__x", "p"},
        {{"look", {{"folder", "f"}, {"text", "t"}}}, "look", "f"},
        {{"look", {{"other", "o"}}}, "look", ""},
    };
    for (const Case& c : cases) {
        auto events = events_for_run_event(c.tool);
        ASSERT_EQ(events.size(), 1u);
        const auto& tool = std::get<ev::Tool>(events[0]);
        EXPECT_EQ(tool.name, c.name);
        EXPECT_EQ(tool.summary, c.summary) << c.name;
    }
    // The numbers 5, 2 and 9 differ, so a mix-up of fields would show: turns must be 2 and seconds
    // 9.
    auto ok = events_for_run_event(re::Done{"s", std::nullopt, 5, 2, 9, true});
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(std::get<ev::Done>(ok[0]).turns, 2u);
    EXPECT_EQ(std::get<ev::Done>(ok[0]).seconds, 9u);
    auto failed = events_for_run_event(re::Done{"s", std::nullopt, 0, 0, 0, false});
    EXPECT_EQ(std::get<ev::Failed>(failed[0]).reason, "the agent stopped");
    auto reason = events_for_run_event(re::Done{"s", "boom", 0, 0, 0, false});
    EXPECT_EQ(std::get<ev::Failed>(reason[0]).reason, "boom");
}

}  // namespace
}  // namespace morva::agent
