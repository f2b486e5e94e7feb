#include "lib/webtransport/qpack.h"

#include <array>
#include <utility>

#include "lib/webtransport/huffman.h"

namespace webtransport {
namespace {

struct StaticEntry {
    std::string_view name;
    std::string_view value;
};

// The QPACK static table, index 0 to 98.
constexpr std::array<StaticEntry, 99> static_table = {{
    {":authority", ""},
    {":path", "/"},
    {"age", "0"},
    {"content-disposition", ""},
    {"content-length", "0"},
    {"cookie", ""},
    {"date", ""},
    {"etag", ""},
    {"if-modified-since", ""},
    {"if-none-match", ""},
    {"last-modified", ""},
    {"link", ""},
    {"location", ""},
    {"referer", ""},
    {"set-cookie", ""},
    {":method", "CONNECT"},
    {":method", "DELETE"},
    {":method", "GET"},
    {":method", "HEAD"},
    {":method", "OPTIONS"},
    {":method", "POST"},
    {":method", "PUT"},
    {":scheme", "http"},
    {":scheme", "https"},
    {":status", "103"},
    {":status", "200"},
    {":status", "304"},
    {":status", "404"},
    {":status", "503"},
    {"accept", "*/*"},
    {"accept", "application/dns-message"},
    {"accept-encoding", "gzip, deflate, br"},
    {"accept-ranges", "bytes"},
    {"access-control-allow-headers", "cache-control"},
    {"access-control-allow-headers", "content-type"},
    {"access-control-allow-origin", "*"},
    {"cache-control", "max-age=0"},
    {"cache-control", "max-age=2592000"},
    {"cache-control", "max-age=604800"},
    {"cache-control", "no-cache"},
    {"cache-control", "no-store"},
    {"cache-control", "public, max-age=31536000"},
    {"content-encoding", "br"},
    {"content-encoding", "gzip"},
    {"content-type", "application/dns-message"},
    {"content-type", "application/javascript"},
    {"content-type", "application/json"},
    {"content-type", "application/x-www-form-urlencoded"},
    {"content-type", "image/gif"},
    {"content-type", "image/jpeg"},
    {"content-type", "image/png"},
    {"content-type", "text/css"},
    {"content-type", "text/html; charset=utf-8"},
    {"content-type", "text/plain"},
    {"content-type", "text/plain;charset=utf-8"},
    {"range", "bytes=0-"},
    {"strict-transport-security", "max-age=31536000"},
    {"strict-transport-security", "max-age=31536000; includesubdomains"},
    {"strict-transport-security", "max-age=31536000; includesubdomains; preload"},
    {"vary", "accept-encoding"},
    {"vary", "origin"},
    {"x-content-type-options", "nosniff"},
    {"x-xss-protection", "1; mode=block"},
    {":status", "100"},
    {":status", "204"},
    {":status", "206"},
    {":status", "302"},
    {":status", "400"},
    {":status", "403"},
    {":status", "421"},
    {":status", "425"},
    {":status", "500"},
    {"accept-language", ""},
    {"access-control-allow-credentials", "FALSE"},
    {"access-control-allow-credentials", "TRUE"},
    {"access-control-allow-headers", "*"},
    {"access-control-allow-methods", "get"},
    {"access-control-allow-methods", "get, post, options"},
    {"access-control-allow-methods", "options"},
    {"access-control-expose-headers", "content-length"},
    {"access-control-request-headers", "content-type"},
    {"access-control-request-method", "get"},
    {"access-control-request-method", "post"},
    {"alt-svc", "clear"},
    {"authorization", ""},
    {"content-security-policy", "script-src 'none'; object-src 'none'; base-uri 'none'"},
    {"early-data", "1"},
    {"expect-ct", ""},
    {"forwarded", ""},
    {"if-range", ""},
    {"origin", ""},
    {"purpose", "prefetch"},
    {"server", ""},
    {"timing-allow-origin", "*"},
    {"upgrade-insecure-requests", "1"},
    {"user-agent", ""},
    {"x-forwarded-for", ""},
    {"x-frame-options", "deny"},
    {"x-frame-options", "sameorigin"},
}};

// Reads field-section bytes from the front, keeping the first fault.
class Cursor {
  public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool at_end() const { return pos_ == bytes_.size(); }
    std::uint8_t peek() const { return bytes_[pos_]; }

    /// An integer with an N-bit prefix in the current byte (the byte's top bits are flags).
    base::Result<std::uint64_t> integer(int prefix_bits) {
        if (at_end()) return base::fail("field section ends inside an integer");
        const std::uint8_t mask = static_cast<std::uint8_t>((1u << prefix_bits) - 1);
        std::uint64_t value = bytes_[pos_++] & mask;
        if (value < mask) return value;
        for (int shift = 0;; shift += 7) {
            if (at_end()) return base::fail("field section ends inside an integer");
            if (shift > 56) return base::fail("field section integer too large");
            const std::uint8_t byte = bytes_[pos_++];
            value += std::uint64_t{byte & 0x7fu} << shift;
            if ((byte & 0x80) == 0) return value;
        }
    }

    /// A string literal whose Huffman flag is bit `prefix_bits` of the current byte and whose
    /// length fills the bits below it.
    base::Result<std::string> string(int prefix_bits, std::size_t max_size) {
        if (at_end()) return base::fail("field section ends before a string");
        const bool huffman = (bytes_[pos_] >> prefix_bits) & 1;
        auto length = integer(prefix_bits);
        if (!length) return base::fail(std::move(length.error()));
        if (*length > bytes_.size() - pos_) return base::fail("field section ends inside a string");
        const auto data = bytes_.subspan(pos_, static_cast<std::size_t>(*length));
        pos_ += data.size();
        if (huffman) return huffman_decode(data, max_size);
        if (data.size() > max_size) return base::fail("field section larger than {}", max_size);
        return std::string(data.begin(), data.end());
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

base::Result<const StaticEntry*> static_entry(std::uint64_t index) {
    if (index >= static_table.size())
        return base::fail("static table index {} past the end", index);
    return &static_table[static_cast<std::size_t>(index)];
}

void append_integer(std::vector<std::uint8_t>& out, std::uint8_t flags, int prefix_bits,
                    std::uint64_t value) {
    const std::uint64_t mask = (1u << prefix_bits) - 1;
    if (value < mask) {
        out.push_back(static_cast<std::uint8_t>(flags | value));
        return;
    }
    out.push_back(static_cast<std::uint8_t>(flags | mask));
    value -= mask;
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(0x80 | (value & 0x7f)));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

void append_string(std::vector<std::uint8_t>& out, std::uint8_t flags, int prefix_bits,
                   std::string_view text) {
    append_integer(out, flags, prefix_bits, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

base::Result<FieldList> decode_field_section(std::span<const std::uint8_t> bytes,
                                             std::size_t max_size) {
    Cursor in(bytes);
    auto required_insert_count = in.integer(8);
    if (!required_insert_count) return base::fail(std::move(required_insert_count.error()));
    if (*required_insert_count != 0) return base::fail("field section refers to the dynamic table");
    auto base_delta = in.integer(7);
    if (!base_delta) return base::fail(std::move(base_delta.error()));

    FieldList fields;
    std::size_t total = 0;
    while (!in.at_end()) {
        const std::uint8_t first = in.peek();
        Field field;
        if (first & 0x80) {  // indexed field line
            if ((first & 0x40) == 0) return base::fail("field section refers to the dynamic table");
            auto index = in.integer(6);
            if (!index) return base::fail(std::move(index.error()));
            auto entry = static_entry(*index);
            if (!entry) return base::fail(std::move(entry.error()));
            field = {std::string((*entry)->name), std::string((*entry)->value)};
        } else if (first & 0x40) {  // literal with a name reference
            if ((first & 0x10) == 0) return base::fail("field section refers to the dynamic table");
            auto index = in.integer(4);
            if (!index) return base::fail(std::move(index.error()));
            auto entry = static_entry(*index);
            if (!entry) return base::fail(std::move(entry.error()));
            auto value = in.string(7, max_size);
            if (!value) return base::fail(std::move(value.error()));
            field = {std::string((*entry)->name), std::move(*value)};
        } else if (first & 0x20) {  // literal with a literal name
            auto name = in.string(3, max_size);
            if (!name) return base::fail(std::move(name.error()));
            auto value = in.string(7, max_size);
            if (!value) return base::fail(std::move(value.error()));
            field = {std::move(*name), std::move(*value)};
        } else {  // post-base forms exist only with a dynamic table
            return base::fail("field section refers to the dynamic table");
        }
        total += field.name.size() + field.value.size() + 32;
        if (total > max_size) return base::fail("field section larger than {}", max_size);
        fields.push_back(std::move(field));
    }
    return fields;
}

std::vector<std::uint8_t> encode_field_section(const FieldList& fields) {
    std::vector<std::uint8_t> out = {0x00, 0x00};  // no dynamic entries: insert count and base 0
    for (const Field& field : fields) {
        std::optional<std::size_t> name_match;
        std::optional<std::size_t> full_match;
        for (std::size_t i = 0; i < static_table.size() && !full_match; ++i) {
            if (static_table[i].name != field.name) continue;
            if (!name_match) name_match = i;
            if (static_table[i].value == field.value) full_match = i;
        }
        if (full_match) {
            append_integer(out, 0xc0, 6, *full_match);
        } else if (name_match) {
            append_integer(out, 0x50, 4, *name_match);
            append_string(out, 0x00, 7, field.value);
        } else {
            append_string(out, 0x20, 3, field.name);
            append_string(out, 0x00, 7, field.value);
        }
    }
    return out;
}

std::optional<std::string_view> find_field(const FieldList& fields, std::string_view name) {
    for (const Field& field : fields) {
        if (field.name == name) return field.value;
    }
    return std::nullopt;
}

}  // namespace webtransport
