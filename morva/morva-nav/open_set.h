#pragma once
// The path search's open set: entries leave least first by (f, g, place), compared as unsigned
// numbers, in whatever order they were pushed.
//
// A search with a consistent estimate pushes no entry with an f below the least one's, and a
// walking step pushes one at most 28 above it (a step costs at most 14 and changes the estimate
// by at most 14). While pushes keep below 64 above the least f, the set is a ring of 64 buckets
// by f: a push to a later f is appended to its bucket unsorted. When a bucket's f becomes the
// least, its entries are sorted once by (g, place), and entries pushed at that f afterwards are
// put in their place among them. The first push outside that window (a long link, or a sum
// that wrapped) turns the set into one four-way heap over the full numbers for the rest of the
// search, which yields the same order.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "lib/base/assert.h"

namespace morva::nav::detail {

/// One open entry: (f, g) packed so that their integer order is the tuple order, and the place
/// index (whose order is the order of (cell, level)).
struct OpenEntry {
    OpenEntry(std::uint32_t f, std::uint32_t g, std::uint32_t place_index)
        : cost((std::uint64_t{f} << 32) | g), place(place_index) {}
    std::uint32_t f() const { return static_cast<std::uint32_t>(cost >> 32); }
    std::uint32_t g() const { return static_cast<std::uint32_t>(cost); }
    std::uint64_t cost;
    std::uint32_t place;
};

class OpenSet {
  public:
    void clear() {
        for (std::vector<Keyed>& b : buckets_) b.clear();
        sorted_.clear();
        heap_.clear();
        filled_ = 0;
        least_f_ = 0;
        size_ = 0;
        mode_ = Mode::fresh;
    }

    bool empty() const { return size_ == 0; }

    void push(const OpenEntry& e) { push(e.f(), e.g(), e.place); }

    void push(std::uint32_t f, std::uint32_t g, std::uint32_t place) {
        ++size_;
        // Wraps past the window for an f below the least.
        const std::uint32_t ahead = f - least_f_;
        if (mode_ == Mode::buckets && ahead < ring) {
            const Keyed k = (std::uint64_t{g} << 32) | place;
            if (ahead != 0) {
                buckets_[f % ring].push_back(k);
                filled_ |= std::uint64_t{1} << (f % ring);
            } else {
                insert_least(k);
            }
            return;
        }
        push_outside(f, g, place);
    }

    /// The least entry, removed; the set must not be empty.
    OpenEntry pop() {
        TOVLEN_ASSERT(size_ > 0, "pop is called on a set with entries");
        --size_;
        if (mode_ == Mode::heap) return heap_pop();
        if (sorted_.empty()) next_least();
        const Keyed k = sorted_.back();
        sorted_.pop_back();
        return OpenEntry{least_f_, static_cast<std::uint32_t>(k >> 32),
                         static_cast<std::uint32_t>(k)};
    }

    /// The place of the entry most likely to leave next (the least entry once the one just
    /// taken is gone, unless a push comes before it), for the search to fetch its memory early;
    /// none known, the largest number.
    std::uint32_t likely_next_place() const {
        if (mode_ != Mode::buckets || sorted_.empty()) return UINT32_MAX;
        return static_cast<std::uint32_t>(sorted_.back());
    }

  private:
    static constexpr std::uint32_t ring = 64;

    // An entry at a known f: (g, place) as one number.
    using Keyed = std::uint64_t;

    // A push at the least f, put in its place among the sorted entries (highest first): its g
    // lies above the last one taken, so it lands among the last entries.
    void insert_least(const Keyed& k) {
        sorted_.push_back(k);
        std::size_t i = sorted_.size() - 1;
        Keyed* const v = sorted_.data();
        while (i > 0 && v[i - 1] < k) {
            v[i] = v[i - 1];
            --i;
        }
        v[i] = k;
    }

    // The first push, and every push of the heap or outside the window.
    [[gnu::noinline]] void push_outside(std::uint32_t f, std::uint32_t g, std::uint32_t place) {
        if (mode_ == Mode::fresh) {
            least_f_ = f;
            mode_ = Mode::buckets;
            insert_least((std::uint64_t{g} << 32) | place);
            return;
        }
        if (mode_ == Mode::buckets) become_heap();
        heap_push(OpenEntry{f, g, place});
    }

    // The next bucket with entries, going round the ring from the least f, becomes the least:
    // sorted highest first, so the least is taken from the back.
    void next_least() {
        TOVLEN_ASSERT(filled_ != 0, "entries left outside the least f sit in a later bucket");
        const unsigned shift = least_f_ % ring;
        const std::uint64_t turned = (filled_ >> shift) | (filled_ << ((ring - shift) % ring));
        least_f_ += static_cast<std::uint32_t>(__builtin_ctzll(turned));
        sorted_.swap(buckets_[least_f_ % ring]);
        filled_ &= ~(std::uint64_t{1} << (least_f_ % ring));
        TOVLEN_ASSERT(!sorted_.empty(), "a bucket marked filled holds entries");
        std::sort(sorted_.begin(), sorted_.end(), std::greater<>{});
    }

    void become_heap() {
        auto move = [&](std::vector<Keyed>& from, std::uint32_t f) {
            for (const Keyed& k : from) {
                heap_push(OpenEntry{f, static_cast<std::uint32_t>(k >> 32),
                                    static_cast<std::uint32_t>(k)});
            }
            from.clear();
        };
        move(sorted_, least_f_);
        for (std::uint32_t i = 1; i < ring; ++i) move(buckets_[(least_f_ + i) % ring], least_f_ + i);
        filled_ = 0;
        mode_ = Mode::heap;
    }

    // The heap's order: cost first, then place.
    static unsigned __int128 heap_key(const OpenEntry& e) {
        return (static_cast<unsigned __int128>(e.cost) << 32) | e.place;
    }

    void heap_push(const OpenEntry& e) {
        std::size_t i = heap_.size();
        heap_.push_back(e);
        OpenEntry* h = heap_.data();
        const unsigned __int128 k = heap_key(e);
        while (i > 0) {
            const std::size_t parent = (i - 1) / 4;
            if (!(k < heap_key(h[parent]))) break;
            h[i] = h[parent];
            i = parent;
        }
        h[i] = e;
    }

    OpenEntry heap_pop() {
        TOVLEN_ASSERT(!heap_.empty(), "the heap holds every entry of the set");
        OpenEntry* h = heap_.data();
        const OpenEntry top = h[0];
        const OpenEntry last = heap_.back();
        heap_.pop_back();
        const std::size_t n = heap_.size();
        if (n == 0) return top;
        const unsigned __int128 k = heap_key(last);
        std::size_t i = 0;
        while (true) {
            const std::size_t first = 4 * i + 1;
            if (first >= n) break;
            std::size_t least = first;
            unsigned __int128 least_key = heap_key(h[first]);
            const std::size_t end = std::min(first + 4, n);
            for (std::size_t c = first + 1; c < end; ++c) {
                const unsigned __int128 ck = heap_key(h[c]);
                if (ck < least_key) {
                    least = c;
                    least_key = ck;
                }
            }
            if (!(least_key < k)) break;
            h[i] = h[least];
            i = least;
        }
        h[i] = last;
        return top;
    }

    std::array<std::vector<Keyed>, ring> buckets_;
    // The entries at the least f, highest first: sorted when it became the least, and those
    // pushed since put in their place.
    std::vector<Keyed> sorted_;
    std::vector<OpenEntry> heap_;
    // Bit i set when bucket i holds entries; the least f's own bucket stays empty.
    std::uint64_t filled_ = 0;
    std::uint32_t least_f_ = 0;
    std::size_t size_ = 0;
    // Fresh until the first push sets the least f; buckets while every push keeps within the
    // window; the heap for the rest of the search after one does not.
    enum class Mode : std::uint8_t { fresh, buckets, heap };
    Mode mode_ = Mode::fresh;
};

}  // namespace morva::nav::detail
