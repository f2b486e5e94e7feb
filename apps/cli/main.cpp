// The tovlen-cli process: builds the runtime, parses the command line, runs one command and
// reports a failure as "error: " and the whole chain of causes, with exit status 1.

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "apps/cli/commands/commands.h"
#include "apps/cli/grammar.h"
#include "apps/cli/output.h"
#include "apps/cli/runtime.h"

int main(int argc, char** argv) {
    auto runtime = cli::Runtime::build();
    if (!runtime) {
        std::fprintf(stderr, "Failed building the Runtime: %s\n", runtime.error().to_string().c_str());
        return 1;
    }
    const std::vector<std::string> args(argv, argv + argc);
    return (*runtime)->block_on([&]() -> int {
        auto parsed = cli::parse_command_line(args);
        if (auto* exit = std::get_if<cli::ParseExit>(&parsed)) {
            std::fputs(exit->text.c_str(), exit->to_stdout ? stdout : stderr);
            std::fflush(stdout);
            return exit->status;
        }
        cli::StdoutWriter out;
        cli::CommandContext context{out, **runtime};
        auto result = cli::run_commands(std::get<cli::Cli>(std::move(parsed)), context);
        if (!result) {
            const std::string report = "error: " + result.error().to_string() + "\n";
            std::fputs(report.c_str(), stderr);
            return 1;
        }
        return 0;
    });
}
