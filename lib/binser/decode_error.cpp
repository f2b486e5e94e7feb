#include "lib/binser/decode_error.h"

#include <string>

namespace binser {

std::string_view message(DecodeError error) {
    switch (error) {
        case DecodeError::unexpected_end:
            return "Hit the end of buffer, expected more data";
        case DecodeError::bad_varint:
            return "Found a varint that didn't terminate. Is the usize too big for this platform?";
        case DecodeError::bad_bool:
            return "Found a bool that wasn't 0 or 1";
        case DecodeError::bad_char:
            return "Found an invalid unicode char";
        case DecodeError::bad_utf8:
            return "Tried to parse invalid utf-8";
        case DecodeError::bad_option_tag:
            return "Found an Option discriminant that wasn't 0 or 1";
        case DecodeError::variant_too_large:
            return "Found an enum discriminant that was more than 32 bits wide";
        case DecodeError::invalid_value:
            return "Deserialization error: the data holds a value its type does not allow";
        case DecodeError::too_many_elements:
            return "Found more list elements than the reader allows";
    }
    return "Deserialization error: the data holds a value its type does not allow";
}

base::Error to_error(DecodeError error) { return base::Error(std::string(message(error))); }

}  // namespace binser
