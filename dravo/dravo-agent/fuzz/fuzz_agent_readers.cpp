// Feeds arbitrary bytes to every reader of the agent's outside input: the editor's request,
// an output line of the agent program, the agent's plan and the configuration file's text.
// Each must give a value or a failure text, never a crash, a hang or unbounded memory.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "dravo/dravo-agent/config/agent_config.h"
#include "dravo/dravo-agent/run/stream.h"
#include "dravo/dravo-agent/wire/request_reader.h"
#include "lib/base/text.h"
#include "morva/morva-agent/prompts.h"
#include "morva/morva-agent/topic_gate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)dravo::agent::parse_agent_request(text);
    (void)dravo::agent::parse_stream_line(text);
    const std::vector<morva::agent::TemplateChoice> templates = {{"obby", "a"}, {"rpg-2d", "b"}};
    (void)morva::agent::parse_plan(text, templates);
    (void)morva::agent::is_off_topic(text, false);
    // The configuration reader takes checked UTF-8, as the file read gives it; the token file
    // it may name lies in a folder that does not exist.
    if (base::is_valid_utf8(text)) {
        (void)dravo::agent::agent_config_from_text(text, "/nonexistent/agent.toml");
    }
    return 0;
}
