// table.sort: Luau's introsort over the table's array slots that spends the budget per
// comparison, refuses an order function that contradicts itself where Luau's does ("invalid
// order function for sorting") and stops when a comparison changes the table's length or makes
// it resize ("table modified during sorting").

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

// Luau's sort, step for step (so that an order function that contradicts itself meets the
// same comparisons, and fails where Luau's fails): a quicksort on the median of the first,
// middle and last values, with a comparison budget that halves and quarters per partition, past
// which the range is heap sorted. Positions are the table's, from 1. Without an order function,
// a table of numbers (no nan among them) or of strings is sorted in a copy of its values, the
// same steps on the copy, and written back: `<` of those cannot fail, call or disagree.
class Sorter {
  public:
    Sorter(lua_State* lua, int size, bool has_order)
        : lua_(lua), size_(size), has_order_(has_order), steps_(lua, 64) {}

    /// Without an order function, takes a copy of the values when they are all numbers or all
    /// strings.
    void prepare() {
        if (!has_order_) copy_plain_values();
    }

    /// True when the sort compares copies of numbers or strings (after `prepare`), calling no
    /// order function or metamethod.
    bool compares_plainly() const { return plain_ != Plain::none; }

    void sort_all() {
        sort(1, size_, size_);
        if (plain_ != Plain::none) write_back();
    }

    void sort(int lo, int hi, int limit) {
        while (lo < hi) {
            if (limit == 0) {
                heap_sort(lo, hi);
                return;
            }
            if (less_at(hi, lo)) swap(hi, lo);
            if (hi - lo == 1) break;
            int mid = lo + ((hi - lo) >> 1);
            if (less_at(mid, lo)) {
                swap(mid, lo);
            } else if (less_at(hi, mid)) {
                swap(mid, hi);
            }
            if (hi - lo == 2) break;
            // The pivot stays at hi - 1 while the range between is partitioned.
            int pivot = hi - 1;
            swap(mid, pivot);
            int i = lo, j = hi - 1;
            for (;;) {
                while (less_at(++i, pivot)) {
                    if (i >= hi) invalid_order();
                }
                while (less_at(pivot, --j)) {
                    if (j <= lo) invalid_order();
                }
                if (j < i) break;
                swap(i, j);
            }
            swap(pivot, i);
            limit = (limit >> 1) + (limit >> 2);
            if (i - lo < hi - i) {
                sort(lo, i - 1, limit);
                lo = i + 1;
            } else {
                sort(i + 1, hi, limit);
                hi = i - 1;
            }
        }
    }

  private:
    [[noreturn]] void invalid_order() {
        luaL_error(lua_, "invalid order function for sorting");
        std::abort();
    }

    enum class Plain { none, numbers, strings };
    /// The longest table of strings sorted in a copy (each string waits on the stack).
    static constexpr int k_most_texts = 4000;
    static std::size_t slot(int position) { return static_cast<std::size_t>(position - 1); }
    struct Text {
        std::string_view text;
        int position;  ///< where the string was in the table
    };

    // Takes the values into `numbers_` or `texts_` where they are all numbers (no nan) or all
    // strings. The strings stay on the stack above the arguments (slot 2 + position) until
    // they are written back; a table too long for the stack takes the general path.
    void copy_plain_values() {
        lua_rawgeti(lua_, 1, 1);
        int type = lua_type(lua_, -1);
        lua_pop(lua_, 1);
        if (type != LUA_TNUMBER && type != LUA_TSTRING) return;
        if (type == LUA_TSTRING && (size_ > k_most_texts || !lua_checkstack(lua_, size_ + 8)))
            return;
        for (int i = 1; i <= size_; ++i) {
            lua_rawgeti(lua_, 1, i);
            bool same = lua_type(lua_, -1) == type;
            if (same && type == LUA_TNUMBER) {
                double value = lua_tonumber(lua_, -1);
                same = value == value;
                numbers_.push_back(value);
                lua_pop(lua_, 1);
            } else if (same) {
                std::size_t length = 0;
                const char* text = lua_tolstring(lua_, -1, &length);
                texts_.push_back({std::string_view(text, length), i});
            }
            if (!same) {
                numbers_.clear();
                texts_.clear();
                lua_settop(lua_, 2);
                return;
            }
        }
        plain_ = type == LUA_TNUMBER ? Plain::numbers : Plain::strings;
    }

    // The sorted copy into the table.
    void write_back() {
        for (int i = 1; i <= size_; ++i) {
            if (plain_ == Plain::numbers) {
                lua_pushnumber(lua_, numbers_[slot(i)]);
            } else {
                lua_pushvalue(lua_, 2 + texts_[slot(i)].position);
            }
            lua_rawseti(lua_, 1, i);
        }
        lua_settop(lua_, 2);
    }

    // t[i] < t[j], by the order function or `<`.
    bool less_at(int i, int j) {
        steps_.step();
        if (plain_ == Plain::numbers) return numbers_[slot(i)] < numbers_[slot(j)];
        if (plain_ == Plain::strings) {
            const std::string_view a = texts_[slot(i)].text, b = texts_[slot(j)].text;
            charge_texts(a.size(), b.size());
            return a < b;
        }
        lua_rawgeti(lua_, 1, i);
        lua_rawgeti(lua_, 1, j);
        if (!has_order_ && lua_type(lua_, -2) == LUA_TSTRING && lua_type(lua_, -1) == LUA_TSTRING)
            charge_texts(lua_objlen(lua_, -2), lua_objlen(lua_, -1));
        bool result;
        bool may_call =
            has_order_ || lua_type(lua_, -2) == LUA_TTABLE || lua_type(lua_, -2) == LUA_TUSERDATA;
        if (has_order_) {
            lua_pushvalue(lua_, 2);
            lua_insert(lua_, -3);
            lua_call(lua_, 2, 1);
            result = lua_toboolean(lua_, -1) != 0;
            lua_pop(lua_, 1);
        } else {
            result = lua_lessthan(lua_, -2, -1) != 0;
            lua_pop(lua_, 2);
        }
        if (may_call && (static_cast<int>(lua_objlen(lua_, 1)) != size_ ||
                         detail::impl_of(lua_).vm.table_shape(lua_, 1) != shape_))
            luaL_error(lua_, "table modified during sorting");
        return result;
    }

    // Two texts compare up to the shorter one's end: a long one is charged by its bytes before
    // the comparison (shorter ones cost less than a check's worth, and the steps count them).
    void charge_texts(std::size_t a, std::size_t b) {
        constexpr std::size_t long_text = 1024;
        const std::size_t bytes = std::min(a, b);
        if (bytes >= long_text) charge(lua_, Work::bytes(bytes));
    }

    void swap(int i, int j) {
        if (plain_ == Plain::numbers) {
            std::swap(numbers_[slot(i)], numbers_[slot(j)]);
            return;
        }
        if (plain_ == Plain::strings) {
            std::swap(texts_[slot(i)], texts_[slot(j)]);
            return;
        }
        lua_rawgeti(lua_, 1, i);
        lua_rawgeti(lua_, 1, j);
        lua_rawseti(lua_, 1, i);
        lua_rawseti(lua_, 1, j);
    }

    // Sifts the value at `root` (counted from 0 within lo..hi) down the heap.
    void sift_down(int lo, int hi, int root) {
        int count = hi - lo + 1;
        while (root * 2 + 2 < count) {
            int left = root * 2 + 1, right = root * 2 + 2;
            int next = root;
            next = less_at(lo + next, lo + left) ? left : next;
            next = less_at(lo + next, lo + right) ? right : next;
            if (next == root) break;
            swap(lo + root, lo + next);
            root = next;
        }
        int last_left = root * 2 + 1;
        if (last_left == count - 1 && less_at(lo + root, lo + last_left))
            swap(lo + root, lo + last_left);
    }

    void heap_sort(int lo, int hi) {
        int count = hi - lo + 1;
        for (int i = count / 2 - 1; i >= 0; --i) sift_down(lo, hi, i);
        for (int i = count - 1; i > 0; --i) {
            swap(lo, lo + i);
            sift_down(lo, lo + i - 1, 0);
        }
    }

    lua_State* lua_;
    int size_;
    std::uint64_t shape_ = detail::impl_of(lua_).vm.table_shape(lua_, 1);
    bool has_order_;
    StepCharge steps_;
    Plain plain_ = Plain::none;
    std::vector<double> numbers_;
    std::vector<Text> texts_;
};

int table_sort(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    if (is_frozen(lua, 1)) raise_readonly_error(lua);
    bool has_order = !lua_isnoneornil(lua, 2);
    if (has_order) luaL_checktype(lua, 2, LUA_TFUNCTION);
    lua_settop(lua, 2);
    int size = static_cast<int>(lua_objlen(lua, 1));
    if (size < 2) return 0;
    luaL_checkstack(lua, 8, "table too big to sort");
    Sorter sorter(lua, size, has_order);
    sorter.prepare();
    // The order function and __lt run as calls of this native function; numbers and strings
    // alone compare without any.
    bool calls = !sorter.compares_plainly();
    if (calls) detail::enter_native_call(lua);
    sorter.sort_all();
    if (calls) detail::leave_native_call(lua);
    return 0;
}

}  // namespace

namespace detail {

void open_table_sort(lua_State* lua) {
    lua_getglobal(lua, "table");
    set_function(lua, -1, "sort", table_sort);
    lua_pop(lua, 1);
}

}  // namespace detail
}  // namespace luau
