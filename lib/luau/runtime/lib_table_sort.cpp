// table.sort: an introsort over the table's array slots that spends the budget per comparison,
// refuses an order function that contradicts itself ("invalid order function for sorting") and
// stops when a comparison changes the table's length ("table modified during sorting").

#include <cmath>
#include <cstdlib>

#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

// Ranges up to this size are sorted by insertion.
constexpr int k_insertion_size = 12;

class Sorter {
  public:
    Sorter(lua_State* lua, int size, bool has_order)
        : lua_(lua), size_(size), has_order_(has_order), steps_(lua, 64) {}

    void sort(int lo, int hi, int depth) {
        while (hi - lo > k_insertion_size) {
            if (depth-- == 0) {
                heap_sort(lo, hi);
                return;
            }
            int mid = lo + (hi - lo) / 2;
            // The median of three: afterwards t[lo] <= t[mid] <= t[hi], which keeps both scans
            // below within the range for a consistent order.
            if (less_at(mid, lo)) swap(mid, lo);
            if (less_at(hi, mid)) {
                swap(hi, mid);
                if (less_at(mid, lo)) swap(mid, lo);
            }
            swap(mid, hi - 1);
            lua_rawgeti(lua_, 1, hi - 1);  // the pivot
            int i = lo, j = hi - 1;
            for (;;) {
                // Up from lo: the first value not below the pivot (left on the stack).
                while (true) {
                    if (++i >= hi) invalid_order();
                    lua_rawgeti(lua_, 1, i);
                    if (!less_top(-1, -2)) break;
                    lua_pop(lua_, 1);
                }
                // Down from the pivot: the first value not above it (left on the stack).
                while (true) {
                    if (--j < lo) invalid_order();
                    lua_rawgeti(lua_, 1, j);
                    if (!less_top(-3, -1)) break;
                    lua_pop(lua_, 1);
                }
                if (j < i) {
                    lua_pop(lua_, 2);
                    break;
                }
                // t[i] and t[j] are on the stack: store them swapped.
                lua_rawseti(lua_, 1, i);
                lua_rawseti(lua_, 1, j);
            }
            lua_pop(lua_, 1);
            swap(i, hi - 1);
            if (i - lo < hi - i) {
                sort(lo, i - 1, depth);
                lo = i + 1;
            } else {
                sort(i + 1, hi, depth);
                hi = i - 1;
            }
        }
        insertion_sort(lo, hi);
    }

  private:
    [[noreturn]] void invalid_order() {
        luaL_error(lua_, "invalid order function for sorting");
        std::abort();
    }

    // a < b for the values at stack indices `a` and `b` (relative indices allowed); both stay.
    bool less_top(int a, int b) {
        steps_.step();
        a = detail::abs_index(lua_, a);
        b = detail::abs_index(lua_, b);
        bool result;
        bool may_call =
            has_order_ || lua_type(lua_, a) == LUA_TTABLE || lua_type(lua_, a) == LUA_TUSERDATA;
        if (has_order_) {
            lua_pushvalue(lua_, 2);
            lua_pushvalue(lua_, a);
            lua_pushvalue(lua_, b);
            lua_call(lua_, 2, 1);
            result = lua_toboolean(lua_, -1) != 0;
            lua_pop(lua_, 1);
        } else {
            result = lua_lessthan(lua_, a, b) != 0;
        }
        if (may_call && static_cast<int>(lua_objlen(lua_, 1)) != size_)
            luaL_error(lua_, "table modified during sorting");
        return result;
    }

    bool less_at(int i, int j) {
        lua_rawgeti(lua_, 1, i);
        lua_rawgeti(lua_, 1, j);
        bool result = less_top(-2, -1);
        lua_pop(lua_, 2);
        return result;
    }

    void swap(int i, int j) {
        lua_rawgeti(lua_, 1, i);
        lua_rawgeti(lua_, 1, j);
        lua_rawseti(lua_, 1, i);
        lua_rawseti(lua_, 1, j);
    }

    void insertion_sort(int lo, int hi) {
        for (int i = lo + 1; i <= hi; ++i) {
            for (int j = i; j > lo && less_at(j, j - 1); --j) swap(j, j - 1);
        }
    }

    void sift_down(int lo, int root, int count) {
        for (;;) {
            int child = 2 * root + 1;
            if (child >= count) return;
            if (child + 1 < count && less_at(lo + child, lo + child + 1)) ++child;
            if (!less_at(lo + root, lo + child)) return;
            swap(lo + root, lo + child);
            root = child;
        }
    }

    void heap_sort(int lo, int hi) {
        int count = hi - lo + 1;
        for (int root = count / 2 - 1; root >= 0; --root) sift_down(lo, root, count);
        for (int end = count - 1; end > 0; --end) {
            swap(lo, lo + end);
            sift_down(lo, 0, end);
        }
    }

    lua_State* lua_;
    int size_;
    bool has_order_;
    detail::BudgetSteps steps_;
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
    sorter.sort(1, size, 2 * static_cast<int>(std::log2(size)) + 2);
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
