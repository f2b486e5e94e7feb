// Every script name, block, setting and table the scripting reference quotes exists: the names
// come from the landed declarations (the blocks' descriptors, the global declarations the
// editor type files carry, the fronts' type stubs), so renaming a function breaks this test
// until the documents follow.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dravo/dravo-agent/reference.h"
#include "dravo/dravo-stock3d/builtin.h"
#include "dravo/dravo-stock3d/lookups.h"
#include "morva/morva-blocks/kits/kit_dispatch.h"

namespace {

namespace fs = std::filesystem;

// What one block offers, split by the syntax a document quotes it in: members are looked up after
// a dot in code, settings as keys under a [blocks.X.settings] header.
struct BlockNames {
    std::set<std::string> members;  ///< functions, on<Event>, a front's own functions
    std::set<std::string> settings;
};

// Everything a document may quote, gathered once by landed_names and then only read. The tables
// map is keyed by table name alone, so two blocks that declare a table of the same name pool their
// fields.
struct KnownNames {
    std::map<std::string, std::set<std::string>> globals;  ///< World -> {spawn, query, ...}
    std::map<std::string, BlockNames> blocks;
    std::map<std::string, std::set<std::string>> tables;  ///< a block table -> its fields
    std::set<std::string> manifest_lists;                 ///< [[actions]], [[items]]
    std::set<std::string> stock_images;                   ///< "set/name" and "set"
};

// A file that cannot be opened reads as an empty string without an error, so its names are then
// absent from the known set. Binary mode leaves line endings as they are on disk.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The indented `name:` members of a Luau declaration text.
std::set<std::string> indented_members(const std::string& text) {
    std::set<std::string> names;
    // The leading whitespace is required, which keeps an unindented `declare World: {` line out of
    // the result. Depth is not looked at, so a member of a nested type counts as well. For
    // example, "    spawn: (x: any) -> ()" yields "spawn".
    static const std::regex member(R"(^\s+([A-Za-z_]\w*)\s*:)");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, member)) names.insert(m[1]);
    }
    return names;
}

// The members of each `declare Name: { ... }` table of the global declarations.
std::map<std::string, std::set<std::string>> declared_globals(const std::string& text) {
    // Reads line by line with `current` as the state: empty outside a table, the table's name
    // inside one. Lines between the opening line and the closing brace collect in `body`. A table
    // that is still open when the text ends is not recorded.
    std::map<std::string, std::set<std::string>> globals;
    static const std::regex opens(R"(^declare ([A-Za-z_]\w*): \{)");
    std::istringstream lines(text);
    std::string current;
    std::string body;
    for (std::string line; std::getline(lines, line);) {
        // With a carriage return left on, the comparison with "}" below would fail and the table
        // would never close.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::smatch m;
        if (current.empty() && std::regex_search(line, m, opens)) {
            current = m[1];
            body.clear();
        } else if (!current.empty() && line == "}") {
            // Only a brace with no indentation gets here, so the closing brace of a nested type
            // stays in the body and does not end the table early.
            globals[current] = indented_members(body);
            current.clear();
        } else if (!current.empty()) {
            body += line + "\n";
        }
    }
    return globals;
}

// Builds the known set in an order that matters: the catalogue creates the block entries first,
// because the front stubs further down only add members to entries that already exist.
KnownNames landed_names() {
    KnownNames known;
    const fs::path root = TOVLEN_SOURCE_DIR;
    known.globals =
        declared_globals(read_text(root / "apps/cli/commands/local/types/globals.d.luau"));
    for (const auto& block : morva::blocks::catalog_with_builtin_kits()) {
        BlockNames& names = known.blocks[block.name];
        for (const auto& function : block.functions) names.members.insert(function.name);
        // Scripts subscribe through a name derived from the event, so an event "Changed" is known
        // as the member "onChanged".
        for (const auto& event : block.events) names.members.insert("on" + event.name);
        for (const auto& setting : block.settings) names.settings.insert(setting.name);
        for (const auto& table : block.tables) {
            for (const auto& field : table.fields) known.tables[table.name].insert(field.name);
        }
    }
    for (const fs::path& folder : {root / "dravo/dravo-script/std/fronts", root / "morva/morva-blocks/kit_fronts"}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string file = entry.path().filename().string();
            if (!file.ends_with(".d.luau")) continue;
            // ".d.luau" is 7 characters long, so "currency.d.luau" gives the block name
            // "currency".
            const std::string block = file.substr(0, file.size() - 7);
            const auto found = known.blocks.find(block);
            // A stub whose file name matches no catalogue block is passed over, so it cannot make
            // a block known by itself.
            if (found == known.blocks.end()) continue;
            const std::set<std::string> stub = indented_members(read_text(entry.path()));
            found->second.members.insert(stub.begin(), stub.end());
        }
    }
    // These list headers are accepted by name only. They have no field set here, so the keys
    // written under them are not checked.
    known.manifest_lists = {"actions", "items"};
    // The stock 2D library: each [[image]] names its set, then its name.
    std::istringstream stock(read_text(root / "dravo/dravo-package/stock/manifest.toml"));
    static const std::regex entry(R"re(^(set|name) = "([^"]*)")re");
    std::string set;
    for (std::string line; std::getline(stock, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, entry)) continue;
        if (m[1] == "set") {
            // The set is held until the name line that follows it. It is also recorded alone,
            // because a document may quote "stock:hero_fox" without an image name.
            set = m[2];
            known.stock_images.insert(set);
        } else if (!set.empty()) {
            known.stock_images.insert(set + "/" + std::string(m[2]));
            // Clearing the set ties it to one name, so a later name line without its own set line
            // is not filed under the previous set. A set "tiles_grass" followed by the name
            // "ground_top" gives "tiles_grass" and "tiles_grass/ground_top".
            set.clear();
        }
    }
    return known;
}

// One piece of code a document quotes and how to read it.
struct Quote {
    bool toml = false;
    std::string text;
};

// Splits a document into fenced blocks, one quote for each whole block, and inline code spans, one
// quote for each span. Plain prose is dropped. A fence that is never closed adds nothing, since a
// block is stored when its closing fence is met.
std::vector<Quote> quotes(std::string_view document) {
    std::vector<Quote> found;
    std::istringstream lines{std::string(document)};
    bool fenced = false;
    Quote block;
    static const std::regex span("`([^`]+)`");
    for (std::string line; std::getline(lines, line);) {
        const auto start = line.find_first_not_of(" \t");
        // The comparison starts at the first character that is not a blank, so fences indented
        // inside a list item count too.
        if (start != std::string::npos && line.compare(start, 3, "```") == 0) {
            if (fenced) {
                found.push_back(block);
            } else {
                // The word "toml" after the opening fence selects manifest reading; any other or
                // missing language is read as script code. The assignment also empties the text
                // left from the previous block.
                block = {line.find("toml", start) != std::string::npos, ""};
            }
            fenced = !fenced;
            continue;
        }
        if (fenced) {
            block.text += line + "\n";
            continue;
        }
        for (std::sregex_iterator it(line.begin(), line.end(), span), end; it != end; ++it) {
            const std::string code = (*it)[1];
            // An inline span has no language mark, so a leading bracket, as in
            // `[blocks.teams.settings]`, is what makes it manifest text.
            found.push_back({code.starts_with("["), code});
        }
    }
    return found;
}

// What the documents quote that the declarations lack, one line each.
std::vector<std::string> unknown_names(const KnownNames& known, std::string_view document) {
    // Goes over the quotes in several passes and appends what it misses in a fixed order: required
    // blocks, stock images, quoted models, catalogue lines, then members and manifest names.
    // Repeated mistakes are reported each time they occur. The tests compare the whole list, so
    // moving a pass changes expected results.
    std::vector<std::string> unknown;
    const std::vector<Quote> all = quotes(document);
    // Block modules under the names the document requires them by, and under their own names.
    std::map<std::string, std::string> aliases;
    // Seeding each block under its own name lets `currency.get` be checked even where the document
    // never requires the block.
    for (const auto& [name, names] : known.blocks) aliases[name] = name;
    static const std::regex required(R"re(([A-Za-z_]\w*)\s*=\s*require\("@blocks/([^"]*)"\))re");
    static const std::regex any_require(R"re(require\("@blocks/([^"]*)"\))re");
    for (const Quote& quote : all) {
        for (std::sregex_iterator it(quote.text.begin(), quote.text.end(), any_require), end; it != end; ++it) {
            const std::string block = (*it)[1];
            // "<name>" stands for any block in the text.
            if (!block.starts_with("<") && !known.blocks.contains(block)) unknown.push_back("block " + block);
        }
        for (std::sregex_iterator it(quote.text.begin(), quote.text.end(), required), end; it != end; ++it) {
            // Aliases are collected from the whole document before members are checked, so a
            // snippet may use a variable that another snippet required. If a variable is assigned
            // twice, the last require wins.
            aliases[(*it)[1]] = (*it)[2];
        }
    }
    static const std::regex stock_image(R"re("stock:([\w/]+)")re");
    for (const Quote& quote : all) {
        for (std::sregex_iterator it(quote.text.begin(), quote.text.end(), stock_image), end; it != end; ++it) {
            if (!known.stock_images.contains((*it)[1])) unknown.push_back("stock:" + std::string((*it)[1]));
        }
    }
    // Stock 3D models: the catalogue's entries and every model a quoted `Model` names.
    static const std::regex model_name(R"re("?Model"?\s*[:=]\s*\{\s*"?name"?\s*[:=]\s*"([^"]*)")re");
    static const std::regex catalogue_entry(R"re(^- `([a-z0-9_]+)`: [^,]*, [0-9.]+x[0-9.]+x[0-9.]+ m)re");
    const auto& library = dravo::stock3d::stock3d_library();
    // An id counts if it is either a model or a material. If the library is not available, nothing
    // counts as known, so quoted models are reported instead of being skipped.
    const auto stock_known = [&](const std::string& id) {
        return library && (dravo::stock3d::stock_model_by_id(*library, id) != nullptr ||
                           dravo::stock3d::stock_material_by_id(*library, id) != nullptr);
    };
    for (const Quote& quote : all) {
        for (std::sregex_iterator it(quote.text.begin(), quote.text.end(), model_name), end; it != end; ++it) {
            if (!stock_known((*it)[1])) unknown.push_back("model " + std::string((*it)[1]));
        }
    }
    // Catalogue entries are read from the raw lines because quotes() keeps only the text between
    // backticks and loses the size. That size tells an entry from an ordinary list item: "1x2x1 m"
    // matches, while "`place`: a list entry" does not.
    std::istringstream document_lines{std::string(document)};
    for (std::string line; std::getline(document_lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, catalogue_entry) && !stock_known(m[1])) {
            unknown.push_back("model " + std::string(m[1]));
        }
    }
    // The character before the prefix may not be a word character, a dot or a colon, so matching
    // starts at the head of a chain: in `a.b.c` only `a.b` is looked up.
    static const std::regex member(R"((^|[^\w.:])([A-Za-z_]\w*)\.([A-Za-z_]\w*))");
    static const std::regex section(R"(^\[(\[)?([\w.]+)\]\]?\s*$)");
    static const std::regex key(R"(^([A-Za-z_]\w*)\s*=)");
    for (const Quote& quote : all) {
        if (!quote.toml) {
            for (std::sregex_iterator it(quote.text.begin(), quote.text.end(), member), end; it != end; ++it) {
                const std::string prefix = (*it)[2];
                const std::string name = (*it)[3];
                // Globals are tried before aliases. A prefix that is neither, such as `math` in
                // `math.floor`, is ignored, as it may be a local variable or part of the language.
                if (const auto global = known.globals.find(prefix); global != known.globals.end()) {
                    if (!global->second.contains(name)) unknown.push_back(prefix + "." + name);
                } else if (const auto alias = aliases.find(prefix); alias != aliases.end()) {
                    const auto block = known.blocks.find(alias->second);
                    if (block != known.blocks.end() && !block->second.members.contains(name)) {
                        // Reported under the block's own name, not the document's variable:
                        // `coins.adds` becomes "currency.adds". An alias to an unknown block is
                        // skipped here, since the require pass has already reported it.
                        unknown.push_back(alias->second + "." + name);
                    }
                }
            }
            continue;
        }
        // Manifest text: [blocks.X], [blocks.X.settings] with its keys, [[table]] with its keys.
        std::istringstream lines(quote.text);
        // Null means that keys are not checked, which holds before the first header and under
        // headers without a known field set, such as [blocks.currency] with its version key.
        const std::set<std::string>* keys = nullptr;
        std::string where;
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_search(line, m, section)) {
                // Reset at each header, so that the keys of one section are not measured against
                // the fields of the section before.
                keys = nullptr;
                const bool list = m[1].matched;
                const std::string path = m[2];
                where = path;
                if (list) {
                    if (const auto table = known.tables.find(path); table != known.tables.end()) {
                        keys = &table->second;
                    } else if (!known.manifest_lists.contains(path)) {
                        unknown.push_back("table " + path);
                    }
                } else if (path.starts_with("blocks.")) {
                    // "blocks." has 7 characters and ".settings" has 9, so
                    // "blocks.currency.settings" becomes "currency.settings" and then "currency".
                    std::string rest = path.substr(7);
                    const bool settings = rest.ends_with(".settings");
                    if (settings) rest.resize(rest.size() - 9);
                    const auto block = known.blocks.find(rest);
                    if (block == known.blocks.end()) {
                        unknown.push_back("block " + rest);
                    } else if (settings) {
                        keys = &block->second.settings;
                    }
                }
            } else if (keys != nullptr && std::regex_search(line, m, key) && !keys->contains(m[1])) {
                unknown.push_back(where + " " + std::string(m[1]));
            }
        }
    }
    return unknown;
}

// The local static is filled on the first call, so both tests share one read of the source tree
// and the catalogue.
const KnownNames& known() {
    static const KnownNames names = landed_names();
    return names;
}

// Guards the checker itself with small documents whose misses are known, including names that must
// be left alone. Without it, a pattern that stopped matching would let the real documents pass
// unnoticed.
TEST(ReferenceNames, TheCheckFindsWhatTheDeclarationsLack) {
    struct Case {
        std::string document;
        std::vector<std::string> unknown;
    };
    const std::vector<Case> cases = {
        {"Call `World.spawn` and `Players.onJoined`; `math.floor` is Luau's own.", {}},
        {"`World.spawnn(x)` and `Hud.toast` and `Device.kind`", {"World.spawnn"}},
        {"```luau\nlocal coins = require(\"@blocks/currency\")\ncoins.add(p, 1)\ncoins.adds(p, 1)\n"
         "coins.onChanged(f)\ncurrency.get(p)\n```\n",
         {"currency.adds"}},
        {"```luau\nlocal x = require(\"@blocks/nothing\")\n```\n", {"block nothing"}},
        {"```toml\n[blocks.currency]\nversion = \"1\"\n[blocks.currency.settings]\nstart = 5\nstrat = 5\n"
         "[blocks.nope]\n[[currencies]]\nid = \"gems\"\nicon2 = \"x\"\n[[actions]]\nid = \"a\"\n[[nothing]]\n```\n",
         {"blocks.currency.settings strat", "block nope", "currencies icon2", "table nothing"}},
        {"`\"stock:hero_fox\"` and `\"stock:tiles_grass/ground_top\"`, not `\"stock:props/nothing\"`", {"stock:props/nothing"}},
        {"```luau\nWorld.spawn({ Model = { name = \"no_such_model\" } })\n```\n- `fjord_pine_tree`: a tree, 1x2x1 m\n- `no_tree`: none, 1x1x1 m\n- `place`: a list entry\n",
         {"model no_such_model", "model no_tree"}},
        {"Inline `[blocks.teams.settings]` alone names a block; `require(\"@blocks/<name>\")` any.", {}},
        {"```\n## a heading in code\n```\n`ui.custom-panels` is a topic, not code of a global.", {}},
    };
    // The comparison covers order and repeats as well as content, and the document is printed when
    // a case fails.
    for (const Case& c : cases) {
        EXPECT_EQ(unknown_names(known(), c.document), c.unknown) << c.document;
    }
}

TEST(ReferenceNames, EveryDocumentQuotesOnlyLandedNames) {
    std::size_t written = 0;
    for (const auto& [topic, document] : dravo::agent::reference_topics()) {
        // This only counts documents with real content; shorter ones are still checked below.
        if (document.size() > 200) ++written;
        const std::vector<std::string> unknown = unknown_names(known(), document);
        std::string list;
        for (const std::string& name : unknown) list += "\n  " + name;
        EXPECT_TRUE(unknown.empty()) << topic << " quotes names nothing declares:" << list;
    }
    // The documents are built in: an empty table would pass the check above vacuously.
    EXPECT_GT(written, 0u);
}

}  // namespace
