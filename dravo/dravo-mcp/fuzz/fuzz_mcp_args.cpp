// Any JSON as the arguments of every record: a record or a non-empty reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dravo/dravo-mcp/tools/args.h"

namespace args = dravo::mcp_tools::args;

// Feeds one parsed JSON value to decode_args for each argument record in turn, and aborts when a
// refusal carries no text, so that the fuzzer sees a silent refusal as a crash.
template <class Record>
void decode(const mcp::Json& value) {
    auto decoded = args::decode_args<Record>(value);
    if (!decoded && decoded.error().empty()) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // With exceptions off, text that is no JSON gives a discarded value, which is skipped as it
    // never reaches a record.
    const mcp::Json value = mcp::Json::parse(text, nullptr, false);
    if (value.is_discarded()) return 0;
    decode<args::SceneArgs>(value);
    decode<args::IdArgs>(value);
    decode<args::ScriptArgs>(value);
    decode<args::EditArgs>(value);
    decode<args::ImageArgs>(value);
    decode<args::ConsoleArgs>(value);
    decode<args::PlaytestArgs>(value);
    decode<args::EditMapArgs>(value);
    decode<args::LayoutArgs>(value);
    return 0;
}
