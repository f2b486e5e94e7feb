#pragma once
// Generic writing and reading of wire records (for the codec's .cpp files only: it pulls in
// Boost.PFR). A record is an aggregate whose fields are written in declaration order; vectors
// are sequences, optionals options, std::array fixed-size arrays, std::variant enumerations
// (one index byte, then the alternative), char32_t a one-character string. A value list
// (`schema::ValueList`) is flattened while it is written and rebuilt while it is read.

#include <array>
#include <bit>
#include <boost/pfr.hpp>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "dravo/dravo-net/codec/decoded_update.h"
#include "dravo/dravo-net/values/value_walk.h"
#include "dravo/dravo-net/values/wire_value.h"
#include "lib/base/text.h"
#include "lib/binser/reader.h"
#include "lib/binser/writer.h"

namespace dravo::net::wire {

template <class T>
concept Record = std::is_class_v<T> && std::is_aggregate_v<T>;

/// The index of `T` among the alternatives of a variant.
template <class T, class... Ts>
constexpr std::uint8_t index_in(const std::variant<Ts...>*) {
    std::uint8_t index = 0;
    (void)((std::is_same_v<T, Ts> ? false : (++index, true)) && ...);
    return index;
}

/// Writes records into one growing buffer.
class Out {
  public:
    explicit Out(std::vector<std::uint8_t>& buffer) : w_(buffer) {}

    /// True when a value list nested too deeply; the bytes written are then meaningless.
    bool too_deep() const { return too_deep_; }

    void put(bool v) { w_.boolean(v); }
    void put(std::uint8_t v) { w_.u8(v); }
    void put(std::int8_t v) { w_.u8(static_cast<std::uint8_t>(v)); }
    void put(std::uint16_t v) { w_.varint(v); }
    void put(std::uint32_t v) { w_.varint(v); }
    void put(std::uint64_t v) { w_.varint(v); }
    void put(std::int16_t v) { w_.i64(v); }
    void put(std::int32_t v) { w_.i64(v); }
    void put(std::int64_t v) { w_.i64(v); }
    void put(float v) { w_.f32(v); }
    void put(double v) { w_.f64(v); }
    void put(const std::string& v) { w_.string(v); }
    void put(char32_t v) { w_.character(v); }

    template <class T>
    void put(const std::vector<T>& v) {
        w_.varint(v.size());
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            w_.buffer().insert(w_.buffer().end(), v.begin(), v.end());
        } else {
            for (const auto& item : v) put(item);
        }
    }
    template <class T>
    void put(const std::optional<T>& v) {
        w_.option_tag(v.has_value());
        if (v) put(*v);
    }
    template <class T, std::size_t N>
    void put(const std::array<T, N>& v) {
        for (const auto& item : v) put(item);
    }
    template <class... Ts>
    void put(const std::variant<Ts...>& v) {
        static_assert(sizeof...(Ts) < 128, "variant indices are one byte");
        w_.u8(static_cast<std::uint8_t>(v.index()));
        std::visit([&](const auto& alt) { put(alt); }, v);
    }

    /// A value list: the count of its wire elements, then the elements depth first.
    void put(const morva::schema::ValueList& values) {
        // A list holding no lists is its own element count; otherwise one walk counts first.
        // Either pass also bounds the bytes of the elements, which are then written straight
        // into room made for them at once and cut to their length after.
        bool flat = true;
        std::size_t room = 0;
        for (const auto& value : values) {
            if (value.as_list() != nullptr) {
                flat = false;
                break;
            }
            room += scalar_room(value);
        }
        if (flat) {
            w_.varint(values.size());
            std::uint8_t* p = open(room);
            for (const auto& value : values) p = write_scalar(value, p);
            close(p);
            return;
        }
        std::uint64_t count = 0;
        room = 0;
        const bool fits = walk_values(
            values,
            [&](std::uint32_t) {
                ++count;
                room += 1 + max_u32_varint;
            },
            [&](const morva::schema::Value& value) {
                ++count;
                room += scalar_room(value);
            });
        if (!fits) {
            too_deep_ = true;
            return;
        }
        w_.varint(count);
        std::uint8_t* p = open(room);
        walk_values(
            values,
            [&](std::uint32_t items) {
                *p++ = list_wire_kind;
                p = write_varint(items, p);
            },
            [&](const morva::schema::Value& value) { p = write_scalar(value, p); });
        close(p);
    }

    template <Record R>
    void put(const R& record) {
        boost::pfr::for_each_field(record, [&](const auto& field) { put(field); });
    }

  private:
    static constexpr std::size_t max_u32_varint = 5;
    static constexpr std::size_t max_u64_varint = 10;
    /// The longest element but a string: a Vec3 or a Color (the kind and three f32).
    static constexpr std::size_t max_fixed_element = 13;
    static_assert(max_fixed_element >= 1 + max_u64_varint);

    /// The most bytes the element of a value that is not a list takes.
    static std::size_t scalar_room(const morva::schema::Value& value) {
        if (const auto* text = value.as_str()) return 1 + max_u64_varint + text->size();
        return max_fixed_element;
    }

    /// Room for `n` bytes at the end of the buffer, to be written from the pointer returned;
    /// `close` then cuts the buffer where the writing ended.
    std::uint8_t* open(std::size_t n) {
        auto& buffer = w_.buffer();
        const std::size_t at = buffer.size();
        buffer.resize(at + n);
        return buffer.data() + at;
    }
    void close(const std::uint8_t* end) {
        auto& buffer = w_.buffer();
        const auto used = static_cast<std::size_t>(end - buffer.data());
        assert(used <= buffer.size());
        buffer.resize(used);
    }

    static std::uint8_t* write_varint(std::uint64_t v, std::uint8_t* p) {
        while (v >= 0x80) {
            *p++ = static_cast<std::uint8_t>(v | 0x80);
            v >>= 7;
        }
        *p++ = static_cast<std::uint8_t>(v);
        return p;
    }
    template <class Bits>
    static std::uint8_t* write_le(Bits bits, std::uint8_t* p) {
        for (std::size_t i = 0; i < sizeof(Bits); ++i) {
            *p++ = static_cast<std::uint8_t>(bits >> (8 * i));
        }
        return p;
    }

    /// Writes the element of a value that is not a list at `p` (with `scalar_room` bytes
    /// there) and returns where it ends: the same bytes as its `scalar_to_wire` element.
    static std::uint8_t* write_scalar(const morva::schema::Value& value, std::uint8_t* p) {
        using morva::schema::ValueTag;
        switch (value.tag()) {
            case ValueTag::Bool:
                *p++ = kind_of<wv::Bool>;
                *p++ = *value.as_bool() ? 1 : 0;
                return p;
            case ValueTag::Int:
                *p++ = kind_of<wv::Int>;
                return write_varint(binser::zigzag(*value.as_int()), p);
            case ValueTag::Float:
                *p++ = kind_of<wv::Float>;
                return write_le(std::bit_cast<std::uint64_t>(*value.as_float()), p);
            case ValueTag::Vec3: {
                const auto& v = *value.as_vec3();
                *p++ = kind_of<wv::Vec3>;
                p = write_le(std::bit_cast<std::uint32_t>(v.x), p);
                p = write_le(std::bit_cast<std::uint32_t>(v.y), p);
                return write_le(std::bit_cast<std::uint32_t>(v.z), p);
            }
            case ValueTag::Color: {
                const auto& c = *value.as_color();
                *p++ = kind_of<wv::Color>;
                p = write_le(std::bit_cast<std::uint32_t>(c.r), p);
                p = write_le(std::bit_cast<std::uint32_t>(c.g), p);
                return write_le(std::bit_cast<std::uint32_t>(c.b), p);
            }
            case ValueTag::Str: {
                const auto& text = *value.as_str();
                *p++ = kind_of<wv::Str>;
                p = write_varint(text.size(), p);
                if (!text.empty()) std::memcpy(p, text.data(), text.size());
                return p + text.size();
            }
            case ValueTag::Enum:
                *p++ = kind_of<wv::Enum>;
                return write_varint(value.as_enum()->index, p);
            case ValueTag::Entity: {
                const auto& id = value.as_entity()->id;
                *p++ = kind_of<wv::Entity>;
                *p++ = id ? 1 : 0;
                return id ? write_varint(*id, p) : p;
            }
            case ValueTag::Rotation: {
                const auto& q = *value.as_rotation();
                const std::uint64_t packed = pack_rotation(q.x, q.y, q.z, q.w);
                *p++ = kind_of<wv::Rotation>;
                for (int i = 0; i < 6; ++i) *p++ = static_cast<std::uint8_t>(packed >> (8 * i));
                return p;
            }
            case ValueTag::List:
                break;
        }
        return p;
    }

    /// The index byte of a wire element kind.
    template <class T>
    static constexpr std::uint8_t kind_of = index_in<T>(static_cast<const WireValue*>(nullptr));

    binser::Writer w_;
    bool too_deep_ = false;
};

/// Reads records from a borrowed byte span; the first fault is kept.
class In {
  public:
    explicit In(std::span<const std::uint8_t> input) : r_(input) {}

    bool ok() const { return r_.ok() && !refusal_; }
    std::size_t remaining() const { return r_.remaining(); }
    /// The text of the first fault.
    std::string fault() const {
        if (refusal_) return *refusal_;
        if (const auto e = r_.error()) return std::string(binser::message(*e));
        return {};
    }
    /// Records a fault of the record layer (kept unless an earlier one is).
    void refuse(std::string text) {
        if (ok()) refusal_ = std::move(text);
    }

    void get(bool& v) { v = r_.boolean(); }
    void get(std::uint8_t& v) { v = r_.u8(); }
    void get(std::int8_t& v) { v = static_cast<std::int8_t>(r_.u8()); }
    void get(std::uint16_t& v) { v = r_.u16(); }
    void get(std::uint32_t& v) { v = r_.u32(); }
    void get(std::uint64_t& v) { v = r_.u64(); }
    void get(std::int16_t& v) { v = r_.i16(); }
    void get(std::int32_t& v) { v = r_.i32(); }
    void get(std::int64_t& v) { v = r_.i64(); }
    void get(float& v) { v = r_.f32(); }
    void get(double& v) { v = r_.f64(); }
    void get(std::string& v) { v = r_.string(); }
    /// A char: a string holding exactly one character.
    void get(char32_t& v) {
        const std::string text = r_.string();
        if (!r_.ok()) return;
        if (base::count_chars(text) != 1) {
            r_.fail(binser::DecodeError::bad_char);
            return;
        }
        std::size_t at = 0;
        v = base::decode_utf8(text, at);
    }

    template <class T>
    void get(std::vector<T>& v) {
        const std::uint64_t count = r_.count();
        v.clear();
        if (!ok()) return;
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            const auto raw = r_.take(count);
            v.assign(raw.begin(), raw.end());
        } else {
            // Every element of this protocol takes at least one byte.
            if (count > r_.remaining()) {
                r_.fail(binser::DecodeError::unexpected_end);
                return;
            }
            v.reserve(r_.reserve_for<T>(count));
            for (std::uint64_t i = 0; i < count && ok(); ++i) {
                get(v.emplace_back());
            }
        }
    }
    template <class T>
    void get(std::optional<T>& v) {
        if (r_.option_tag() && ok()) {
            get(v.emplace());
        } else {
            v.reset();
        }
    }
    template <class T, std::size_t N>
    void get(std::array<T, N>& v) {
        for (auto& item : v) get(item);
    }
    template <class... Ts>
    void get(std::variant<Ts...>& v) {
        const std::uint32_t index = r_.variant();
        if (!ok()) return;
        if (index >= sizeof...(Ts)) {
            r_.fail(binser::DecodeError::invalid_value);
            refusal_ = "unknown variant " + std::to_string(index);
            return;
        }
        // The alternative already held is read into in place, keeping what it allocated. (An
        // explicit `this` capture draws clang's unused-capture warning in every instantiation.)
        if (v.index() == index) {
            std::visit([&](auto& alt) { get(alt); }, v);
            return;
        }
        emplace_at(v, index, std::index_sequence_for<Ts...>{});
    }

    /// A value list, read straight into nested values.
    void get(morva::schema::ValueList& values) {
        if (auto read = read_values(r_, values); !read && !refusal_) {
            refusal_ = std::move(read.error());
        }
    }

    /// A world update, read into its own buffers (reused when it held one before).
    void get(DecodedWorldUpdate& update) {
        if (auto read = update.read(r_); !read && !refusal_) refusal_ = std::move(read.error());
    }

    template <Record R>
    void get(R& record) {
        boost::pfr::for_each_field(record, [this](auto& field) {
            if (ok()) get(field);
        });
    }

  private:
    template <class V, std::size_t... I>
    void emplace_at(V& v, std::uint32_t index, std::index_sequence<I...>) {
        ((index == I ? (get(v.template emplace<I>()), 0) : 0), ...);
    }

    binser::Reader r_;
    std::optional<std::string> refusal_;
};

/// The bytes of one record.
template <class T>
std::vector<std::uint8_t> to_bytes(const T& record) {
    std::vector<std::uint8_t> bytes;
    Out out(bytes);
    out.put(record);
    return bytes;
}

}  // namespace dravo::net::wire
