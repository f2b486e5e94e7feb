// Rendering a document back to text. Every piece that was parsed carries its own text; what
// was made in memory takes the default spelling ("key = value", one empty line before a new
// section header).

#include <algorithm>

#include "lib/toml_edit/document.h"

namespace toml_edit {
namespace {

using KeyPath = std::vector<const Key*>;

// Joins the keys with dots, each in its own text(), so keys `a` and `b` whose texts are those
// names give `a.b`. An empty path gives an empty string.
std::string path_text(const KeyPath& path) {
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0) out += '.';
        out += path[i]->text();
    }
    return out;
}

// A new line may only start at the start of a line: after a last line that had no line end
// (the end of the parsed text), one is added first.
void start_line(std::string& out) {
    // Empty output already counts as the start of a line, and "\r\n" passes too because it ends in
    // '\n'.
    if (!out.empty() && out.back() != '\n') out += '\n';
}

void render_value(std::string& out, const Value& value, std::string_view prefix,
                  std::string_view suffix);

// The written order of entries: parsed entries keep theirs; an entry made in memory follows
// the entry before it in key order.
template <class Leaf>
void sort_by_order(std::vector<Leaf>& leaves) {
    // The sort has to be stable: an entry made in memory shares the order of the one before it,
    // and only the collected sequence keeps it behind that entry. Orders 0, 2, 2, 1 come out as 0,
    // 1, 2, 2, with the two 2s unswapped.
    std::stable_sort(leaves.begin(), leaves.end(),
                     [](const Leaf& a, const Leaf& b) { return a.order < b.order; });
}

// Borrows the entry and the keys from the document, so a leaf is valid only while the document
// stays unchanged.
struct InlineLeaf {
    std::size_t order;
    const InlineEntry* entry;
    KeyPath path;
};

// `path` works as a stack, pushed and popped around each entry, so it returns to the caller as it
// came. `last` is shared across the recursion, so an entry without an order can follow one from a
// nested dotted table.
void collect_inline(const InlineTable& table, KeyPath& path, std::size_t& last,
                    std::vector<InlineLeaf>& out) {
    for (const auto& entry : table.entries) {
        path.push_back(&entry.key);
        const InlineTable* sub = entry.value.as_inline_table();
        // A dotted table is flattened into its parent's leaves; one with braces of its own stays a
        // single leaf and is rendered as a value.
        if (sub && sub->dotted) {
            collect_inline(*sub, path, last, out);
        } else {
            if (entry.order) last = *entry.order;
            out.push_back({last, &entry, path});
        }
        path.pop_back();
    }
}

void render_inline_table(std::string& out, const InlineTable& table) {
    std::vector<InlineLeaf> leaves;
    KeyPath path;
    std::size_t last = 0;
    collect_inline(table, path, last, leaves);
    sort_by_order(leaves);
    out += '{';
    // Tests the leaves rather than the entries, so a table holding nothing but empty dotted tables
    // also counts as empty.
    if (leaves.empty()) out += table.preamble;
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        const InlineEntry& entry = *leaves[i].entry;
        if (i > 0) out += ',';
        if (entry.key_text) {
            out += *entry.key_text;
        } else {
            out += ' ';
            out += path_text(leaves[i].path);
            out += ' ';
        }
        out += '=';
        // The last value gets a space before the brace, so two new entries render as `{ a = 1, b =
        // 2 }`.
        render_value(out, entry.value, " ", i + 1 == leaves.size() ? " " : "");
    }
    out += '}';
}

void render_array(std::string& out, const Array& array) {
    out += '[';
    for (std::size_t i = 0; i < array.values.size(); ++i) {
        if (i > 0) out += ',';
        render_value(out, array.values[i], i == 0 ? "" : " ", "");
    }
    // The comma needs a value before it, since `[,]` is not valid TOML.
    if (array.trailing_comma && !array.values.empty()) out += ',';
    out += array.trailing;
    out += ']';
}

void render_value(std::string& out, const Value& value, std::string_view prefix,
                  std::string_view suffix) {
    // A prefix that is set but empty still wins over the default, which keeps `a =1` as written.
    out += value.decor().prefix ? std::string_view(*value.decor().prefix) : prefix;
    if (const Array* array = value.as_array()) {
        render_array(out, *array);
    } else if (const InlineTable* table = value.as_inline_table()) {
        render_inline_table(out, *table);
    } else {
        out += scalar_text(value);
    }
    out += value.decor().suffix ? std::string_view(*value.decor().suffix) : suffix;
}

struct Leaf {
    std::size_t order;
    const TableEntry* entry;
    KeyPath path;
};

// The key-value lines of a section: its own values and those of its dotted tables.
void collect_leaves(const Table& table, KeyPath& path, std::size_t& last, std::vector<Leaf>& out) {
    // Tables with headers and arrays of tables are passed over here, because collect_sections
    // gives them sections of their own.
    for (const auto& entry : table.entries()) {
        if (entry.item.as_value()) {
            if (entry.order) last = *entry.order;
            path.push_back(&entry.key);
            out.push_back({last, &entry, path});
            path.pop_back();
        } else if (const Table* sub = entry.item.as_table(); sub && sub->dotted()) {
            path.push_back(&entry.key);
            collect_leaves(*sub, path, last, out);
            path.pop_back();
        }
    }
}

struct Section {
    std::size_t order;
    const Table* table;
    KeyPath path;
    bool in_array;
};

void collect_sections(const Table& table, KeyPath& path, bool in_array, std::size_t& last,
                      std::vector<Section>& out) {
    // A dotted table gets no section, but its entries are still walked, since tables with headers
    // may sit below it.
    if (!table.dotted()) {
        if (table.position()) last = *table.position();
        out.push_back({last, &table, path, in_array});
    }
    for (const auto& entry : table.entries()) {
        if (const Table* sub = entry.item.as_table()) {
            path.push_back(&entry.key);
            // The flag covers just the element itself: a table `b` inside an element of `[[a]]`
            // gets `[a.b]`, not `[[a.b]]`.
            collect_sections(*sub, path, false, last, out);
            path.pop_back();
        } else if (const ArrayOfTables* tables = entry.item.as_array_of_tables()) {
            path.push_back(&entry.key);
            for (const Table& element : tables->tables) {
                collect_sections(element, path, true, last, out);
            }
            path.pop_back();
        }
    }
}

void render_section(std::string& out, const Section& section, bool& first) {
    const Table& table = *section.table;
    std::vector<Leaf> leaves;
    KeyPath leaf_path;
    // Line orders are compared within one section, so the count restarts here.
    std::size_t last = 0;
    collect_leaves(table, leaf_path, last, leaves);
    sort_by_order(leaves);

    // The root has no header. If it wrote lines, the next new header needs an empty line before
    // it.
    if (section.path.empty()) {
        if (!leaves.empty()) first = false;
    } else if (section.in_array || !table.implicit() || !leaves.empty()) {
        // An implicit table renders a header only once it holds values of its own.
        start_line(out);
        out += table.decor().prefix ? std::string_view(*table.decor().prefix)
                                    : std::string_view(first ? "" : "\n");
        first = false;
        if (table.header_text()) {
            out += *table.header_text();
        } else {
            out += section.in_array ? "[[" : "[";
            out += path_text(section.path);
            out += section.in_array ? "]]" : "]";
        }
        if (table.decor().suffix) out += *table.decor().suffix;
        out += table.header_eol() ? std::string_view(*table.header_eol()) : "\n";
    }
    for (const Leaf& leaf : leaves) {
        const TableEntry& entry = *leaf.entry;
        // Needed when the line before had an empty line end: `b = 2` added after a final `a = 1`
        // would otherwise join that line.
        start_line(out);
        if (entry.key_text) {
            out += *entry.key_text;
        } else {
            out += path_text(leaf.path);
            out += ' ';
        }
        out += '=';
        render_value(out, *entry.item.as_value(), " ", "");
        out += entry.eol ? std::string_view(*entry.eol) : "\n";
    }
}

}  // namespace

std::string render(const Document& document) {
    std::vector<Section> sections;
    KeyPath path;
    std::size_t last = 0;
    collect_sections(document.root, path, false, last, sections);
    // The root is collected first, so it stays ahead of sections with an equal order. Its lines
    // have no header and would fall into another table if they came later.
    sort_by_order(sections);
    std::string out;
    bool first = true;
    for (const Section& section : sections) render_section(out, section, first);
    if (!document.trailing.empty()) {
        start_line(out);
        out += document.trailing;
    }
    return out;
}

}  // namespace toml_edit
