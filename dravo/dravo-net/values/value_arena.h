#pragma once
// ValueArena: the values of a decoded update in one contiguous buffer. It differs from a
// `ValueList` only in how values leave it: a value that owns nothing (all but strings and
// lists) is dropped without a destructor call, a sizeable share of decoding a snapshot of
// thousands of plain values. Strings and lists are destroyed one by one.

#include <cstddef>
#include <new>

#include "morva/morva-schema/value.h"

namespace dravo::net {

/// A growable array of values, emptied without destroying plain values one by one.
class ValueArena {
  public:
    ValueArena() = default;
    ValueArena(const ValueArena& other);
    ValueArena& operator=(const ValueArena& other);
    ValueArena(ValueArena&& other) noexcept;
    ValueArena& operator=(ValueArena&& other) noexcept;
    ~ValueArena();

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return capacity_; }
    const morva::schema::Value* data() const { return data_; }
    const morva::schema::Value* begin() const { return data_; }
    const morva::schema::Value* end() const { return data_ + size_; }

    /// Room for `n` values in all without growing again.
    void reserve(std::size_t n) {
        if (n > capacity_) grow(n);
    }
    /// A new value (false) at the end.
    morva::schema::Value& emplace_back() {
        if (size_ == capacity_) grow(capacity_ < 32 ? 32 : 2 * capacity_);
        return *::new (static_cast<void*>(data_ + size_++)) morva::schema::Value();
    }
    /// Drops every value; the buffer stays for reuse.
    void clear();

    /// Value by value, as `value_lists_equal` with equal sizes.
    friend bool operator==(const ValueArena& a, const ValueArena& b);

  private:
    void grow(std::size_t capacity);

    morva::schema::Value* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace dravo::net
