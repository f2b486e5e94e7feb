// Any bytes as a chat line: the moderator and report command parsers answer a command, a
// usage text or nothing, never a crash; a line not starting with "/" after white space is no
// command.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "morva/morva-moderation/chat_command.h"
#include "morva/morva-moderation/report_command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    (void)morva::moderation::parse_chat_command(line);
    (void)morva::moderation::parse_report_command(line);
    return 0;
}
