// The agent request's JSON text for every variant.

#include "dravo/dravo-agent/agent_request.h"

#include <gtest/gtest.h>

namespace dravo::agent {
namespace {

// Each Request alternative goes through agent_request_json and is compared as a whole string, so
// key order and the lack of spaces are checked too.
TEST(AgentRequestJson, EveryVariantHasItsWireForm) {
    struct Case {
        Request request;
        const char* want;
    };
    // Approve without edits still writes its key, as null, and Say without references writes an
    // empty array. Cancel has no fields, so it is a bare string and not an object. Quotes are
    // escaped while é stays as it is.
    const Case cases[] = {
        {request::Say{"hi \"you\"", {}}, R"({"say":{"text":"hi \"you\"","about":[]}})"},
        {request::Say{"x",
                      {about::Entity{"7", "door"}, about::Error{"boom"},
                       about::Image{"images/a.png", 64, 32}}},
         R"({"say":{"text":"x","about":[{"kind":"entity","id":"7","name":"door"},)"
         R"({"kind":"error","text":"boom"},)"
         R"({"kind":"image","path":"images/a.png","width":64,"height":32}]}})"},
        {request::NewGame{"é obby"}, R"({"new_game":{"text":"é obby"}})"},
        {request::Approve{std::nullopt}, R"({"approve":{"edits":null}})"},
        {request::Approve{"faster"}, R"({"approve":{"edits":"faster"}})"},
        {request::Cancel{}, R"("cancel")"},
    };
    for (const Case& c : cases) EXPECT_EQ(agent_request_json(c.request), c.want);
}

}  // namespace
}  // namespace dravo::agent
