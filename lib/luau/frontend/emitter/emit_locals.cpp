// Emitter: locals. Constant locals are folded into their uses as Luau's compiler does (they take
// no register there, so neither do they here), the others are counted against the 200 a
// function may have, and boxed locals are reached through their block's table.
#include <fmt/format.h>

#include "lib/luau/frontend/emitter/emitter.h"

namespace luau {
namespace {

// Luau's (and LuaJIT's) limit of locals alive at once in one function.
constexpr std::size_t max_locals = 200;

}  // namespace

const BoxPlan::Slot* Emitter::box_slot(const AstLocal* local) const {
    if (boxes_.boxed.empty()) return nullptr;
    auto found = boxes_.boxed.find(local);
    return found == boxes_.boxed.end() ? nullptr : &found->second;
}

std::string Emitter::local_text(const AstLocal* local) const {
    if (const BoxPlan::Slot* slot = box_slot(local))
        return fmt::format("__b{}.{}", slot->block, slot->key);
    return lua_name(local->name);
}

void Emitter::local_name(const AstLocal* local) { put(local_text(local)); }

std::optional<Emitter::ConstantKind> Emitter::constant_kind(const AstExpr* e) const {
    switch (e->kind) {
        case ExprKind::nil:
            return ConstantKind::nil;
        case ExprKind::boolean:
            return ConstantKind::boolean;
        case ExprKind::number:
            return ConstantKind::number;
        case ExprKind::string:
            return ConstantKind::string;
        case ExprKind::group:
            return constant_kind(e->as<AstExprGroup>()->expr);
        case ExprKind::type_assertion:
            return constant_kind(e->as<AstExprTypeAssertion>()->expr);
        case ExprKind::local: {
            auto found = constants_.find(e->as<AstExprLocal>()->local);
            if (found == constants_.end()) return std::nullopt;
            return constant_kind(found->second);
        }
        case ExprKind::unary: {
            const AstExprUnary* u = e->as<AstExprUnary>();
            auto operand = constant_kind(u->expr);
            if (!operand) return std::nullopt;
            if (u->op == UnaryOp::not_) return ConstantKind::boolean;
            if (u->op == UnaryOp::minus && *operand == ConstantKind::number)
                return ConstantKind::number;
            if (u->op == UnaryOp::len && *operand == ConstantKind::string)
                return ConstantKind::number;
            return std::nullopt;
        }
        case ExprKind::binary: {
            const AstExprBinary* b = e->as<AstExprBinary>();
            auto left = constant_kind(b->left);
            auto right = constant_kind(b->right);
            if (!left || !right) return std::nullopt;
            bool numbers = *left == ConstantKind::number && *right == ConstantKind::number;
            switch (b->op) {
                case BinaryOp::add:
                case BinaryOp::sub:
                case BinaryOp::mul:
                case BinaryOp::div:
                case BinaryOp::floor_div:
                case BinaryOp::mod:
                case BinaryOp::pow:
                    if (numbers) return ConstantKind::number;
                    return std::nullopt;
                case BinaryOp::concat:
                    if (*left == ConstantKind::string && *right == ConstantKind::string)
                        return ConstantKind::string;
                    return std::nullopt;
                case BinaryOp::equal:
                case BinaryOp::not_equal:
                    return ConstantKind::boolean;
                case BinaryOp::less:
                case BinaryOp::less_equal:
                case BinaryOp::greater:
                case BinaryOp::greater_equal:
                    if (numbers) return ConstantKind::boolean;
                    return std::nullopt;
                default:
                    return std::nullopt;  // and/or: the kind depends on the values
            }
        }
        default:
            return std::nullopt;
    }
}

bool Emitter::fold_constants(AstStatLocal* s) {
    // A statement folds only whole: every local unwritten and every value a constant.
    if (s->values.size() > s->vars.size()) return false;
    for (std::size_t i = 0; i < s->vars.size(); ++i) {
        if (s->vars[i]->written) return false;
        if (i < s->values.size() && !constant_kind(s->values[i])) return false;
    }
    for (std::size_t i = 0; i < s->vars.size(); ++i)
        constants_[s->vars[i]] = i < s->values.size() ? s->values[i] : &nil_constant_;
    plain_numbers_.clear();
    return true;
}

void Emitter::declare_locals(std::span<AstLocal* const> locals) {
    for (const AstLocal* local : locals) {
        if (constants_.contains(local)) continue;
        std::size_t& active = active_locals_.back();
        if (active >= max_locals && !error_) {
            error_ = ParseError{local->location,
                                fmt::format("Out of local registers when trying to allocate {}: "
                                            "exceeded limit {}",
                                            local->name, max_locals)};
        }
        ++active;
    }
}

}  // namespace luau
