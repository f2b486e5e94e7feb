#pragma once
// The ways compact binary input can be malformed, with the fixed text of each.

#include <cstdint>
#include <string_view>

#include "lib/base/error.h"

namespace binser {

/// Why reading compact binary input failed.
enum class DecodeError : std::uint8_t {
    unexpected_end,     ///< the input ends inside a value
    bad_varint,         ///< a varint runs past the byte limit or the width of its type
    bad_bool,           ///< a bool byte other than 0 or 1
    bad_char,           ///< a char longer than 4 bytes, empty, or not UTF-8
    bad_utf8,           ///< a string that is not UTF-8
    bad_option_tag,     ///< an option tag other than 0 or 1
    variant_too_large,  ///< a variant index beyond the 32-bit range
    invalid_value,      ///< a value its record type refuses (unknown variant and the like)
    too_many_elements,  ///< more list elements than the reader's element budget allows
};

/// The fixed message text of `error`.
std::string_view message(DecodeError error);

/// `error` as a base::Error carrying its message text.
base::Error to_error(DecodeError error);

}  // namespace binser
