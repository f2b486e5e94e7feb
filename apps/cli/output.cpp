#include "apps/cli/output.h"

#include <unistd.h>

#include <cerrno>

namespace cli {

base::Result<void> OutputWriter::line(std::string_view text) {
    std::string with_end(text);
    with_end += '\n';
    return write(with_end);
}

base::Result<void> StdoutWriter::write(std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return base::fail(base::Error::from_errno("writing to standard output", errno));
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

base::Result<void> StringWriter::write(std::string_view text) {
    text_ += text;
    return {};
}

}  // namespace cli
