#pragma once
// The script check of a saved game folder, as the engine loads it: the files load, the client
// scripts compile in a plain Luau state, and a game host of its own (scene, blocks, server
// scripts started) builds from the package. One line per finding; warnings begin "warning:".

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace luau {
class HeapLane;
}

namespace dravo::mcp_tools {

/// The findings of `folder`: load warnings, client compile failures, then the build's lines.
/// Blocks while it loads, compiles and starts the scripts, whose states take their memory in
/// `heap_lane` (`luau::StateOptions::heap_lane`, a lane the calling thread owns; none: the
/// system places them).
std::vector<std::string> check_package_scripts(const std::filesystem::path& folder,
                                               const luau::HeapLane* heap_lane);

/// The heap lane of the tools' checks and playtests.
inline constexpr int k_tools_lane = 1;

/// Runs `work` with the tools' heap lane, taken by the calling thread for the time it runs and
/// given back after: the tools run one at a time (the tool lock), each on whichever thread of
/// the blocking pool is free, and each opens its states in the lane from its first window.
/// Where another thread holds the lane, `work` gets none and a warning says so.
void in_tools_lane(const std::function<void(const luau::HeapLane*)>& work);

/// True when the line's first eight bytes are "warning:".
bool is_warning_line(std::string_view line);

}  // namespace dravo::mcp_tools
