#pragma once
// Luau values held by native code: `Ref` keeps any Luau value alive in the state's registry,
// `Value` is what crosses the C++ API (nil, booleans, numbers, strings, or a reference).

#include <memory>
#include <string>
#include <variant>

struct lua_State;

namespace luau {

namespace detail {
/// Shared by a state and its references, so that a reference outliving its state is harmless.
struct Anchor {
    lua_State* lua = nullptr;  ///< null once the state is closed
};
}  // namespace detail

/// A reference-counted handle to one Luau value (table, function, thread, userdata ...).
/// Copies take their own registry slot; a reference that outlives its state does nothing.
class Ref {
  public:
    Ref() = default;
    Ref(const Ref& other);
    Ref(Ref&& other) noexcept;
    Ref& operator=(Ref other) noexcept;
    ~Ref();

    /// True when the reference holds a value of a living state.
    bool valid() const { return anchor_ && anchor_->lua && slot_ > 0; }

    /// The registry slot (for the raw access helpers of lua_api.h).
    int slot() const { return slot_; }
    /// The state this reference belongs to, or null.
    lua_State* lua() const { return anchor_ ? anchor_->lua : nullptr; }

    /// Takes a new registry slot for the value at the top of `lua`'s stack (and pops it).
    static Ref take_top(std::shared_ptr<detail::Anchor> anchor, lua_State* lua);

  private:
    std::shared_ptr<detail::Anchor> anchor_;
    int slot_ = 0;
};

/// Nil, in a `Value`.
struct Nil {
    bool operator==(const Nil&) const = default;
};

/// A Luau value as the C++ API passes it: nil, boolean, number, string or a reference.
using Value = std::variant<Nil, bool, double, std::string, Ref>;

}  // namespace luau
