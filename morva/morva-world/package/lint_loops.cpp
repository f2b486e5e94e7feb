// The loop-order rule of the lint: a pairs loop over a table whose keys are tables or
// functions visits them in an order that changes from run to run. One pass tracks scopes and
// which names hold tables or functions, and gathers the keyed tables and the loops; then loops
// and keyed tables are matched by binding and path, wherever each stands in the script.

#include <fmt/format.h>

#include <limits>
#include <optional>

#include "morva/morva-world/package/lint.h"
#include "morva/morva-world/package/lint_scopes.h"

namespace morva::world::package {

namespace {

using Tokens = std::vector<LintToken>;

/// The id shared by names first assigned a table or function outside any local statement.
constexpr std::uint64_t global_binding = std::numeric_limits<std::uint64_t>::max();

/// A name's entry; its flag is 1 when the name holds a table or function.
using Binding = LintName;
/// A table indexed by a table or function, or a loop over a table: root binding and path.
struct TableUse {
    std::uint64_t id = 0;
    std::string path;
    std::uint64_t line = 0;
};

/// The open blocks and scopes of the pass; the outermost scope (the chunk's) never closes.
class Scopes {
  public:
    Scopes() { names_.scopes.emplace_back(); }

    void push_block(bool function) {
        blocks_.push_back(function);
        if (function) names_.scopes.emplace_back();
    }
    void pop_block() {
        if (blocks_.empty()) return;
        const bool function = blocks_.back();
        blocks_.pop_back();
        if (function && names_.scopes.size() > 1) names_.scopes.pop_back();
    }

    /// Declares a new binding in the innermost scope.
    void declare(std::string_view name, bool keyed) { declare_name(names_, name, keyed ? 1 : 0); }

    /// The innermost, latest binding of the name, if any.
    Binding* find(std::string_view name) { return find_name(names_, name); }

    /// The id of the name's binding; an unknown name becomes an unflagged outermost binding.
    std::uint64_t resolve(std::string_view name) { return resolve_name(names_, name); }

    /// Marks the name as holding a table or function (an outermost global when unbound).
    void mark_keyed(std::string_view name) {
        if (Binding* b = find(name)) {
            b->flag = 1;
        } else {
            names_.scopes.front().push_back({std::string(name), global_binding, 1});
        }
    }

  private:
    std::vector<bool> blocks_;
    LintScopes names_;
};

/// The root name and path text of a name or dotted path spanning exactly [first, end).
std::optional<std::pair<std::string_view, std::string>> dotted_path(const Tokens& tokens,
                                                                    std::size_t first,
                                                                    std::size_t end) {
    if (first >= end || tokens[first].kind != LintKind::Name) return std::nullopt;
    std::string path(tokens[first].text);
    std::size_t i = first + 1;
    while (i < end) {
        if (i + 1 >= end || !tokens[i].is_symbol('.') || tokens[i + 1].kind != LintKind::Name) {
            return std::nullopt;
        }
        path += '.';
        path += tokens[i + 1].text;
        i += 2;
    }
    return std::pair{tokens[first].text, std::move(path)};
}

/// The table a for-in loop iterates, from the tokens between "in" and "do".
std::optional<std::pair<std::string_view, std::string>> loop_target(const Tokens& tokens,
                                                                    std::size_t first,
                                                                    std::size_t end) {
    if (end - first >= 2 && tokens[first].is_name("next") && tokens[first + 1].is_symbol(',')) {
        return dotted_path(tokens, first + 2, end);
    }
    if (end - first >= 3 && tokens[first].is_name("pairs") && tokens[first + 1].is_symbol('(') &&
        tokens[end - 1].is_symbol(')')) {
        return dotted_path(tokens, first + 2, end - 1);
    }
    return dotted_path(tokens, first, end);
}

bool is_field(const Tokens& tokens, std::size_t i) {
    return i > 0 && (tokens[i - 1].is_symbol('.') || tokens[i - 1].is_symbol(':'));
}

/// Whether a value starting at `i` is a table constructor, a function or a metatable call.
bool starts_keyed_value(const Tokens& tokens, std::size_t i) {
    return i < tokens.size() && (tokens[i].is_symbol('{') || tokens[i].is_name("function") ||
                                 tokens[i].is_name("setmetatable"));
}

/// A single "=" (not "==") at i.
bool is_assign(const Tokens& tokens, std::size_t i) {
    return i < tokens.size() && tokens[i].is_symbol('=') &&
           !(i + 1 < tokens.size() && tokens[i + 1].is_symbol('='));
}

class LoopPass {
  public:
    explicit LoopPass(const Tokens& tokens) : tokens_(tokens) {}

    void run() {
        std::size_t i = 0;
        while (i < tokens_.size()) i = step(i);
    }

    void add_findings(Findings& findings) const {
        for (const TableUse& loop : loops_) {
            for (const TableUse& keyed : keyed_) {
                if (keyed.id != loop.id || keyed.path != loop.path) continue;
                findings.add("loop order", loop.line,
                             fmt::format("the loop over {}, a table keyed by tables or "
                                         "functions, visits them in an order that changes from "
                                         "run to run; if the order matters, key it by an id (an "
                                         "entity, its .id, a number or a string) or keep a "
                                         "sorted list and loop over that",
                                         loop.path));
                break;
            }
        }
    }

  private:
    /// Handles the token at i; the index of the next token to look at.
    std::size_t step(std::size_t i) {
        const LintToken& t = tokens_[i];
        if (t.kind == LintKind::Name && is_field(tokens_, i)) return i + 1;
        if (t.is_name("do") || t.is_name("if") || t.is_name("repeat")) {
            scopes_.push_block(false);
            return i + 1;
        }
        if (t.is_name("end") || t.is_name("until")) {
            scopes_.pop_block();
            return i + 1;
        }
        if (t.is_name("function")) return function_header(i);
        if (t.is_name("local")) return local_statement(i);
        if (t.is_name("for")) return for_header(i);
        if (t.kind == LintKind::Name && is_assign(tokens_, i + 1) &&
            starts_keyed_value(tokens_, i + 2)) {
            scopes_.mark_keyed(t.text);
            return i + 1;
        }
        if (t.is_symbol('[')) index(i);
        return i + 1;
    }

    std::size_t function_header(std::size_t i) {
        scopes_.push_block(true);
        std::size_t j = i + 1;
        bool method = false;
        if (j < tokens_.size() && tokens_[j].kind == LintKind::Name) {
            ++j;
            while (j + 1 < tokens_.size() &&
                   (tokens_[j].is_symbol('.') || tokens_[j].is_symbol(':')) &&
                   tokens_[j + 1].kind == LintKind::Name) {
                method = method || tokens_[j].is_symbol(':');
                j += 2;
            }
        }
        if (method) scopes_.declare("self", true);
        if (j < tokens_.size() && tokens_[j].is_symbol('(')) {
            ++j;
            for (; j < tokens_.size() && !tokens_[j].is_symbol(')'); ++j) {
                if (tokens_[j].kind == LintKind::Name) scopes_.declare(tokens_[j].text, false);
            }
        }
        return j;
    }

    std::size_t local_statement(std::size_t i) {
        const std::size_t n = tokens_.size();
        if (i + 2 < n && tokens_[i + 1].is_name("function") &&
            tokens_[i + 2].kind == LintKind::Name) {
            scopes_.declare(tokens_[i + 2].text, true);
            return i + 1;
        }
        std::vector<std::string_view> names;
        std::size_t j = i + 1;
        while (j < n && tokens_[j].kind == LintKind::Name) {
            names.push_back(tokens_[j].text);
            ++j;
            if (j + 1 < n && tokens_[j].is_symbol(':')) j += 2;
            if (j < n && tokens_[j].is_symbol(',')) {
                ++j;
            } else {
                break;
            }
        }
        const bool keyed =
            names.size() == 1 && is_assign(tokens_, j) &&
            !(j > 0 && (tokens_[j - 1].is_symbol('<') || tokens_[j - 1].is_symbol('=') ||
                        tokens_[j - 1].is_symbol('>') || tokens_[j - 1].is_symbol('~'))) &&
            starts_keyed_value(tokens_, j + 1);
        for (const std::string_view name : names) scopes_.declare(name, keyed);
        return std::max(j, i + 1);
    }

    std::size_t for_header(std::size_t i) {
        const std::size_t n = tokens_.size();
        std::vector<std::string_view> names;
        std::size_t j = i + 1;
        while (j < n && tokens_[j].kind == LintKind::Name && !tokens_[j].is_name("in")) {
            names.push_back(tokens_[j].text);
            ++j;
            if (j < n && tokens_[j].is_symbol(',')) {
                ++j;
            } else {
                break;
            }
        }
        if (j < n && tokens_[j].is_name("in")) {
            std::size_t body = j + 1;
            while (body < n && !tokens_[body].is_name("do")) ++body;
            if (body < n) {
                if (auto target = loop_target(tokens_, j + 1, body)) {
                    loops_.push_back({scopes_.resolve(target->first), std::move(target->second),
                                      tokens_[i].line});
                }
            }
        }
        for (const std::string_view name : names) scopes_.declare(name, false);
        return std::max(j, i + 1);
    }

    /// An index "[" directly after a name path.
    void index(std::size_t i) {
        if (i == 0 || tokens_[i - 1].kind != LintKind::Name) return;
        std::size_t first = i - 1;
        while (first >= 2 && tokens_[first - 1].is_symbol('.') &&
               tokens_[first - 2].kind == LintKind::Name) {
            first -= 2;
        }
        if (is_field(tokens_, first)) return;
        const std::size_t n = tokens_.size();
        if (i + 1 >= n) return;
        const LintToken& key = tokens_[i + 1];
        bool keyed = starts_keyed_value(tokens_, i + 1);
        if (!keyed && key.kind == LintKind::Name && i + 2 < n && tokens_[i + 2].is_symbol(']')) {
            const Binding* binding = scopes_.find(key.text);
            keyed = binding != nullptr && binding->flag != 0;
        }
        if (!keyed) return;
        std::size_t close = i + 1;
        while (close < n && !tokens_[close].is_symbol(']')) ++close;
        if (!is_assign(tokens_, close + 1)) return;
        auto path = dotted_path(tokens_, first, i);
        if (!path) return;
        keyed_.push_back({scopes_.resolve(path->first), std::move(path->second), tokens_[i].line});
    }

    const Tokens& tokens_;
    Scopes scopes_;
    std::vector<TableUse> keyed_;
    std::vector<TableUse> loops_;
};

}  // namespace

void add_loop_order_findings(const std::vector<LintToken>& tokens, Findings& findings) {
    LoopPass pass(tokens);
    pass.run();
    pass.add_findings(findings);
}

}  // namespace morva::world::package
