/*
 * Renders block descriptors as indented text, so that a changed declaration shows up as a text
 * difference. declarations_text joins the dumps made by declaration_text, which walks each
 * descriptor's lists in stored order and hands fields and parameters to the detail helpers. Those
 * lean on type_text and value_text, which call each other: a record type prints its fields'
 * defaults, and a value needs its type to name enum variants and to type nested items. Callables
 * have no text form, so only their presence is written. read_golden loads a stored text from the
 * source tree.
 */
#pragma once
// A plain-text dump of block declarations for golden tests: every name, field order, type with
// its range or limit, default, parameter, result and which engine slots are bound.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/base/number_text.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks::testing {

using schema::TypeKind;
using schema::ValueTag;

// Declared ahead because type_text prints the defaults of record fields with it.
inline std::string value_text(const Value& value, const FieldType& type);

// Recurses through list elements and record fields, so a nested type comes out on one line: a list
// of up to 8 integers from 0 to 100 reads "list<=8 of int 0..100". Each case dereferences the
// accessor of its own kind without a null check, so a case must stay paired with its kind.
inline std::string type_text(const FieldType& type) {
    switch (type.kind()) {
        case TypeKind::Bool:
            return "bool";
        case TypeKind::Int:
            return fmt::format("int {}..{}", type.as_int()->min, type.as_int()->max);
        case TypeKind::Number:
            return fmt::format("number {}..{}", base::number_text(type.as_number()->min),
                               base::number_text(type.as_number()->max));
        case TypeKind::Vector3:
            return "Vector3";
        case TypeKind::Rotation:
            return "Rotation";
        case TypeKind::Color:
            return "Color";
        case TypeKind::String:
            return fmt::format("string<={}", type.as_string()->max_bytes);
        case TypeKind::Enum:
            return fmt::format("enum({})", fmt::join(type.as_enum()->variants, ", "));
        case TypeKind::Entity:
            return "Entity";
        case TypeKind::List:
            return fmt::format("list<={} of {}", type.as_list()->max_items,
                               type_text(type.as_list()->element()));
        case TypeKind::Record: {
            std::vector<std::string> parts;
            for (const FieldDef& f : type.as_record()->fields) {
                parts.push_back(fmt::format("{}: {} = {}", f.name, type_text(f.type),
                                            value_text(f.default_value, f.type)));
            }
            // Doubled braces are fmt's escape for literal ones: the outer pairs are printed and
            // the inner pair takes the joined parts. A record with one field "on" gives "record
            // {on: bool = false}".
            return fmt::format("record {{{}}}", fmt::join(parts, "; "));
        }
    }
    // The switch has no default label, so a compiler that warns about unhandled enumerators can
    // point here when a kind is added.
    return "?";
}

// The value's own tag picks the format, not the declared type, so a default of the wrong kind
// prints as what it really holds. The type is consulted just for enums and lists.
inline std::string value_text(const Value& value, const FieldType& type) {
    // Vector, rotation and colour parts are formatted as floats: widened to double, 0.1f becomes
    // about 0.100000001 and could bring those extra digits into the dump.
    auto f32 = [](float v) { return base::number_text_f32(v); };
    switch (value.tag()) {
        case ValueTag::Bool:
            return *value.as_bool() ? "true" : "false";
        case ValueTag::Int:
            return fmt::format("{}", *value.as_int());
        case ValueTag::Float:
            return base::number_text(*value.as_float());
        case ValueTag::Vec3: {
            const auto& v = *value.as_vec3();
            return fmt::format("({}, {}, {})", f32(v.x), f32(v.y), f32(v.z));
        }
        case ValueTag::Rotation: {
            const auto& q = *value.as_rotation();
            return fmt::format("({}, {}, {}, {})", f32(q.x), f32(q.y), f32(q.z), f32(q.w));
        }
        case ValueTag::Color: {
            const auto& c = *value.as_color();
            return fmt::format("({}, {}, {})", f32(c.r), f32(c.g), f32(c.b));
        }
        case ValueTag::Str:
            return fmt::format("\"{}\"", *value.as_str());
        case ValueTag::Enum: {
            std::uint16_t i = value.as_enum()->index;
            const auto* e = type.as_enum();
            // The index is checked before the lookup, so index 3 of a three-variant enum prints
            // "enum #3 (out of range)" instead of reading past the end. A value whose type is no
            // enum takes the same path.
            if (e && i < e->variants.size()) return fmt::format("\"{}\"", e->variants[i]);
            return fmt::format("enum #{} (out of range)", i);
        }
        case ValueTag::Entity: {
            const auto& id = value.as_entity()->id;
            return id ? fmt::format("entity {}", *id) : "none";
        }
        case ValueTag::List: {
            std::vector<std::string> parts;
            // Lists and records share the List tag, so the type has to tell them apart: items of a
            // list have one element type, while those of a record are typed by position.
            const auto* list_type = type.as_list();
            const auto* record_type = type.as_record();
            const ValueList& list = *value.as_list();
            for (std::size_t i = 0; i < list.size(); ++i) {
                // A record value is the list of its field values, each of its field's type.
                if (record_type && i < record_type->fields.size()) {
                    parts.push_back(value_text(list[i], record_type->fields[i].type));
                } else {
                    // Items past a record's last field, or with neither a list nor a record type,
                    // are printed against a default-made FieldType, so surplus values still show
                    // in the dump.
                    parts.push_back(list_type ? value_text(list[i], list_type->element())
                                              : value_text(list[i], FieldType()));
                }
            }
            return fmt::format("[{}]", fmt::join(parts, ", "));
        }
    }
    return "?";
}

namespace detail {

// The leading index makes a reordering visible, which matters because record values are matched to
// fields by position. A line reads "0 level: int 1..10 = 1" after the indent.
inline void fields_text(std::string& out, const std::vector<FieldDef>& fields, const char* indent) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        out += fmt::format("{}{} {}: {} = {}\n", indent, i, f.name, type_text(f.type),
                           value_text(f.default_value, f.type));
    }
}

inline void params_text(std::string& out, const std::vector<ParamDecl>& params,
                        const char* indent) {
    for (const ParamDecl& p : params) {
        out += fmt::format("{}{}: {}{}\n", indent, p.name, type_text(p.type),
                           p.optional ? " (may be left out)" : "");
    }
}

inline const char* bound(bool present) { return present ? "bound" : "absent"; }

}  // namespace detail

// The needs, settings and hooks lines are written even when there is nothing to list, while the
// other sections leave no trace when empty. A block that declares nothing therefore dumps to four
// lines.
inline std::string declaration_text(const BlockDescriptor& b) {
    std::string out = fmt::format("block {} {}.{}\n", b.name, b.version.major, b.version.minor);
    out += fmt::format("  needs: [{}]\n", fmt::join(b.needs, ", "));
    out += fmt::format("  settings: {}\n", b.settings.size());
    detail::fields_text(out, b.settings, "    ");
    for (const BlockComponent& c : b.components) {
        // The null test must come first, as the rest dereferences ops. A table missing one of its
        // six operations is labelled incomplete, so a half-bound component cannot pass for a full
        // one.
        const char* ops = !c.ops ? "bag"
                          : (c.ops->get && c.ops->has && c.ops->ids && c.ops->set &&
                             c.ops->remove && c.ops->with_field)
                              ? "ops"
                              : "ops (incomplete)";
        out += fmt::format("  component {} {} {}\n", c.name,
                           c.replicated ? "replicated" : "not replicated", ops);
        detail::fields_text(out, c.fields, "    ");
    }
    for (const EventDecl& e : b.events) {
        out += fmt::format("  event {}\n", e.name);
        detail::params_text(out, e.payload, "    ");
    }
    for (const BlockFunction& fn : b.functions) {
        // Either native or view counts as bound, so moving a function from one to the other leaves
        // this text unchanged.
        out += fmt::format("  function {} -> {} native {}\n", fn.name,
                           fn.returns ? type_text(*fn.returns) : "nothing",
                           detail::bound(fn.native || fn.view));
        detail::params_text(out, fn.params, "    ");
    }
    for (const BlockSystem& s : b.systems) {
        out += fmt::format("  system {} phase {} run {}\n", s.name, s.phase,
                           detail::bound(bool(s.run)));
    }
    for (const TableDecl& t : b.tables) {
        out += fmt::format("  table {} max_rows {} row_check {}\n", t.name, t.max_rows,
                           detail::bound(bool(t.row_check)));
        detail::fields_text(out, t.fields, "    ");
    }
    for (const MirrorRule& m : b.mirror_rules) {
        out += fmt::format("  mirror {} rule {} merge {} differs {}\n", m.component, m.rule,
                           detail::bound(bool(m.merge)), detail::bound(bool(m.differs)));
    }
    // Hooks share one line with fixed places, so binding one changes a word rather than adding a
    // line.
    out += fmt::format(
        "  hooks: on_player_left {}, on_entity_destroyed {}, add_actions {}, on_events {}, "
        "poses_at {}, carried_entity {}\n",
        detail::bound(bool(b.on_player_left)), detail::bound(bool(b.on_entity_destroyed)),
        detail::bound(bool(b.add_actions)), detail::bound(bool(b.on_events)),
        detail::bound(bool(b.poses_at)), detail::bound(bool(b.carried_entity)));
    return out;
}

// No separator is needed, since each dump ends in a newline. The order of the blocks is part of
// the text.
inline std::string declarations_text(const std::vector<BlockDescriptor>& blocks) {
    std::string out;
    for (const BlockDescriptor& b : blocks) out += declaration_text(b);
    return out;
}

inline std::string read_golden(const std::string& name) {
    // Binary mode keeps line endings exactly as stored. A file that cannot be opened yields an
    // empty string, so the caller sees a text mismatch and not an error about the file.
    std::ifstream in(std::string(TOVLEN_SOURCE_DIR) + "/morva/morva-blocks/tests/" + name,
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace morva::blocks::testing
