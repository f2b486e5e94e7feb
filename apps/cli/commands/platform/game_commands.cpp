// whoami, publish, versions, rollback, pull and describe: the platform commands that work with
// the signed-in account's games. Each reads the login store first and sends its requests one
// at a time; the first failure ends the command.
#include <fmt/format.h>

#include <span>

#include "apps/cli/commands/platform/listings.h"
#include "apps/cli/commands/platform/login_store.h"
#include "apps/cli/commands/platform/platform_commands_async.h"
#include "dravo/dravo-package/bundle/bundle_paths.h"
#include "dravo/dravo-package/bundle/bundle_reader.h"
#include "dravo/dravo-package/bundle/bundle_size.h"
#include "dravo/dravo-package/bundle/bundle_writer.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-package/save/save.h"
#include "dravo/dravo-platform-api/calls.h"
#include "lib/base/text.h"
#include "morva/morva-blocks/kits/package_kits.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/package/validate.h"

namespace cli {
namespace {

namespace api = dravo::platform_api;
namespace package = dravo::package;

/// The first 12 characters of a bundle id, the whole id when it is shorter.
std::string short_bundle_id(std::string_view id) {
    const std::string_view cut =
        base::is_valid_utf8(id) ? base::cut_at_char_limit(id, 12) : id.substr(0, 12);
    return base::escape_controls(cut);
}

/// One "warning: {path}: {message}" line per issue.
base::Result<void> write_warnings(OutputWriter& out, const package::Issues& warnings) {
    for (const auto& warning : warnings) {
        auto line = out.line(
            fmt::format("warning: {}: {}", base::escape_controls(warning.path), warning.message));
        if (!line) return line;
    }
    return {};
}

}  // namespace

CommandTask run_whoami(const ConfigPath& config, OutputWriter& out) {
    auto client = client_from_login_store(config);
    if (!client) co_return base::fail(std::move(client.error()));
    auto me_task = api::get_me(*client);
    auto me = co_await std::move(me_task);
    if (!me) co_return base::fail(me.error().to_error());
    co_return out.line(fmt::format("@{} ({}) on {}", base::escape_controls(me->handle),
                                   base::escape_controls(me->display_name), client->base()));
}

CommandTask run_publish(const ConfigPath& config, const Publish& command, OutputWriter& out) {
    auto client = client_from_login_store(config);
    if (!client) co_return base::fail(std::move(client.error()));
    auto loaded =
        package::load_package_folder(command.dir, morva::world::package::package_load_options());
    if (!loaded) co_return base::fail("{}: {}", command.dir.string(), loaded.error().to_string());
    if (auto told = write_warnings(out, loaded->warnings); !told) co_return told;
    // The kits' failing requirements, as `check` and the game host tell them.
    const auto requirements = morva::blocks::kit_requirement_warnings(
        loaded->package, morva::blocks::package_live_kits(loaded->package));
    if (auto told = write_warnings(out, requirements); !told) co_return told;
    auto game_task = api::get_game(*client, command.game);
    auto game = co_await std::move(game_task);
    if (!game) co_return base::fail(game.error().to_error());
    if (!*game) {
        api::GameCreate create{command.game, command.title.value_or(command.game), {}, {}, {}, {}};
        if (command.unlisted) create.visibility = "unlisted";
        auto created_task = api::create_game(*client, std::move(create));
        auto created = co_await std::move(created_task);
        if (!created) co_return base::fail(created.error().to_error());
        auto line = out.line(fmt::format("created {}{}", base::escape_controls(command.game),
                                         command.unlisted ? " (unlisted)" : ""));
        if (!line) co_return line;
    }
    const auto bytes = package::package_bundle_bytes(loaded->package);
    auto version_task = api::publish_version(
        *client, command.game, std::string(bytes.begin(), bytes.end()), command.notes);
    auto version = co_await std::move(version_task);
    if (!version) co_return base::fail(version.error().to_error());
    std::vector<std::string> lines = {
        fmt::format("published {} v{} ({})", base::escape_controls(command.game), version->number,
                    short_bundle_id(version->bundle_id))};
    if (version->status == "review") {
        lines.emplace_back("held for review: it becomes current once an admin approves it");
    }
    for (const auto& flag : version->flags) {
        lines.push_back(fmt::format("flagged: {}", base::escape_controls(flag)));
    }
    for (const auto& text : lines) {
        if (auto line = out.line(text); !line) co_return line;
    }
    co_return base::Result<void>();
}

CommandTask run_versions(const ConfigPath& config, const Versions& command, OutputWriter& out) {
    auto client = client_from_login_store(config);
    if (!client) co_return base::fail(std::move(client.error()));
    auto game_task = api::get_game(*client, command.slug);
    auto game = co_await std::move(game_task);
    if (!game) co_return base::fail(game.error().to_error());
    const std::optional<std::uint32_t> current = *game ? (*game)->current_version : std::nullopt;
    auto list_task = api::list_versions(*client, command.slug);
    auto versions = co_await std::move(list_task);
    if (!versions) co_return base::fail(versions.error().to_error());
    for (const auto& version : *versions) {
        const char* marker = current == version.number ? "*" : " ";
        auto line =
            out.line(fmt::format("{} v{:<4} {:>8} B  {}", marker, version.number, version.size,
                                 base::escape_controls(api::platform_time_text(version.created))));
        if (!line) co_return line;
    }
    co_return base::Result<void>();
}

CommandTask run_rollback(const ConfigPath& config, const Rollback& command, OutputWriter& out) {
    auto client = client_from_login_store(config);
    if (!client) co_return base::fail(std::move(client.error()));
    auto game_task = api::set_current_version(*client, command.slug, command.number);
    auto game = co_await std::move(game_task);
    if (!game) co_return base::fail(game.error().to_error());
    co_return out.line(
        fmt::format("{} is now at v{}", base::escape_controls(command.slug), command.number));
}

CommandTask run_pull(const ConfigPath& config, const Pull& command, OutputWriter& out) {
    auto client = client_from_login_store(config);
    if (!client) co_return base::fail(std::move(client.error()));
    const std::string slug = base::escape_controls(command.slug);
    auto game_task = api::get_game(*client, command.slug);
    auto game = co_await std::move(game_task);
    if (!game) co_return base::fail(game.error().to_error());
    if (!*game) co_return base::fail("no game {}", slug);
    const auto current = (*game)->current_version;
    if (!current) co_return base::fail("{} has no version yet", slug);
    auto list_task = api::list_versions(*client, command.slug);
    auto versions = co_await std::move(list_task);
    if (!versions) co_return base::fail(versions.error().to_error());
    const api::Version* chosen = nullptr;
    for (const auto& version : *versions) {
        if (version.number == *current) {
            chosen = &version;
            break;
        }
    }
    if (!chosen) co_return base::fail("{} v{} is missing", slug, *current);
    auto bundle_task = api::download_bundle(*client, chosen->bundle_id, package::max_bundle_bytes);
    auto bundle = co_await std::move(bundle_task);
    if (!bundle) co_return base::fail(bundle.error().to_error());
    const auto bytes =
        std::span(reinterpret_cast<const std::uint8_t*>(bundle->data()), bundle->size());
    auto pulled = package::read_bundle(bytes, morva::world::package::bundle_read_options());
    if (!pulled) co_return base::fail("the bundle: {}", pulled.error().to_string());
    // The bundle came from the network: every name must stay inside the folder before any
    // file is written.
    if (auto unsafe = package::find_unsafe_bundle_path(*pulled)) {
        co_return base::fail("the bundle: {}", base::escape_controls(unsafe->to_string()));
    }
    // Numbers the folder's JSON files cannot hold (NaN, infinities) are written as null: say so.
    if (auto told = write_warnings(out, package::folder_text_losses(*pulled)); !told) {
        co_return told;
    }
    auto written = package::write_package_folder(command.dir, *pulled);
    if (!written) co_return base::fail(base::Error(written.error().to_string()));
    co_return out.line(fmt::format("pulled {} v{} into {}", slug, *current, command.dir.string()));
}

CommandTask run_describe(const ConfigPath& config, const Describe& command, OutputWriter& out) {
    auto client = client_from_login_store(config);
    if (!client) co_return base::fail(std::move(client.error()));
    auto entries = read_listings(command.file);
    if (!entries) co_return base::fail(std::move(entries.error()));
    for (const auto& entry : *entries) {
        auto update_task = api::update_game(*client, entry.slug, entry.update);
        auto updated = co_await std::move(update_task);
        if (!updated) co_return base::fail(updated.error().to_error());
        auto line = out.line(fmt::format("described {}", base::escape_controls(entry.slug)));
        if (!line) co_return line;
    }
    co_return base::Result<void>();
}

}  // namespace cli
