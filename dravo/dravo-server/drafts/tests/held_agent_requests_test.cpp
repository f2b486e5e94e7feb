// Agent requests that refer to an uploaded image wait for the draft's image fetch.

#include <gtest/gtest.h>

#include "dravo/dravo-server/drafts/images.h"
#include "dravo/dravo-server/mcp_thread/agent_chat.h"
#include "dravo/dravo-server/tests/hosted_fixture.h"

namespace dravo::server {
namespace {

using testing::HostedRoom;
using testing::studio_answers;
namespace answer = net::studio_answer;

const std::string list_path = "/api/studio/drafts/g/images";
const std::string with_image =
    R"({"say":{"text":"use this","about":[{"kind":"image","path":"images/a.png","width":2,"height":2}]}})";
const std::string without_image = R"({"say":{"text":"make it red","about":[]}})";

// The agent texts an editor was sent since the last call.
std::vector<std::string> agent_texts(testing::TestClient& editor) {
    std::vector<std::string> out;
    for (const auto& a : studio_answers(editor.take())) {
        if (const auto* agent = std::get_if<answer::Agent>(&a)) out.push_back(agent->msg);
    }
    return out;
}

TEST(HeldAgentRequests, AnImageRequestWaitsForTheFetchAndIsHandedOnInOrder) {
    HostedRoom hosted;
    hosted.platform.script("GET", list_path, {.status = 200, .body = "[]"});
    hosted.platform.script("GET", list_path, {.status = 503, .body = R"({"message":"busy"})"});
    // Only a chat message that refers to an image is held; this room has no agent, so a request
    // handed on is answered with the refusal.
    EXPECT_FALSE(hold_agent_request(hosted.room, hosted.bob.reg.conn, without_image));
    EXPECT_FALSE(hold_agent_request(hosted.room, hosted.bob.reg.conn, "not json"));
    EXPECT_TRUE(hold_agent_request(hosted.room, hosted.alice.reg.conn, with_image));
    EXPECT_TRUE(hold_agent_request(hosted.room, hosted.bob.reg.conn, with_image));
    EXPECT_TRUE(hosted.room.images.fetch);
    // A further refresh asked while the fetch runs keeps them held past the first answer.
    refresh_draft_images(hosted.room);
    ASSERT_TRUE(hosted.pump([&] { return !hosted.room.images.fetch_again; }));
    EXPECT_EQ(hosted.room.images.held_agent_requests.size(), 2u);
    EXPECT_TRUE(agent_texts(hosted.alice).empty());
    // The second fetch fails: the requests are handed on all the same.
    ASSERT_TRUE(hosted.pump([&] { return !hosted.room.images.fetch; }));
    EXPECT_TRUE(hosted.room.images.held_agent_requests.empty());
    for (testing::TestClient* editor : {&hosted.alice, &hosted.bob}) {
        const auto texts = agent_texts(*editor);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find("this server has no AI agent"), std::string::npos) << texts[0];
    }
}

TEST(HeldAgentRequests, NothingIsHeldWithoutAHostedStudioLink) {
    HostedRoom hosted("tiny", false);
    EXPECT_FALSE(hold_agent_request(hosted.room, hosted.alice.reg.conn, with_image));
    EXPECT_TRUE(hosted.room.images.held_agent_requests.empty());
}

}  // namespace
}  // namespace dravo::server
