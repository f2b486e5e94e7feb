#pragma once
// The output writer: where a command's normal result lines go. The entry hands the process's
// standard output to every command; tests hand a string buffer. A failed write fails the command.

#include <string>
#include <string_view>

#include "lib/base/error.h"

namespace cli {

/// A sink for a command's result lines.
class OutputWriter {
public:
    virtual ~OutputWriter() = default;
    /// Writes `text` as it stands.
    virtual base::Result<void> write(std::string_view text) = 0;
    /// Writes `text` and a line end.
    base::Result<void> line(std::string_view text);
};

/// The process's standard output, flushed after every write.
class StdoutWriter final : public OutputWriter {
public:
    base::Result<void> write(std::string_view text) override;
};

/// Collects everything written, for tests.
class StringWriter final : public OutputWriter {
public:
    base::Result<void> write(std::string_view text) override;
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace cli
