// Any text that parses must render back byte for byte. Mutations of tricky documents probe the
// places where the parser hands text to one piece or another.

#include <gtest/gtest.h>

#include <random>

#include "lib/toml_edit/document.h"
#include "lib/toml_edit/validate.h"

namespace toml_edit {
namespace {

TEST(TomlEditRoundTrip, MutatedDocumentsThatParseRenderUnchanged) {
    const std::string_view seeds[] = {
        "# c\na = 1 # x\n\n[t]\nb.c = [1, # y\n 2,]\n[[u]]\nd = {e = 'f', g.h = 1.5}\n",
        "s = \"\"\"\nx\\\n  y\"\"\"\r\nt = '''z'''\r\n[a . \"b\"]\r\nk = 1979-05-27T07:32:00Z\r\n",
        "x = [ [ 1 ], { a = 2 } ]   \n  [ tab ]  # h\n\tkey = -inf\n",
    };
    const std::string_view alphabet = " \t\n\r#[]{}.,=\"'abc123-_+:";
    std::mt19937 random(12345);
    int parsed = 0;
    for (const std::string_view seed : seeds) {
        ASSERT_TRUE(parse_document(seed).has_value()) << seed;
        for (int round = 0; round < 1500; ++round) {
            std::string text(seed);
            const int edits = 1 + static_cast<int>(random() % 3);
            for (int e = 0; e < edits && !text.empty(); ++e) {
                const std::size_t at = random() % text.size();
                switch (random() % 3) {
                    case 0:
                        text.erase(at, 1);
                        break;
                    case 1:
                        text.insert(at, 1, alphabet[random() % alphabet.size()]);
                        break;
                    default:
                        text[at] = alphabet[random() % alphabet.size()];
                }
            }
            auto doc = parse_document(text);
            // The document model places everything the TOML reader accepts.
            ASSERT_EQ(doc.has_value(), check_toml(text).has_value())
                << text << "\n"
                << (doc ? "" : doc.error().to_string());
            if (!doc) continue;
            ++parsed;
            ASSERT_EQ(render(*doc), text);
        }
    }
    EXPECT_GT(parsed, 300);
}

}  // namespace
}  // namespace toml_edit
