// Feeds arbitrary bytes to every strict record reader: each must give a record or a failure
// text, never a crash, a hang or unbounded memory.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dravo/dravo-platform-api/hosted/client_credits.h"
#include "dravo/dravo-platform-api/hosted/client_studio.h"
#include "dravo/dravo-platform-api/records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dravo::platform_api;
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    (void)deserialize_game(json);
    (void)deserialize_me(json);
    (void)deserialize_version(json);
    (void)deserialize_version_list(json);
    (void)deserialize_device_start(json);
    (void)deserialize_device_poll_answer(json);
    (void)deserialize_ai_proxy(json);
    (void)deserialize_ai_run_grant(json);
    (void)deserialize_connect_token(json);
    return 0;
}
