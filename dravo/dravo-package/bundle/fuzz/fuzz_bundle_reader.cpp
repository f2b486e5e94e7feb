// Feeds arbitrary bytes to the bundle reader; a package that reads must write back to bytes
// that read again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "dravo/dravo-package/bundle/bundle_reader.h"
#include "dravo/dravo-package/bundle/bundle_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dravo::package;
    auto package = read_bundle(std::span(data, size));
    if (!package) return 0;
    const auto again = write_bundle(*package);
    if (!read_bundle(again)) std::abort();
    return 0;
}
