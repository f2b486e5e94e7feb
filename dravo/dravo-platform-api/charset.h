#pragma once
// Text of answers whose bytes may come in any charset (error bodies, hosted saves): the
// "charset" parameter of the content type, read by the web's encoding labels, UTF-8 without one
// or for an unknown label; a byte-order mark decides over the header; bad bytes become U+FFFD.

#include <string>
#include <string_view>

namespace dravo::platform_api {

/// The encoding name a web encoding label stands for ("latin1" → "windows-1252"); empty for a
/// label that names none. Surrounding whitespace and letter case are ignored.
std::string_view encoding_for_label(std::string_view label);

/// The "charset" parameter of a content-type header value; empty when there is none.
std::string charset_parameter(std::string_view content_type);

/// `bytes` decoded to UTF-8 text by the rules above.
std::string decode_answer_text(std::string_view bytes, std::string_view content_type);

}  // namespace dravo::platform_api
