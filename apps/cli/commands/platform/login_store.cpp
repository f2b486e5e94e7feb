#include "apps/cli/commands/platform/login_store.h"

#include <fmt/format.h>

#include <system_error>

#include "apps/cli/commands/platform/toml_reader.h"
#include "dravo/dravo-package/respelt_path.h"
#include "lib/base/text.h"
#include "lib/sys/files.h"
#include "lib/sys/paths.h"
#include "lib/toml_edit/format.h"

namespace cli {
namespace fs = std::filesystem;
namespace {

constexpr unsigned k_owner_only = 0600;

base::Result<std::string> required_string(std::string_view text, const toml::table& root,
                                          std::string_view key) {
    const toml::node* node = root.get(key);
    if (node == nullptr) {
        return base::fail(
            base::Error(toml_error_text(text, 1, 1, 1, fmt::format("missing field `{}`", key))));
    }
    if (const auto* value = node->as_string()) return value->get();
    return base::fail(
        base::Error(toml_node_error(text, *node, invalid_type_message(*node, "a string"))));
}

base::Result<LoginStore> decode_login_store(std::string_view text) {
    auto root = parse_toml_document(text);
    if (!root) return std::unexpected(root.error());
    auto platform = required_string(text, *root, "platform");
    if (!platform) return std::unexpected(platform.error());
    auto token = required_string(text, *root, "token");
    if (!token) return std::unexpected(token.error());
    return LoginStore{std::move(*platform), std::move(*token)};
}

}  // namespace

base::Result<fs::path> login_store_path(const std::optional<fs::path>& config) {
    if (config) return *config;
    auto app_data = sys::app_data_dir();
    if (!app_data) return base::fail("no config directory on this system");
    return dravo::package::resolve_respelt_path(*app_data / "tovlen") / "cli.toml";
}

base::Result<LoginStore> load_login_store(const std::optional<fs::path>& config) {
    auto path = login_store_path(config);
    if (!path) return std::unexpected(path.error());
    auto text = sys::read_file(*path);
    if (!text || !base::is_valid_utf8(*text)) {
        return base::fail("not signed in; run `tovlen-cli login` first");
    }
    return base::with_context(decode_login_store(*text), "reading {}", path->string());
}

base::Result<fs::path> save_login_store(const std::optional<fs::path>& config,
                                        const LoginStore& store) {
    auto path = login_store_path(config);
    if (!path) return std::unexpected(path.error());
    if (path->has_parent_path()) {
        std::error_code error;
        fs::create_directories(path->parent_path(), error);
        if (error) return base::fail(base::Error(error.message()));
    }
    // The token is a secret: the file is replaced whole and readable by its owner only.
    auto written = sys::write_file_atomic(*path, login_store_text(store), k_owner_only);
    if (!written) {
        // Only the system's own text follows the path; the temporary file's name means nothing
        // to the user.
        const base::Error& error = written.error();
        base::Error system(error.causes().empty() ? error.message() : error.causes().back());
        return base::fail(std::move(system).context(fmt::format("writing {}", path->string())));
    }
    return *path;
}

base::Result<dravo::platform_api::PlatformClient> client_from_login_store(
    const std::optional<fs::path>& config) {
    auto store = load_login_store(config);
    if (!store) return std::unexpected(store.error());
    return dravo::platform_api::new_platform_client(store->platform, std::move(store->token));
}

std::string login_store_text(const LoginStore& store) {
    return fmt::format("platform = {}\ntoken = {}\n", toml_edit::basic_string(store.platform),
                       toml_edit::basic_string(store.token));
}

}  // namespace cli
