/*
 * Manages a raw buffer in which the first `size_` slots hold live values and the rest is
 * unconstructed memory. Growth, moves and destruction pair `drop`, which ends values, with
 * `release`, which frees the buffer, in that order. `drop` leaves `size_` alone, so a caller that
 * lives on must set it.
 */
#include "dravo/dravo-net/values/value_arena.h"

#include <memory>
#include <utility>

namespace dravo::net {

using morva::schema::Value;
using morva::schema::ValueTag;

namespace {

Value* allocate(std::size_t n) {
    return static_cast<Value*>(
        ::operator new (n * sizeof(Value), std::align_val_t{alignof(Value)}));
}

// The alignment must match the one `allocate` passed to `operator new`.
void release(Value* data) {
    if (data != nullptr) ::operator delete (data, std::align_val_t{alignof(Value)});
}

/// Ends the lives of `n` values. A value of any other variant owns no memory and its
/// destructor does nothing a program can see, so it is not run.
void drop(Value* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const ValueTag tag = data[i].tag();
        if (tag == ValueTag::Str || tag == ValueTag::List) std::destroy_at(data + i);
    }
}

}  // namespace

ValueArena::ValueArena(const ValueArena& other) {
    // An empty source reserves nothing, so `data_` stays null.
    reserve(other.size_);
    for (const Value& value : other) ::new (static_cast<void*>(data_ + size_++)) Value(value);
}

ValueArena& ValueArena::operator=(const ValueArena& other) {
    if (this != &other) {
        // Copying first means a throwing copy leaves this arena's values untouched.
        ValueArena copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ValueArena::ValueArena(ValueArena&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ValueArena& ValueArena::operator=(ValueArena&& other) noexcept {
    if (this != &other) {
        drop(data_, size_);
        release(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

ValueArena::~ValueArena() {
    drop(data_, size_);
    release(data_);
}

void ValueArena::clear() {
    drop(data_, size_);
    size_ = 0;
}

// `capacity` must be at least `size_`. Repeated appends to an empty arena ask for 32, 64, then
// 128.
void ValueArena::grow(std::size_t capacity) {
    Value* moved = allocate(capacity);
    for (std::size_t i = 0; i < size_; ++i) {
        ::new (static_cast<void*>(moved + i)) Value(std::move(data_[i]));
    }
    // Moved-from strings and lists are still live objects and need their destructors.
    drop(data_, size_);
    release(data_);
    data_ = moved;
    capacity_ = capacity;
}

bool operator==(const ValueArena& a, const ValueArena& b) {
    // Capacity plays no part, and equal sizes keep the loop within both buffers.
    if (a.size_ != b.size_) return false;
    for (std::size_t i = 0; i < a.size_; ++i) {
        if (!morva::schema::values_equal(a.data_[i], b.data_[i])) return false;
    }
    return true;
}

}  // namespace dravo::net
