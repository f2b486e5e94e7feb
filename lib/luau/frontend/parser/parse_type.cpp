// Parser: type annotations, type packs and generic lists. Types are kept in the tree for their
// locations and checked for syntax; nothing of them reaches the emitted code.
#include <fmt/format.h>

#include "lib/luau/frontend/parser/parser.h"
#include "lib/luau/frontend/parser/string_escapes.h"

namespace luau {
namespace {

// Unions and intersections longer than this are refused, as deep recursion would be.
constexpr std::size_t type_length_limit = 1000;

}  // namespace

// Every type node in this file is built here. The children are copied into the arena, so callers
// may pass a temporary list or a local vector that dies on return. Kind, location and children are
// set here, while name and prefix are filled in by the few callers that need them.
AstType* Parser::make_type(TypeKind kind, Location location, std::vector<AstType*> children) {
    AstType* type = arena_.make<AstType>();
    type->kind = kind;
    type->location = location;
    type->children = arena_.copy(children);
    return type;
}

// Reports and still returns a node, so callers can read the result's kind or location without a
// null check. If an earlier error is already recorded, report() ignores this one and only the node
// matters.
AstType* Parser::type_error(Location location, std::string message) {
    report(location, std::move(message));
    return make_type(TypeKind::error, location);
}

// Recognises the two pack spellings, "...T" and "T...", without consuming anything. The second
// needs the lookahead token, because a lone name is an ordinary type. Callers test this before
// falling back to a type, since parse_simple_type rejects "..." after a type name.
bool Parser::should_parse_type_pack() {
    if (current().type == t_dot3) return true;
    return current().type == t_name && lookahead().type == t_dot3;
}

// Returns null, with nothing consumed, when no ':' follows; callers store that null as "no
// annotation".
AstType* Parser::parse_optional_annotation() {
    if (current().type != ':') return nullptr;
    next_token();
    return parse_type();
}

// Parses one operand and then any operators after it. Depth checks only ever add to recursion_, so
// the value on entry is put back after the operand and again at the end. Sibling types therefore
// don't add up, and only real nesting counts towards the limit.
AstType* Parser::parse_type() {
    unsigned saved = recursion_;
    Location begin = current().begin;
    AstType* type = nullptr;
    // A leading '|' or '&' is allowed: the operand stays null and the suffix loop starts at the
    // operator. "| A" thus becomes a union with one part.
    if (current().type != '|' && current().type != '&') {
        type = parse_simple_type(false);
        recursion_ = saved;
    }
    AstType* result = parse_type_suffix(type, begin);
    recursion_ = saved;
    return result;
}

// Collects operands in a flat list instead of recursing for each operator. "A | B?" gives a union
// of three parts: A, B and an optional marker. The type passed in is null when the annotation
// starts with an operator.
AstType* Parser::parse_type_suffix(AstType* type, Location begin) {
    std::vector<AstType*> parts;
    if (type) parts.push_back(type);
    increment_recursion("type annotation");
    bool is_union = false;
    bool is_intersection = false;
    bool has_optional = false;
    while (!failed_) {
        int c = current().type;
        if (c == '|') {
            next_token();
            // Restored after each operand so that a long flat union isn't mistaken for deep
            // nesting; its length is limited separately below.
            unsigned saved = recursion_;
            parts.push_back(parse_simple_type(false));
            recursion_ = saved;
            is_union = true;
        } else if (c == '?') {
            Location location = current().begin;
            next_token();
            if (!has_optional) parts.push_back(make_type(TypeKind::optional, location));
            is_union = true;
            has_optional = true;
        } else if (c == '&') {
            next_token();
            unsigned saved = recursion_;
            parts.push_back(parse_simple_type(false));
            recursion_ = saved;
            is_intersection = true;
        } else if (c == t_dot3) {
            // The token isn't consumed here. The loop ends because report() sets failed_.
            report(current().begin, "Unexpected '...' after type annotation");
        } else {
            break;
        }
        // The optional marker gets a slot of its own: 1000 parts are accepted without a '?', and
        // 1001 with one.
        if (parts.size() > type_length_limit + (has_optional ? 1 : 0))
            report(parts.back()->location,
                   "Exceeded allowed type length; simplify your type annotation to make the code "
                   "compile");
    }
    // Without an operator the operand is returned as it is, with no wrapper node. "| A" doesn't
    // take this path, because the operator has set is_union.
    if (parts.size() == 1 && !is_union && !is_intersection) return parts[0];
    // Reached when no operand came in and the loop never ran, for instance because the depth check
    // above failed.
    if (parts.empty()) return make_type(TypeKind::error, begin);
    // '?' counts as a union, so "A? & B" is refused just like "A | B & C". In "(A | B) & C" the
    // parentheses yield a single group node, so only '&' is seen at this level.
    if (is_union && is_intersection)
        return type_error(
            begin,
            "Mixing union and intersection types is not allowed; consider wrapping in "
            "parentheses.");
    return make_type(is_union ? TypeKind::union_ : TypeKind::intersection, begin, std::move(parts));
}

// Parses one operand, without the '|', '&' or '?' that may follow it. With allow_pack set, a
// parenthesized list that isn't a function type may come back as a pack_list, which the caller has
// to check for. The raised recursion_ is not lowered here; parse_type and parse_type_suffix
// restore it.
AstType* Parser::parse_simple_type(bool allow_pack) {
    increment_recursion("type annotation");
    Location start = current().begin;
    std::span<AstAttr> attributes;
    if (current().type == t_attribute || current().type == t_attribute_open) {
        attributes = parse_attributes();
        // Attributes are accepted only in front of a function type, which starts with its
        // parameters or its generics.
        if (current().type != '(' && current().type != '<')
            return type_error(current().begin,
                              fmt::format("Expected '(' when parsing function parameters, got {}",
                                          token_text(current())));
        return parse_function_type(allow_pack, attributes);
    }
    switch (current().type) {
        case t_nil: {
            next_token();
            AstType* type = make_type(TypeKind::reference, start);
            type->name = "nil";
            return type;
        }
        case t_true:
        case t_false: {
            next_token();
            // Which of the two literals was written is not recorded in the node.
            return make_type(TypeKind::singleton_bool, start);
        }
        case t_raw_string:
        case t_quoted_string: {
            // The literal has to be decoded before next_token() moves off it. The check for
            // failure can wait until afterwards.
            auto value = parse_string_content(current());
            next_token();
            if (!value)
                return type_error(start, "String literal contains malformed escape sequence");
            AstType* type = make_type(TypeKind::singleton_string, start);
            type->name = *value;
            return type;
        }
        case t_interp_begin:
        case t_interp_simple:
            // The whole interpolated string is parsed first, so an error inside it is the one that
            // gets reported.
            parse_interp_string();
            return type_error(start, "Interpolated string literals cannot be used as types");
        case t_broken_string:
            next_token();
            return type_error(start, "Malformed string; did you forget to finish it?");
        case t_name: {
            Name name = parse_name("type name");
            std::string_view prefix;
            // "M.T" is stored as prefix "M" and name "T". Only one qualifier is read, so a second
            // '.' is left for the caller.
            if (current().type == '.') {
                Location point = current().begin;
                next_token();
                prefix = name.name;
                name = parse_index_name("field name", point);
            } else if (current().type == t_dot3) {
                report(
                    current().begin,
                    "Unexpected '...' after type name; type pack is not allowed in this context");
            } else if (name.name == "typeof") {
                // "typeof" is recognised by its spelling, and only when neither '.' nor '...'
                // follows. The operand goes through the ordinary expression parser for its syntax,
                // and its tree is dropped.
                Token typeof_begin = current();
                expect_and_consume('(', "typeof type");
                parse_expr();
                expect_match_and_consume(')', typeof_begin);
                return make_type(TypeKind::typeof_expr, start);
            }
            std::span<AstType*> params;
            if (current().type == '<') params = parse_type_params();
            AstType* type = make_type(TypeKind::reference, start);
            type->prefix = prefix;
            type->name = name.name;
            // Assigned directly because parse_type_params() already returns an arena copy.
            type->children = params;
            return type;
        }
        case '{':
            return parse_table_type();
        case '(':
        case '<':
            // '(' may open a group, a pack or a function's parameters; which one is known only
            // after the closing ')'.
            return parse_function_type(allow_pack, {});
        case t_function:
            next_token();
            return type_error(
                start,
                "Using 'function' as a type annotation is not supported, consider "
                "replacing with a function type annotation e.g. '(...any) -> ...any'");
        default:
            // A missing type is reported where the previous token ended.
            return type_error(Location{previous_end_line(), 1},
                              fmt::format("Expected type, got {}", token_text(current())));
    }
}

// Reads the arguments after a type name, with the current token on '<'. Each may be a type or a
// pack. "X<>" is accepted, but in "X<A,>" the list is no longer empty at '>', so parse_type()
// reports the absent type.
std::span<AstType*> Parser::parse_type_params() {
    std::vector<AstType*> params;
    Token begin = current();
    next_token();  // <
    while (!failed_) {
        if (should_parse_type_pack()) {
            params.push_back(parse_type_pack());
        } else if (current().type == '(') {
            Location type_begin = current().begin;
            AstType* type = parse_simple_type(true);
            // X<(T)> reads as a pack of one rather than a parenthesized type.
            if (type->kind == TypeKind::pack_list)
                params.push_back(type);
            else
                params.push_back(parse_type_suffix(type, type_begin));
        } else if (current().type == '>' && params.empty()) {
            break;
        } else {
            // In this branch '?', '|' and '&' are handled by parse_type(). The '(' branch must
            // call parse_type_suffix itself: in "X<() -> () | A>" it receives the function type
            // and joins it with A.
            params.push_back(parse_type());
        }
        if (current().type == ',')
            next_token();
        else
            break;
    }
    expect_match_and_consume('>', begin);
    return arena_.copy(params);
}

// Call only after should_parse_type_pack() has returned true: the token after the name is skipped
// without a check that it is "...". "...T" becomes a variadic pack with T as its child, and "T..."
// a generic pack with a name and no children.
AstType* Parser::parse_type_pack() {
    Location start = current().begin;
    if (current().type == t_dot3) {
        next_token();
        return make_type(TypeKind::pack_variadic, start, {parse_type()});
    }
    Name name = parse_name("generic name");
    next_token();  // ...
    AstType* pack = make_type(TypeKind::pack_generic, start);
    pack->name = name.name;
    return pack;
}

// Reads the annotation of a "..." parameter, after its ':'. Here the dots belong to the parameter,
// so "...: number" gives a variadic pack of number although no dots precede the type, while "...:
// T..." names a generic pack.
AstType* Parser::parse_variadic_argument_pack() {
    if (current().type == t_name && lookahead().type == t_dot3) {
        Location start = current().begin;
        Name name = parse_name("generic name");
        next_token();  // ...
        AstType* pack = make_type(TypeKind::pack_generic, start);
        pack->name = name.name;
        return pack;
    }
    Location start = current().begin;
    return make_type(TypeKind::pack_variadic, start, {parse_type()});
}

// Appends types to out and returns the closing pack, or null if there is none. A pack ends the
// list at once, so a comma after it is left for the caller's ')' check to reject. At least one
// entry is expected, which is why callers test for "()" first. has_names is only ever set, so the
// caller must start it at false.
AstType* Parser::parse_type_list(std::vector<AstType*>& out, bool& has_names) {
    while (!failed_) {
        if (should_parse_type_pack()) return parse_type_pack();
        if (current().type == t_name && lookahead().type == ':') {
            has_names = true;
            // The parameter name is skipped. Callers learn only that some name was present, which
            // marks the list as a function's parameters.
            next_token();
            expect_and_consume(':', nullptr);
        }
        out.push_back(parse_type());
        if (current().type != ',') break;
        next_token();
        if (current().type == ')') {
            report(current().begin, "Expected type after ',' but got ')' instead");
            break;
        }
    }
    return nullptr;
}

// The meaning of '(' is settled after the matching ')'. "()" and "(A, B)" give a pack_list, "(A)"
// gives A itself, and "(A) -> B" gives a function type. Without '(' the result is one pack or one
// type, so callers must expect any of these kinds.
AstType* Parser::parse_return_type() {
    Token begin = current();
    if (current().type != '(') {
        if (should_parse_type_pack()) return parse_type_pack();
        return parse_type();
    }
    next_token();
    Location inner_begin = current().begin;
    std::vector<AstType*> result;
    bool has_names = false;
    AstType* tail = nullptr;
    if (current().type != ')') tail = parse_type_list(result, has_names);
    expect_match_and_consume(')', begin);
    // Appended last, so a pack is the final child of the list. From here on result.size() includes
    // it.
    if (tail) result.push_back(tail);
    AstType* list = make_type(TypeKind::pack_list, begin.begin, result);
    // Names are meaningful only for parameters, so "(x: A)" goes on to the function tail, which
    // insists on "->".
    if (current().type != t_skinny_arrow && !has_names) {
        // "(A)" may continue as a union or intersection.
        if (result.size() == 1 && !tail) return parse_type_suffix(result[0], inner_begin);
        return list;
    }
    return parse_function_type_tail(begin, false, list);
}

// Tells a group, a pack and a function type apart. Generics or parameter names force a function.
// Otherwise "(A)" without an arrow is a group, or a pack if allow_pack is set. The attributes are
// accepted and ignored.
AstType* Parser::parse_function_type(bool allow_pack, std::span<AstAttr>) {
    increment_recursion("type annotation");
    bool force_function = current().type == '<';
    Token begin = current();
    std::span<AstGeneric> generics = parse_generic_list(false);
    Token parameter_start = current();
    expect_and_consume('(', "function parameters");
    std::vector<AstType*> params;
    bool has_names = false;
    AstType* tail = nullptr;
    if (current().type != ')') tail = parse_type_list(params, has_names);
    expect_match_and_consume(')', parameter_start);
    if (has_names) force_function = true;
    // ':' counts as an arrow so that "(A): B" reaches the specific message in
    // parse_function_type_tail instead of ending as a group.
    bool return_introducer = current().type == t_skinny_arrow || current().type == ':';
    // Taken before the pack is appended, so "(T...)" counts zero plain parameters and can't pass
    // for a parenthesized type.
    std::size_t param_count = params.size();
    if (tail) params.push_back(tail);
    AstType* list = make_type(TypeKind::pack_list, begin.begin, params);
    if (param_count == 1 && !tail && !force_function && !return_introducer) {
        if (allow_pack) return list;
        // The group node keeps "(A | B)" as one operand, which lets it be combined with '&'
        // outside.
        return make_type(TypeKind::group, parameter_start.begin, {params[0]});
    }
    if (!force_function && !return_introducer && allow_pack) return list;
    // "()" and "(A, B)" also arrive here when packs aren't allowed, and the tail then reports the
    // absent arrow.
    return parse_function_type_tail(begin, !generics.empty(), list);
}

AstType* Parser::parse_function_type_tail(const Token& begin, bool has_generics, AstType* params) {
    // Counted here too because "() -> () -> ()" recurses through parse_return_type and back
    // without passing parse_type.
    increment_recursion("type annotation");
    if (current().type == ':') {
        report(current().begin,
               "Return types in function type annotations are written after '->' instead of ':'");
    } else if (current().type != t_skinny_arrow && !has_generics && params->children.empty()) {
        report(begin.begin,
               "Expected '->' after '()' when parsing function type; did you mean 'nil'?");
    } else {
        expect_and_consume(t_skinny_arrow, "function type");
    }
    AstType* returns = parse_return_type();
    // A function node has exactly two children: the parameter list, then the return type or pack.
    return make_type(TypeKind::function, begin.begin, {params, returns});
}

// Handles string-keyed fields, one indexer, named fields and the array form "{T}". Children are a
// flat list of types: a field adds its type, an indexer adds its key and then its value, and field
// names are not kept.
AstType* Parser::parse_table_type() {
    increment_recursion("type annotation");
    Location start = current().begin;
    Token match_brace = current();
    expect_and_consume('{', "table type");
    std::vector<AstType*> members;
    bool has_indexer = false;
    while (current().type != '}' && !failed_) {
        // "read" and "write" are modifiers only when no ':' follows. "{read: T}" has a field of
        // that name, while "{read x: T}" skips the word.
        if (current().type == t_name && lookahead().type != ':' &&
            (current().text == "read" || current().text == "write"))
            next_token();
        if (current().type == '[') {
            Token begin = current();
            next_token();
            // The lookahead separates a field from an indexer: ["x"] is a field, but ["a" | "b"]
            // is a key type and goes to the other branch.
            if ((current().type == t_raw_string || current().type == t_quoted_string) &&
                lookahead().type == ']') {
                auto value = parse_string_content(current());
                next_token();
                expect_match_and_consume(']', begin);
                expect_and_consume(':', "table field");
                members.push_back(parse_type());
                if (!value || value->find('\0') != std::string_view::npos)
                    report(begin.begin, "String literal contains malformed escape sequence or \\0");
            } else {
                AstType* key = parse_type();
                expect_match_and_consume(']', begin);
                expect_and_consume(':', "table field");
                AstType* value = parse_type();
                if (has_indexer) report(begin.begin, "Cannot have more than one table indexer");
                has_indexer = true;
                members.push_back(key);
                members.push_back(value);
            }
        } else if (members.empty() && !has_indexer &&
                   !(current().type == t_name && lookahead().type == ':')) {
            // {T} is an array of T.
            members.push_back(parse_type());
            // The array form takes a single type, so "{A, B}" fails at the '}' check below.
            break;
        } else {
            auto name = parse_name_opt("table field");
            if (!name) break;
            expect_and_consume(':', "table field");
            members.push_back(parse_type());
        }
        // A separator may also follow the last entry, since the loop condition then sees '}'.
        if (current().type == ',' || current().type == ';')
            next_token();
        else if (current().type != '}')
            break;
    }
    expect_match_and_consume('}', match_brace);
    return make_type(TypeKind::table, start, std::move(members));
}

// Returns an empty list, consuming nothing, when there is no '<'. Types must come before packs,
// and after the first default each later entry needs one as well, packs included: "<T = A, U...>"
// is reported. Without with_defaults, a '=' is left to fail the '>' check.
std::span<AstGeneric> Parser::parse_generic_list(bool with_defaults) {
    std::vector<AstGeneric> generics;
    if (current().type != '<') return {};
    Token begin = current();
    next_token();
    bool seen_pack = false;
    bool seen_default = false;
    while (!failed_) {
        AstGeneric generic;
        generic.location = current().begin;
        generic.name = parse_name(nullptr).name;
        if (current().type == t_dot3 || seen_pack) {
            seen_pack = true;
            generic.pack = true;
            if (current().type != t_dot3)
                report(current().begin, "Generic types come before generic type packs");
            else
                next_token();
            if (with_defaults && current().type == '=') {
                seen_default = true;
                next_token();
                if (should_parse_type_pack()) {
                    generic.default_type = parse_type_pack();
                } else {
                    // Allowing packs lets "(A)" or "()" come back as a pack_list. "(A) -> B" comes
                    // back as a function and is reported.
                    AstType* type = parse_simple_type(true);
                    if (type->kind != TypeKind::pack_list)
                        report(type->location, "Expected type pack after '=', got type");
                    generic.default_type = type;
                }
            } else if (seen_default) {
                report(current().begin, "Expected default type pack after type pack name");
            }
        } else if (with_defaults && current().type == '=') {
            seen_default = true;
            next_token();
            generic.default_type = parse_type();
        } else if (seen_default) {
            report(current().begin, "Expected default type after type name");
        }
        generics.push_back(generic);
        if (current().type == ',') {
            next_token();
            if (current().type == '>') {
                report(current().begin, "Expected type after ',' but got '>' instead");
                break;
            }
        } else {
            break;
        }
    }
    expect_match_and_consume('>', begin);
    return arena_.copy(generics);
}

}  // namespace luau
