#include "apps/cli/commands/local_commands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "apps/cli/commands/local/check.h"
#include "apps/cli/commands/local/editor_files.h"
#include "apps/cli/commands/local/starters.h"
#include "apps/cli/commands/preview/serve_preview.h"
#include "apps/cli/runtime.h"
#include "dravo/dravo-server/session/local_server.h"
#include "lib/sys/files.h"
#include "tools/tovlen-test/runner.h"

namespace cli {
namespace fs = std::filesystem;

namespace {

/// How long the end of a `test` run waits for its server to stop.
constexpr std::chrono::seconds test_server_stop_limit{15};

}  // namespace

base::Result<void> run_check(const fs::path& folder, OutputWriter& out) {
    const CheckReport report = check_folder(folder);
    if (auto written = out.write(render_issues(report.errors, report.warnings)); !written) {
        return written;
    }
    if (!report.errors.empty()) return base::fail("fix the errors above and run check again");
    return out.line("Check passed.");
}

base::Result<void> run_local_command(const Init& command, CommandContext& context) {
    return write_starter(command.dir, command.starter, context.out);
}

base::Result<void> run_local_command(const Dev& command, CommandContext& context) {
    return serve_preview(command.dir, command.port, command.headless, context.out,
                         context.runtime.io());
}

base::Result<void> run_local_command(const Check& command, CommandContext& context) {
    return run_check(command.dir, context.out);
}

base::Result<void> run_local_command(const Types& command, CommandContext& context) {
    if (auto refreshed = refresh_editor_files(command.dir); !refreshed) return refreshed;
    return context.out.line("Updated types/globals.d.luau and types/blocks/");
}

base::Result<void> run_local_command(const Test& command, CommandContext& context) {
    if (auto checked = run_check(command.dir, context.out); !checked) return checked;
    const fs::path tests = command.dir / "tests";
    std::error_code error;
    fs::directory_iterator listing(tests, error);
    if (error) return base::fail(base::Error(error.message()).context("put Luau tests in tests/"));
    std::vector<fs::path> files;
    for (; listing != fs::directory_iterator(); listing.increment(error)) {
        const fs::path& path = listing->path();
        std::error_code type_error;
        if (fs::is_regular_file(path, type_error) && path.extension() == ".luau") {
            files.push_back(path);
        }
    }
    if (error) return base::fail(base::Error(error.message()));
    if (files.empty()) return base::fail("no tests found. Add a .luau file to tests/");
    std::sort(files.begin(), files.end());
    auto server =
        dravo::server::start_local_server(dravo::server::test_server_options(command.dir));
    if (!server) return base::fail(std::move(server.error()));
    // On every way out the server is stopped and its thread joined, so that nothing of it still
    // runs while the process exits. A server that has not ended within the limit (its stop
    // itself is bounded well inside it) cannot be joined: the run ends there rather than wait
    // on it, without the exit-time clean-up that its thread could still meet.
    struct StopOnExit {
        dravo::server::LocalServer& server;
        ~StopOnExit() {
            if (dravo::server::stop_local_server(server, test_server_stop_limit)) return;
            std::fprintf(stderr, "error: the test server did not stop within %lld s\n",
                         static_cast<long long>(test_server_stop_limit.count()));
            std::fflush(nullptr);
            std::_Exit(1);
        }
    } stop_on_exit{*server};
    if (!server->ready.hub_addr) return base::fail("couldn't start the test server");
    const std::string hub_url =
        "ws://" + dravo::server::address_text(*server->ready.hub_addr) + server->ready.hub_path;
    std::int32_t failures = 0;
    for (const fs::path& path : files) {
        auto source = sys::read_file(path);
        if (!source) {
            return base::fail(std::move(source.error()).context("reading " + path.string()));
        }
        const std::string name = path.filename().string();
        auto run = tovlen_test::run_test_file(*source, name, hub_url, command.dir / "runs", {});
        if (!run) return base::fail("{}: {}", name, run.error().display());
        const fs::path report = run->run_dir / "report.html";
        if (!run->failure) {
            if (auto line = context.out.line(fmt::format("PASS {}  {}", name, report.string()));
                !line) {
                return line;
            }
        } else {
            ++failures;
            std::fprintf(stderr, "FAIL %s: %s\n  %s\n", name.c_str(), run->failure->c_str(),
                         report.string().c_str());
        }
    }
    if (failures > 0) return base::fail("{} test(s) failed", failures);
    return {};
}

}  // namespace cli
