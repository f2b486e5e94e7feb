#pragma once
// A key per C++ type, used only to find a type's storage inside one World. The key's value never
// reaches results: each World numbers its component types itself, in registration order.

namespace ecs {

/// An opaque per-type key (the address of a per-type tag object).
using TypeKey = const void*;

namespace detail {
template <class T>
inline constexpr char type_tag = 0;
}  // namespace detail

/// The key of type `T`.
template <class T>
TypeKey type_key() {
    return &detail::type_tag<T>;
}

}  // namespace ecs
