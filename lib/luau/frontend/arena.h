#pragma once
// The arena that owns every node of one parse: nodes are trivially destructible and freed all at
// once with the arena.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace luau {

/// Bump allocator for AST nodes, their arrays and decoded strings of one parse.
class Arena {
  public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    /// Allocates `size` bytes aligned to `align`.
    void* allocate(std::size_t size, std::size_t align) {
        std::size_t start = (used_ + align - 1) & ~(align - 1);
        if (blocks_.empty() || start + size > block_size_) {
            block_size_ = std::max<std::size_t>(size + align, 64 * 1024);
            blocks_.push_back(std::make_unique<std::byte[]>(block_size_));
            start = 0;
            // Fresh blocks come from operator new[] and are aligned for any fundamental type.
        }
        used_ = start + size;
        return blocks_.back().get() + start;
    }

    /// Constructs a node in the arena.
    template <class T, class... Args>
    T* make(Args&&... args) {
        static_assert(std::is_trivially_destructible_v<T>);
        return new (allocate(sizeof(T), alignof(T))) T{std::forward<Args>(args)...};
    }

    /// Copies `items` into the arena.
    template <class T>
    std::span<T> copy(const std::vector<T>& items) {
        static_assert(std::is_trivially_destructible_v<T>);
        if (items.empty()) return {};
        T* data = static_cast<T*>(allocate(sizeof(T) * items.size(), alignof(T)));
        std::uninitialized_copy(items.begin(), items.end(), data);
        return {data, items.size()};
    }

    /// Copies `text` into the arena.
    std::string_view copy(std::string_view text) {
        if (text.empty()) return {};
        char* data = static_cast<char*>(allocate(text.size(), 1));
        std::memcpy(data, text.data(), text.size());
        return {data, text.size()};
    }

  private:
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::size_t block_size_ = 0;
    std::size_t used_ = 0;
};

}  // namespace luau
