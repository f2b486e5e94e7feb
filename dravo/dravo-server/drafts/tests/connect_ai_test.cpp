/*
 * Follows an editor's request to connect an AI of their own, from the call through one platform
 * request to the answer. The room has a single job slot for this, so a second request is refused
 * while one runs, and a test pumps until the slot is empty before it reads the result. Other tests
 * cover studios that can't ask at all and the reading of the token record.
 */
#include "dravo/dravo-server/drafts/connect_ai.h"

#include <gtest/gtest.h>

#include "dravo/dravo-platform-api/hosted/client_studio.h"
#include "dravo/dravo-server/tests/hosted_fixture.h"

namespace dravo::server {
namespace {

using testing::HostedRoom;
using testing::studio_answers;
namespace answer = net::studio_answer;
using platform_api::testing::ScriptedAnswer;

const std::string connect_path = "/api/studio/sessions/current/connect-token";

TEST(ConnectAi, TheTokenGoesToTheAskingEditorAlone) {
    HostedRoom hosted;
    hosted.platform.script("POST", connect_path,
                           ScriptedAnswer{.body = R"({"url":"wss://ai.example/s","token":"t0k"})"});
    // The last argument chooses the action: false asks for a token, true further down disconnects.
    request_connect_ai(hosted.room, hosted.alice.reg.conn, false);
    request_connect_ai(hosted.room, hosted.bob.reg.conn, false);
    // Bob is refused before anything is pumped, because Alice's job already holds the slot.
    EXPECT_EQ(studio_answers(hosted.bob.take()),
              std::vector<net::StudioAnswer>{
                  answer::ConnectFailed{"already asking; try again in a moment"}});
    ASSERT_TRUE(hosted.pump([&] { return !hosted.studio().connect; }));
    const std::vector<net::StudioAnswer> token = {answer::ConnectAi{"wss://ai.example/s", "t0k"}};
    EXPECT_EQ(studio_answers(hosted.alice.take()), token);
    EXPECT_TRUE(hosted.bob.take().empty());

    // A reply without the token field has to end as a failure that names the field, not as an
    // empty token.
    hosted.platform.script("POST", connect_path, ScriptedAnswer{.body = R"({"url":"u"})"});
    request_connect_ai(hosted.room, hosted.alice.reg.conn, false);
    ASSERT_TRUE(hosted.pump([&] { return !hosted.studio().connect; }));
    const auto failed = studio_answers(hosted.alice.take());
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(std::get<answer::ConnectFailed>(failed[0]).reason.find("token"), std::string::npos);

    // This body is not JSON; disconnecting succeeds all the same, so it does not depend on the
    // reply's text.
    hosted.platform.script("DELETE", connect_path, ScriptedAnswer{.body = "anything"});
    request_connect_ai(hosted.room, hosted.alice.reg.conn, true);
    ASSERT_TRUE(hosted.pump([&] { return !hosted.studio().connect; }));
    EXPECT_EQ(studio_answers(hosted.alice.take()),
              std::vector<net::StudioAnswer>{answer::Console{{"studio: your AI is disconnected"}}});
    EXPECT_EQ(hosted.requests_to("DELETE", connect_path), 1u);
}

TEST(ConnectAi, RefusalsWithoutAHostedStudio) {
    HostedRoom unlinked("tiny", false);
    request_connect_ai(unlinked.room, unlinked.alice.reg.conn, false);
    EXPECT_EQ(studio_answers(unlinked.alice.take()),
              std::vector<net::StudioAnswer>{
                  answer::ConnectFailed{"this studio can't connect your own AI"}});
    // Without the hosted part the reason changes, so the two refusals are told apart.
    unlinked.room.hosted.reset();
    request_connect_ai(unlinked.room, unlinked.alice.reg.conn, false);
    EXPECT_EQ(studio_answers(unlinked.alice.take()),
              std::vector<net::StudioAnswer>{
                  answer::ConnectFailed{"only a hosted studio connects your own AI"}});
    EXPECT_TRUE(unlinked.platform.requests().empty());
}

TEST(ConnectAi, TokenRecords) {
    // The record may also come as an array, with the values in field order.
    EXPECT_EQ(platform_api::deserialize_connect_token(R"(["u","t"])").value(),
              (platform_api::ConnectToken{"u", "t"}));
    // A repeated key is an error; neither of the two addresses is picked.
    EXPECT_FALSE(platform_api::deserialize_connect_token(R"({"url":"u","url":"v","token":"t"})"));
    EXPECT_NE(platform_api::deserialize_connect_token(R"({"url":"u"})").error().find("token"),
              std::string::npos);
}

}  // namespace
}  // namespace dravo::server
