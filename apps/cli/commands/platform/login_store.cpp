#include "apps/cli/commands/platform/login_store.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "apps/cli/commands/platform/toml_reader.h"
#include "dravo/dravo-package/loader/respelt_path.h"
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

/// Writes `text` into the file at `path` itself, through a symbolic link to its target and
/// into the one file that every hard link names, so that dotfile managers keep working. A new
/// file is readable by its owner only, and an existing one loses any access by others: it
/// holds the token. A pipe, device or socket is refused before anything is written.
base::Result<void> write_in_place(const fs::path& path, std::string_view text) {
    // Non-blocking: opening a pipe for writing would otherwise wait for a reader.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, k_owner_only);
    if (fd < 0) {
        if (errno == ENXIO) return base::fail("not a regular file");
        return base::fail(base::Error(std::strerror(errno)));
    }
    const auto system_error = [fd] {
        const int error = errno;
        ::close(fd);
        return base::fail(base::Error(std::strerror(error)));
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) return system_error();
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return base::fail("not a regular file");
    }
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, info.st_mode & 0700) != 0) return system_error();
    if (::ftruncate(fd, 0) != 0) return system_error();
    if (auto written = sys::write_all(fd, text); !written) {
        ::close(fd);
        return base::fail(std::move(written.error()));
    }
    if (::fsync(fd) != 0) return system_error();
    if (::close(fd) != 0) return base::fail(base::Error(std::strerror(errno)));
    return {};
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
    auto written = write_in_place(*path, login_store_text(store));
    if (!written) {
        return base::fail(
            std::move(written.error()).context(fmt::format("writing {}", path->string())));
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
