#pragma once
// Percent-encoding of the values that go into request paths and into the notes header.

#include <expected>
#include <string>
#include <string_view>

namespace dravo::platform_api {

/// `text` with every byte but ASCII letters, digits and the bytes of `also_kept` as "%XX".
std::string percent_encode(std::string_view text, std::string_view also_kept);

/// `value` for one path segment: every byte outside the URL's unreserved set (letters, digits,
/// "-", ".", "_", "~") as "%XX". An empty value, "." and ".." are refused, so that a value can
/// never name another endpoint.
std::expected<std::string, std::string> encode_path_value(std::string_view value);

/// The notes header's value: letters, digits, "-", "." and "_" unchanged, every other byte of
/// the UTF-8 text as "%XX".
std::string encode_notes_header(std::string_view notes);

}  // namespace dravo::platform_api
