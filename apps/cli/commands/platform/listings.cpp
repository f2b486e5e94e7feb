#include "apps/cli/commands/platform/listings.h"

#include <fmt/format.h>

#include <algorithm>

#include "apps/cli/commands/platform/listing_rules.h"
#include "apps/cli/commands/platform/toml_reader.h"
#include "lib/base/text.h"
#include "lib/sys/files.h"

namespace cli {
namespace {

constexpr std::string_view k_expected_fields = "one of `slug`, `description`, `tags`";

/// Decodes one listing value; on failure the reader's error text.
class ListingDecoder {
  public:
    explicit ListingDecoder(std::string_view text) : text_(text) {}

    base::Result<std::vector<Listing>> decode_document(const toml::table& root) const {
        const toml::node* game = root.get("game");
        if (game == nullptr) return fail_at(1, 1, "missing field `game`");
        const toml::array* entries = game->as_array();
        if (entries == nullptr) return fail_node(*game, invalid_type_message(*game, "a sequence"));
        std::vector<Listing> listings;
        for (const toml::node& entry : *entries) {
            auto listing = decode_entry(entry);
            if (!listing) return std::unexpected(listing.error());
            listings.push_back(std::move(*listing));
        }
        return listings;
    }

  private:
    base::Result<Listing> decode_entry(const toml::node& entry) const {
        if (const toml::table* table = entry.as_table()) return decode_table(*table);
        if (const toml::array* values = entry.as_array()) return decode_sequence(entry, *values);
        return fail_node(entry, invalid_type_message(entry, "struct Listing"));
    }

    base::Result<Listing> decode_table(const toml::table& table) const {
        // Keys are judged in the order they are written, so the first mistake is the one named.
        std::vector<std::pair<std::string_view, const toml::node*>> keys;
        for (const auto& [key, value] : table) keys.emplace_back(key.str(), &value);
        std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
            const auto& sa = a.second->source().begin;
            const auto& sb = b.second->source().begin;
            return sa.line != sb.line ? sa.line < sb.line : sa.column < sb.column;
        });
        Listing listing;
        bool has_slug = false;
        bool has_tags = false;
        for (const auto& [key, value] : keys) {
            if (key == "slug") {
                auto slug = decode_string(*value);
                if (!slug) return std::unexpected(slug.error());
                listing.slug = std::move(*slug);
                has_slug = true;
            } else if (key == "tags") {
                auto tags = decode_tags(*value);
                if (!tags) return std::unexpected(tags.error());
                listing.tags = std::move(*tags);
                has_tags = true;
            } else if (key == "description") {
                auto description = decode_string(*value);
                if (!description) return std::unexpected(description.error());
                listing.description = std::move(*description);
            } else {
                const auto& at = value->source().begin;
                return fail_at(
                    at.line, at.column,
                    fmt::format("unknown field `{}`, expected {}", key, k_expected_fields));
            }
        }
        if (!has_slug) return fail_node(table, "missing field `slug`");
        if (!has_tags) return fail_node(table, "missing field `tags`");
        return listing;
    }

    base::Result<Listing> decode_sequence(const toml::node& entry,
                                          const toml::array& values) const {
        if (values.size() != 3) {
            return fail_node(entry, fmt::format("invalid length {}, expected struct Listing with "
                                                "3 elements",
                                                values.size()));
        }
        Listing listing;
        auto slug = decode_string(values[0]);
        if (!slug) return std::unexpected(slug.error());
        auto description = decode_string(values[1]);
        if (!description) return std::unexpected(description.error());
        auto tags = decode_tags(values[2]);
        if (!tags) return std::unexpected(tags.error());
        listing.slug = std::move(*slug);
        listing.description = std::move(*description);
        listing.tags = std::move(*tags);
        return listing;
    }

    base::Result<std::string> decode_string(const toml::node& node) const {
        if (const auto* text = node.as_string()) return text->get();
        return fail_node(node, invalid_type_message(node, "a string"));
    }

    base::Result<std::vector<std::string>> decode_tags(const toml::node& node) const {
        const toml::array* values = node.as_array();
        if (values == nullptr) return fail_node(node, invalid_type_message(node, "a sequence"));
        std::vector<std::string> tags;
        for (const toml::node& value : *values) {
            auto tag = decode_string(value);
            if (!tag) return std::unexpected(tag.error());
            tags.push_back(std::move(*tag));
        }
        return tags;
    }

    std::unexpected<base::Error> fail_at(std::size_t line, std::size_t column,
                                         std::string_view message) const {
        return base::fail(base::Error(toml_error_text(text_, line, column, 1, message)));
    }
    std::unexpected<base::Error> fail_node(const toml::node& node, std::string_view message) const {
        return base::fail(base::Error(toml_node_error(text_, node, message)));
    }

    std::string_view text_;
};

bool slug_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

bool is_valid_slug(std::string_view slug) {
    return !slug.empty() && slug.size() <= 64 && slug.front() != '-' &&
           std::all_of(slug.begin(), slug.end(), slug_char);
}

base::Result<CheckedListing> check_listing(const Listing& listing) {
    // The slug becomes part of a request path, so nothing that could change the path passes.
    if (!is_valid_slug(listing.slug)) {
        return base::fail(
            "{:?}: its slug: must be 1 to 64 characters from a-z, 0-9, \"-\" and "
            "\"_\", not starting with \"-\"",
            listing.slug);
    }
    auto tags = normalize_listing_tags(listing.tags);
    if (!tags) {
        return base::fail("{}: its {}: {}", listing.slug, "tags",
                          listing_problem_name(tags.error()));
    }
    CheckedListing checked{.slug = listing.slug};
    checked.update.tags = std::move(*tags);
    if (listing.description) {
        auto description = normalize_listing_description(*listing.description);
        if (!description) {
            return base::fail("{}: its {}: {}", listing.slug, "description",
                              listing_problem_name(description.error()));
        }
        checked.update.description = std::move(*description);
    }
    return checked;
}

base::Result<std::vector<CheckedListing>> read_listings(const std::filesystem::path& path) {
    auto text = sys::read_file(path);
    if (!text)
        return base::fail(
            std::move(text.error()).context(fmt::format("reading {}", path.string())));
    if (!base::is_valid_utf8(*text)) {
        return base::fail(base::Error("stream did not contain valid UTF-8")
                              .context(fmt::format("reading {}", path.string())));
    }
    auto listings = [&]() -> base::Result<std::vector<Listing>> {
        auto root = parse_toml_document(*text);
        if (!root) return std::unexpected(root.error());
        return ListingDecoder(*text).decode_document(*root);
    }();
    if (!listings) {
        return base::fail(
            std::move(listings.error()).context(fmt::format("reading {}", path.string())));
    }
    std::vector<CheckedListing> checked;
    for (const Listing& listing : *listings) {
        auto entry = check_listing(listing);
        if (!entry) return std::unexpected(entry.error());
        checked.push_back(std::move(*entry));
    }
    return checked;
}

}  // namespace cli
