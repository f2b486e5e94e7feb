#pragma once
// The run report: one self-contained HTML page with the pass or fail banner, every event of
// the run with its screenshot thumbnail, and the script.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tovlen-test/test_run.h"

namespace tovlen_test {

/// Replaces & < > " ' with their entities.
std::string html_escape(std::string_view text);

/// The page of one run; `failure` none means it passed.
std::string write_report_html(std::string_view file_name, std::string_view source,
                              const std::vector<TestEvent>& events,
                              const std::optional<std::string>& failure);

}  // namespace tovlen_test
