// Feeds arbitrary bytes to the error-answer decoding: the first line is the content type, the
// rest the body. Every input must give an ApiError whose text is valid UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dravo/dravo-platform-api/api_error.h"
#include "lib/base/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dravo::platform_api;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t line_end = input.find('\n');
    const std::string_view content_type = input.substr(0, line_end);
    const std::string_view body =
        line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);
    const ApiError error = api_error_from_answer(500, content_type, body);
    if (!base::is_valid_utf8(error.to_string())) std::abort();
    return 0;
}
