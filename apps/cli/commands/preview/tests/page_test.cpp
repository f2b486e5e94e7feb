/*
 * Checks the preview's text and path functions without a server: the script's injection into the
 * page, the cleaning of diagnostics and the choice of content types. Each table lists accepted
 * inputs beside near misses, and a failing diagnostic or path case prints its input.
 */
#include "apps/cli/commands/preview/page.h"

#include <gtest/gtest.h>

#include "apps/cli/commands/preview/diagnostic.h"
#include "apps/cli/commands/preview/web_files.h"

namespace cli {
namespace {

TEST(PreviewPage, TheScriptGoesBeforeTheFirstHeadEndOnly) {
    struct Case {
        const char* page;
        const char* injected;
    };
    // The first page has two "</head>" and only the first gets the script. The others cover a page
    // without one, a page that is nothing else, and an empty page.
    const Case cases[] = {
        {"<html><head><title>t</title></head><body></head></body>",
         "<html><head><title>t</title><script>S</script></head><body></head></body>"},
        {"<html><body>no head end</body></html>", "<html><body>no head end</body></html>"},
        {"</head>", "<script>S</script></head>"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(inject_client_script(c.page, "S"), c.injected);
}

TEST(PreviewPage, TheClientScriptCarriesTheGameAddressEverywhere) {
    const std::string script = client_script("ws://127.0.0.1:4242");
    EXPECT_EQ(script.find("$WS"), std::string::npos);
    EXPECT_NE(script.find("url.searchParams.set(\"ws\", \"ws://127.0.0.1:4242\")"),
              std::string::npos);
    EXPECT_NE(script.find("\"X-Tovlen-Preview\": \"1\""), std::string::npos);
    EXPECT_NE(script.find("\"tovlen: script error: \""), std::string::npos);
    // An inline script ends at the first "</script" the browser meets, even inside a string, so
    // the script's own text must not hold one.
    EXPECT_EQ(script.find("</script"), std::string::npos);
}

TEST(PreviewDiagnostic, DropsEveryControlCharacterButTheLineFeed) {
    struct Case {
        std::string text;
        std::string printed;
    };
    // Only the control character goes, not the sequence it starts: "\x1b[31m" leaves "[31m".
    // U+0085, U+009B and U+009F are two-byte control characters and are dropped, while U+00A0, the
    // first code point after that range, stays.
    const Case cases[] = {
        {"a\tb\r\nc", "ab\nc"},
        {"red \x1b[31mtext\x1b[0m", "red [31mtext[0m"},
        {"c1 \xc2\x85|\xc2\x9b|\xc2\x9f|\xc2\xa0 kept", "c1 |||\xc2\xa0 kept"},
        {std::string("nul\0here\x7f", 9), "nulhere"},
        {"\xe2\x80\xa8 and \xf0\x9f\x98\x80 stay", "\xe2\x80\xa8 and \xf0\x9f\x98\x80 stay"},
        {"\n\n", "\n\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(clean_diagnostic(c.text), c.printed) << c.text;
}

TEST(WebFiles, ServesOnlyPlainPathsWithAKnownExtension) {
    struct Case {
        const char* path;
        const char* type;  // nullptr: refused
    };
    // Extensions are compared with case, so "app.JS" is refused, and "stock3d/" counts only at the
    // start of the path, so "x/stock3d/a.png" is refused too.
    const Case cases[] = {
        {"app.js", "text/javascript"},
        {"a/b/c.js", "text/javascript"},
        {"client.wasm", "application/wasm"},
        {"pkg/client.min.wasm", "application/wasm"},
        {"stock3d/models/a.p3m", "application/octet-stream"},
        {"stock3d/t.png", "application/octet-stream"},
        {"stock3d/c.toml", "application/octet-stream"},
        {"models/a.p3m", nullptr},
        {"a.png", nullptr},
        {"x/stock3d/a.png", nullptr},
        {"index.html", nullptr},
        {"secret.txt", nullptr},
        {".js", nullptr},
        {"dir/.js", nullptr},
        {"app", nullptr},
        {"app.JS", nullptr},
        {"", nullptr},
        {"../outside.js", nullptr},
        {"a/../../outside.js", nullptr},
        {"a/./b.js", nullptr},
        {"./b.js", nullptr},
        {"/etc/x.js", nullptr},
        {"C:/x.js", nullptr},
        {"c:x.js", nullptr},
        {"a\\..\\b.js", nullptr},
        {"stock3d/..\\x.png", nullptr},
        {"stock3d/../secret.toml", nullptr},
    };
    for (const auto& c : cases) {
        const auto type = web_file_type(c.path);
        if (c.type) {
            // This has to be an ASSERT, since the next line reads the optional's value.
            ASSERT_TRUE(type) << c.path;
            EXPECT_EQ(*type, c.type) << c.path;
        } else {
            EXPECT_FALSE(type) << c.path << " gave " << type.value_or("");
        }
    }
    // A NUL byte would cut the path short when the file is opened.
    EXPECT_FALSE(web_file_type(std::string_view("secret.toml\0.js", 15)));
}

}  // namespace
}  // namespace cli
