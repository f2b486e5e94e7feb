#pragma once
// Tables of a format-preserving TOML document: an ordered list of keys, each holding an item
// (a value, a table or an array of tables), plus everything needed to render the table's
// header and lines exactly as they were written.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lib/toml_edit/value.h"

namespace toml_edit {

struct TableEntry;
class Item;

/// A table: a section with a header (`[a.b]`), the root, an implicit parent made by a header
/// such as `blocks` for `[blocks.chat]`, or a dotted table made by a key such as `a.b = 1`.
class Table {
  public:
    Table();
    Table(const Table&);
    Table(Table&&) noexcept;
    Table& operator=(const Table&);
    Table& operator=(Table&&) noexcept;
    ~Table();

    /// The entries in key order as they are kept (inserted keys go to the end).
    const std::vector<TableEntry>& entries() const { return entries_; }
    std::vector<TableEntry>& entries() { return entries_; }

    /// The item under `name`, or null.
    const Item* get(std::string_view name) const;
    Item* get(std::string_view name);
    /// The entry under `name`, or null.
    const TableEntry* entry(std::string_view name) const;
    TableEntry* entry(std::string_view name);

    /// Appends `name` with `item` and default formatting; an existing entry of that name has
    /// its item replaced instead, and its formatting reset.
    Item& insert(std::string_view name, Item item);
    /// Removes `name`; the other keys keep their order. Returns whether it was there.
    bool remove(std::string_view name);

    /// The place of this table's section among the document's sections; unset for tables made
    /// in memory, which render right after the section before them in key order.
    std::optional<std::size_t> position() const { return position_; }
    void set_position(std::optional<std::size_t> position) { position_ = position; }

    /// An implicit table has no header of its own; it renders one only once it holds values.
    bool implicit() const { return implicit_; }
    void set_implicit(bool implicit) { implicit_ = implicit; }
    /// A dotted table lives in the body of its parent, written as dotted keys.
    bool dotted() const { return dotted_; }
    void set_dotted(bool dotted) { dotted_ = dotted; }

    /// Header decor: prefix = the comment and blank lines and the indent before the header;
    /// suffix = the spacing and comment after it on its line.
    const Decor& decor() const { return decor_; }
    Decor& decor() { return decor_; }
    /// The header as written, brackets included (`[ a . b ]`); unset renders from the path.
    const std::optional<std::string>& header_text() const { return header_text_; }
    void set_header_text(std::optional<std::string> text) { header_text_ = std::move(text); }
    /// The line end after the header ("\n", "\r\n", or "" at the end of the text).
    const std::optional<std::string>& header_eol() const { return header_eol_; }
    void set_header_eol(std::optional<std::string> eol) { header_eol_ = std::move(eol); }

  private:
    std::vector<TableEntry> entries_;
    std::optional<std::size_t> position_;
    bool implicit_ = false;
    bool dotted_ = false;
    Decor decor_;
    std::optional<std::string> header_text_;
    std::optional<std::string> header_eol_;
};

/// A list of tables written as `[[name]]` sections.
struct ArrayOfTables {
    std::vector<Table> tables;
};

/// What a key holds: nothing, a value, a table or an array of tables.
class Item {
  public:
    using Data = std::variant<std::monostate, Value, Table, ArrayOfTables>;

    Item() = default;
    Item(Value value) : data_(std::move(value)) {}
    Item(Table table) : data_(std::move(table)) {}
    Item(ArrayOfTables array) : data_(std::move(array)) {}

    bool is_none() const { return data_.index() == 0; }
    const Value* as_value() const { return std::get_if<Value>(&data_); }
    Value* as_value() { return std::get_if<Value>(&data_); }
    const Table* as_table() const { return std::get_if<Table>(&data_); }
    Table* as_table() { return std::get_if<Table>(&data_); }
    const ArrayOfTables* as_array_of_tables() const { return std::get_if<ArrayOfTables>(&data_); }
    ArrayOfTables* as_array_of_tables() { return std::get_if<ArrayOfTables>(&data_); }

    const Data& data() const { return data_; }
    Data& data() { return data_; }

  private:
    Data data_;
};

/// One key of a table. For a value, `key_text` is the source text from the start of its line
/// (comment and blank lines above it included) up to "=", and `eol` the line end after it;
/// `order` keeps the written order of lines split over dotted tables.
struct TableEntry {
    Key key;
    Item item;
    std::optional<std::string> key_text;
    std::optional<std::string> eol;
    std::optional<std::size_t> order;

    /// Forgets how the line was written, so that it renders as `key = value`.
    void reset_format() {
        key_text.reset();
        eol.reset();
        order.reset();
    }
};

}  // namespace toml_edit
