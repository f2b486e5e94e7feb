#include "apps/cli/output.h"

#include <unistd.h>

#include "lib/sys/files.h"

namespace cli {

base::Result<void> OutputWriter::line(std::string_view text) {
    std::string with_end(text);
    with_end += '\n';
    return write(with_end);
}

base::Result<void> StdoutWriter::write(std::string_view text) {
    return with_context(sys::write_all(STDOUT_FILENO, text), "writing to standard output");
}

base::Result<void> StringWriter::write(std::string_view text) {
    text_ += text;
    return {};
}

}  // namespace cli
