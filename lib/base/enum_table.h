#pragma once
// Tables indexed by an enum: each row names the enumerator it belongs to (its `label`), and
// `enum_table_in_order` lets a static_assert check at compile time that the table has exactly
// one row per enumerator, in enumerator order, so that adding or reordering an enumerator
// cannot silently shift a table. The enum ends in a `count` enumerator (for an enum without
// one, `enum_rows_in_order` checks the labels and the caller the size).

#include <cstddef>
#include <type_traits>

namespace base {

/// The enumerator's position in its enum.
template <class Enum>
constexpr std::size_t enum_index(Enum e) {
    return static_cast<std::size_t>(static_cast<std::underlying_type_t<Enum>>(e));
}

/// How many enumerators precede `count`.
template <class Enum>
inline constexpr std::size_t enum_count = enum_index(Enum::count);

/// Whether row i of the table is labelled with the enumerator at position i, for every row.
template <class Row, std::size_t N>
constexpr bool enum_rows_in_order(const Row (&rows)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (enum_index(rows[i].label) != i) return false;
    }
    return true;
}

/// Whether the table has one row per enumerator, each labelled with its enumerator, in order.
template <class Enum, class Row, std::size_t N>
constexpr bool enum_table_in_order(const Row (&rows)[N]) {
    return N == enum_count<Enum> && enum_rows_in_order(rows);
}

}  // namespace base
