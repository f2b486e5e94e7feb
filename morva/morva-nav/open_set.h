#pragma once
// The path search's open set: entries leave least first by (cost, place), compared as unsigned
// numbers. While every entry pushed is at least the last one taken, as a search with a
// consistent estimate pushes them, the set is a radix queue over the cost (cheap pushes, each
// entry moved between a few buckets); the first push below the last taken turns it into a
// binary heap for the rest of the search, which yields the same order.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace morva::nav::detail {

/// One open entry: (f, g) and (cell, level) packed so that their integer order is the tuple
/// order.
struct OpenEntry {
    OpenEntry(std::uint32_t f, std::uint32_t g, std::uint32_t cell, std::uint8_t level)
        : cost((std::uint64_t{f} << 32) | g), place((std::uint64_t{cell} << 8) | level) {}
    std::uint32_t g() const { return static_cast<std::uint32_t>(cost); }
    std::uint32_t cell() const { return static_cast<std::uint32_t>(place >> 8); }
    std::uint8_t level() const { return static_cast<std::uint8_t>(place); }
    std::uint64_t cost;
    std::uint64_t place;
};

class OpenSet {
  public:
    void clear() {
        for (std::vector<OpenEntry>& b : buckets_) b.clear();
        heap_.clear();
        last_ = 0;
        size_ = 0;
        as_heap_ = false;
    }

    bool empty() const { return size_ == 0; }

    void push(const OpenEntry& e) {
        ++size_;
        if (as_heap_) {
            heap_.push_back(e);
            std::push_heap(heap_.begin(), heap_.end(), Later{});
            return;
        }
        if (e.cost < last_) {
            become_heap();
            heap_.push_back(e);
            std::push_heap(heap_.begin(), heap_.end(), Later{});
            return;
        }
        if (e.cost == last_) {
            // Bucket 0 is kept sorted by place, highest first.
            std::vector<OpenEntry>& b = buckets_[0];
            b.insert(std::upper_bound(b.begin(), b.end(), e,
                                      [](const OpenEntry& x, const OpenEntry& y) {
                                          return x.place > y.place;
                                      }),
                     e);
            return;
        }
        buckets_[bucket_of(e.cost)].push_back(e);
    }

    /// The least entry, removed; the set must not be empty.
    OpenEntry pop() {
        --size_;
        if (as_heap_) {
            std::pop_heap(heap_.begin(), heap_.end(), Later{});
            const OpenEntry e = heap_.back();
            heap_.pop_back();
            return e;
        }
        std::vector<OpenEntry>& least = buckets_[0];
        if (least.empty()) {
            std::size_t i = 1;
            while (buckets_[i].empty()) ++i;
            std::vector<OpenEntry>& b = buckets_[i];
            std::uint64_t lowest = b.front().cost;
            for (const OpenEntry& e : b) lowest = std::min(lowest, e.cost);
            last_ = lowest;
            for (const OpenEntry& e : b) buckets_[bucket_of(e.cost)].push_back(e);
            b.clear();
            std::sort(least.begin(), least.end(),
                      [](const OpenEntry& x, const OpenEntry& y) { return x.place > y.place; });
        }
        const OpenEntry e = least.back();
        least.pop_back();
        return e;
    }

  private:
    // The heap's order: the least entry leaves first.
    struct Later {
        bool operator()(const OpenEntry& a, const OpenEntry& b) const {
            return a.cost != b.cost ? a.cost > b.cost : a.place > b.place;
        }
    };

    // 0 for the last cost taken, else one more than the highest bit in which the cost differs.
    std::size_t bucket_of(std::uint64_t cost) const {
        const std::uint64_t diff = cost ^ last_;
        return diff == 0 ? 0 : static_cast<std::size_t>(64 - __builtin_clzll(diff));
    }

    void become_heap() {
        for (std::vector<OpenEntry>& b : buckets_) {
            heap_.insert(heap_.end(), b.begin(), b.end());
            b.clear();
        }
        std::make_heap(heap_.begin(), heap_.end(), Later{});
        as_heap_ = true;
    }

    std::array<std::vector<OpenEntry>, 65> buckets_;
    std::vector<OpenEntry> heap_;
    std::uint64_t last_ = 0;
    std::size_t size_ = 0;
    bool as_heap_ = false;
};

}  // namespace morva::nav::detail
