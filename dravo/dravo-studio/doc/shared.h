#pragma once
// Shared<T>: an immutable value held by reference count, so that copies of a document share
// every part an edit did not touch. A part is never changed in place: an edit builds the new
// part and puts a new Shared in its slot, so a copy handed to another thread stays as it was.

#include <memory>
#include <utility>

namespace dravo::studio {

/// An immutable value shared between copies.
template <class T>
class Shared {
  public:
    Shared() : value_(std::make_shared<const T>()) {}
    Shared(T value) : value_(std::make_shared<const T>(std::move(value))) {}

    const T& get() const noexcept { return *value_; }
    const T& operator*() const noexcept { return *value_; }
    const T* operator->() const noexcept { return value_.get(); }

    /// Whether both hold the very same value (so they are equal without looking).
    bool shares(const Shared& other) const noexcept { return value_ == other.value_; }

    /// Equality of the values (a shared NaN is still unequal to itself).
    bool operator==(const Shared& other) const { return *value_ == *other.value_; }

  private:
    std::shared_ptr<const T> value_;
};

}  // namespace dravo::studio
