// The login store: where it lives, its round trip, its failure texts and its permissions.
#include "apps/cli/commands/platform/login_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "dravo/dravo-platform-api/request.h"
#include "lib/sys/files.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

class LoginStoreFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("login-store-test-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string load_error(const std::string& text) {
        const fs::path path = dir_ / "cli.toml";
        std::ofstream(path, std::ios::binary) << text;
        auto store = load_login_store(path);
        EXPECT_FALSE(store) << text;
        return store ? "" : store.error().to_string();
    }

    fs::path dir_;
};

TEST_F(LoginStoreFile, SaveThenLoadRoundTripsIntoAMissingFolder) {
    const fs::path path = dir_ / "new" / "deeper" / "cli.toml";
    const LoginStore store{"http://127.0.0.1:9/", "tok\"en\\with\nodd bytes"};
    auto saved = save_login_store(path, store);
    ASSERT_TRUE(saved) << saved.error().to_string();
    EXPECT_EQ(*saved, path);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto loaded = load_login_store(path);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(loaded->platform, store.platform);
    EXPECT_EQ(loaded->token, store.token);

    ASSERT_TRUE(save_login_store(path, LoginStore{"https://b.example", "second"}));
    EXPECT_EQ(*sys::read_file(path), "platform = \"https://b.example\"\ntoken = \"second\"\n");
    EXPECT_FALSE(fs::exists(sys::temp_path_for(path)));
}

// The store is written into the file itself: a symbolic link stays a link and its target gets
// the new login, a hard link's other name shows it too, and an existing file loses any access
// by others. Pipes and devices are refused without blocking.
TEST_F(LoginStoreFile, SaveWritesThroughLinksAndRefusesSpecialFiles) {
    const LoginStore store{"https://p.example", "new-token"};
    const std::string text = login_store_text(store);

    const fs::path target = dir_ / "dotfiles" / "cli.toml";
    fs::create_directories(target.parent_path());
    std::ofstream(target) << "platform = \"old\"\ntoken = \"old\"\n";
    ::chmod(target.c_str(), 0644);
    const fs::path linked = dir_ / "linked.toml";
    fs::create_symlink(target, linked);
    ASSERT_TRUE(save_login_store(linked, store));
    EXPECT_TRUE(fs::is_symlink(linked));
    EXPECT_EQ(*sys::read_file(target), text);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const fs::path other_name = dir_ / "other.toml";
    fs::create_hard_link(target, other_name);
    ASSERT_TRUE(save_login_store(target, LoginStore{"https://q.example", "third"}));
    EXPECT_EQ(*sys::read_file(other_name), *sys::read_file(target));
    EXPECT_NE(sys::read_file(other_name)->find("third"), std::string::npos);

    // A link to a file that does not exist yet creates the target, for its owner only.
    const fs::path dangling = dir_ / "dangling.toml";
    fs::create_symlink(dir_ / "dotfiles" / "fresh.toml", dangling);
    ASSERT_TRUE(save_login_store(dangling, store));
    ASSERT_EQ(::stat((dir_ / "dotfiles" / "fresh.toml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(fs::is_symlink(dangling));

    const fs::path pipe = dir_ / "pipe.toml";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path device_link = dir_ / "device.toml";
    fs::create_symlink("/dev/null", device_link);
    for (const fs::path& special : {pipe, device_link, fs::path("/dev/null")}) {
        auto saved = save_login_store(special, store);
        ASSERT_FALSE(saved) << special;
        EXPECT_EQ(saved.error().to_string(),
                  "writing " + special.string() + ": not a regular file");
    }
}

TEST_F(LoginStoreFile, ClientDropsTrailingSlashesAndCarriesTheToken) {
    for (const char* address : {"https://p.example", "https://p.example/", "https://p.example//"}) {
        const fs::path path = dir_ / "cli.toml";
        ASSERT_TRUE(save_login_store(path, LoginStore{address, "secret"}));
        auto client = client_from_login_store(path);
        ASSERT_TRUE(client);
        const auto request = dravo::platform_api::build_request(
            *client, dravo::platform_api::Method::Get, "/api/me");
        EXPECT_EQ(request.url(), "https://p.example/api/me");
        EXPECT_EQ(request.http_request().bearer, "secret");
    }
}

TEST_F(LoginStoreFile, FailureTexts) {
    const std::string reading =
        "reading " + (dir_ / "cli.toml").string() + ": TOML parse error at line ";
    struct Case {
        std::string text;
        std::string last_line;
    };
    const Case cases[] = {
        {"platform = \"p\"\n", "missing field `token`"},
        {"token = \"t\"\n", "missing field `platform`"},
        {"platform = 5\ntoken = \"t\"\n", "invalid type: integer `5`, expected a string"},
    };
    for (const Case& c : cases) {
        const std::string error = load_error(c.text);
        EXPECT_EQ(error.rfind(reading, 0), 0u) << error;
        EXPECT_TRUE(error.ends_with("\n" + c.last_line)) << error;
    }
    EXPECT_EQ(load_error("platform = \"p\"\nplatform = \"q\"\ntoken = \"t\"\n").rfind(reading, 0),
              0u);
    EXPECT_EQ(load_error("platform = \n").rfind(reading, 0), 0u);
    std::string deep = "x";
    for (int i = 0; i < 100000; ++i) deep += ".y";
    EXPECT_TRUE(
        load_error("[" + deep + "]\n").ends_with("\nkeys and values nest more than 512 levels"));

    for (const fs::path& missing : {dir_ / "none.toml", dir_ / "no-folder" / "cli.toml"}) {
        auto store = load_login_store(missing);
        ASSERT_FALSE(store);
        EXPECT_EQ(store.error().to_string(), "not signed in; run `tovlen-cli login` first");
    }
    EXPECT_EQ(load_error("platform = \"p\"\ntoken = \"\xff\"\n"),
              "not signed in; run `tovlen-cli login` first");
}

TEST_F(LoginStoreFile, ExtraKeysAreIgnored) {
    const fs::path path = dir_ / "cli.toml";
    std::ofstream(path) << "theme = \"dark\"\nplatform = \"p\"\ntoken = \"t\"\n";
    auto store = load_login_store(path);
    ASSERT_TRUE(store) << store.error().to_string();
    EXPECT_EQ(store->platform, "p");
}

TEST_F(LoginStoreFile, DefaultLocationUsesTheRespeltFolderWhenOnlyItExists) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved_env = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    auto fresh = login_store_path(std::nullopt);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(*fresh, dir_ / "tovlen" / "cli.toml");
    fs::create_directories(dir_ / "tovvlen");
    EXPECT_EQ(*login_store_path(std::nullopt), dir_ / "tovvlen" / "cli.toml");
    ASSERT_TRUE(save_login_store(std::nullopt, LoginStore{"p", "t"}));
    EXPECT_TRUE(fs::exists(dir_ / "tovvlen" / "cli.toml"));
    EXPECT_FALSE(fs::exists(dir_ / "tovlen"));
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved_env.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace cli
