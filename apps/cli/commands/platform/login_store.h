#pragma once
// The login store `cli.toml`: the platform address the user signed in to and the session token
// it issued. `login` writes it; every other platform command reads it again each time.

#include <filesystem>
#include <optional>
#include <string>

#include "dravo/dravo-platform-api/platform_client.h"
#include "lib/base/error.h"

namespace cli {

/// What the login store holds. The token is a secret: never print or log it.
struct LoginStore {
    std::string platform;  ///< the platform's base address, without trailing "/"
    std::string token;     ///< the session token
};

/// `config` when given, else `<app data>/tovlen/cli.toml` (or the respelt folder when only that
/// exists); fails with "no config directory on this system" when there is no app-data folder.
base::Result<std::filesystem::path> login_store_path(
    const std::optional<std::filesystem::path>& config);

/// Reads the store; "not signed in; run `tovlen-cli login` first" when the file can't be read.
base::Result<LoginStore> load_login_store(const std::optional<std::filesystem::path>& config);

/// Writes the store into its file in place (through links; a new file readable by its owner
/// only; pipes and devices refused); returns the file's path.
base::Result<std::filesystem::path> save_login_store(
    const std::optional<std::filesystem::path>& config, const LoginStore& store);

/// The platform client for the stored address and token.
base::Result<dravo::platform_api::PlatformClient> client_from_login_store(
    const std::optional<std::filesystem::path>& config);

/// The store's TOML text: the `platform` line, then the `token` line.
std::string login_store_text(const LoginStore& store);

}  // namespace cli
