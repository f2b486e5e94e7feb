#pragma once
// A kit's view state: a player-side object a client keeps for one of its kit's screens. The
// client applies each of the kit's view messages to it on one clock (seconds), asks whether it
// covers the view, routes the back gesture to it and sends the answer values it returns as the
// kit's reply. Its kit reaches the concrete object through `concrete`.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "morva/morva-schema/value.h"

namespace morva::blocks {

class KitViewState {
  public:
    virtual ~KitViewState() = default;

    /// Names the concrete type, by which the host recognises it.
    virtual std::string_view type_name() const = 0;
    /// A text form of every field, for debugging.
    virtual std::string debug_text() const = 0;
    /// Applies one view message at `now` (s); a message that does not read changes nothing.
    virtual void apply(const schema::ValueList& values, double now) = 0;
    /// Whether the screen is up.
    virtual bool is_open() const = 0;
    /// The back gesture at `now`: none when it does not apply, else the answer values.
    virtual std::optional<schema::ValueList> back(double now) = 0;
    /// Back to the closed, empty state.
    virtual void reset() = 0;
    /// A deep copy.
    virtual std::unique_ptr<KitViewState> clone() const = 0;
    /// Whether `other` is the same kind of state with equal fields.
    virtual bool equals(const KitViewState& other) const = 0;

    /// The concrete object when it is a `T`, else null.
    template <class T>
    T* concrete() {
        return dynamic_cast<T*>(this);
    }
    template <class T>
    const T* concrete() const {
        return dynamic_cast<const T*>(this);
    }
};

/// Makes a kit's view state in its closed, empty form.
using KitViewStateFactory = std::function<std::unique_ptr<KitViewState>()>;

}  // namespace morva::blocks
