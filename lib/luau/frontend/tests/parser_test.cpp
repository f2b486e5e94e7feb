// The parser alone: tree shapes, locations and name resolution.
#include "lib/luau/frontend/parser/parser.h"

#include <gtest/gtest.h>

namespace luau {
namespace {

TEST(ParserTest, PrecedenceMatchesLua) {
    Arena arena;
    ParseResult result = parse("return 1 + 2 * 3 ^ 2 .. 'x', -a ^ b, not a == b", arena);
    ASSERT_TRUE(result.errors.empty());
    auto* ret = result.root->body[0]->as<AstStatReturn>();
    ASSERT_EQ(ret->list.size(), 3u);
    auto* concat = ret->list[0]->as<AstExprBinary>();
    ASSERT_TRUE(concat);
    EXPECT_EQ(concat->op, BinaryOp::concat);
    auto* add = concat->left->as<AstExprBinary>();
    ASSERT_TRUE(add);
    EXPECT_EQ(add->op, BinaryOp::add);
    EXPECT_EQ(add->right->as<AstExprBinary>()->op, BinaryOp::mul);
    auto* neg = ret->list[1]->as<AstExprUnary>();
    ASSERT_TRUE(neg);
    EXPECT_EQ(neg->expr->as<AstExprBinary>()->op, BinaryOp::pow);
    auto* eq = ret->list[2]->as<AstExprBinary>();
    ASSERT_TRUE(eq);
    EXPECT_EQ(eq->op, BinaryOp::equal);
    EXPECT_TRUE(eq->left->as<AstExprUnary>());
}

TEST(ParserTest, EveryNodeHasItsLocation) {
    Arena arena;
    ParseResult result = parse("local a = 1\n\nif a then\n  a += 2\nend", arena);
    ASSERT_TRUE(result.errors.empty());
    ASSERT_EQ(result.root->body.size(), 2u);
    EXPECT_EQ(result.root->body[0]->location, (Location{1, 1}));
    auto* if_stat = result.root->body[1]->as<AstStatIf>();
    ASSERT_TRUE(if_stat);
    EXPECT_EQ(if_stat->location, (Location{3, 1}));
    EXPECT_EQ(if_stat->condition->location, (Location{3, 4}));
    auto* compound = if_stat->then_body->body[0]->as<AstStatCompoundAssign>();
    ASSERT_TRUE(compound);
    EXPECT_EQ(compound->location, (Location{4, 3}));
    EXPECT_EQ(compound->value->location, (Location{4, 8}));
}

TEST(ParserTest, ResolvesLocalsUpvaluesAndGlobals) {
    Arena arena;
    ParseResult result =
        parse("local x = 1\nlocal function f() return x, y end\nlocal x = x\nreturn x", arena);
    ASSERT_TRUE(result.errors.empty());
    auto* first = result.root->body[0]->as<AstStatLocal>()->vars[0];
    auto* f = result.root->body[1]->as<AstStatLocalFunction>();
    auto* inner = f->func->body->body[0]->as<AstStatReturn>();
    auto* x_use = inner->list[0]->as<AstExprLocal>();
    ASSERT_TRUE(x_use);
    EXPECT_EQ(x_use->local, first);
    EXPECT_TRUE(x_use->upvalue);
    EXPECT_TRUE(inner->list[1]->as<AstExprGlobal>());
    // `local x = x` reads the outer x; the new one is seen only afterwards.
    auto* second = result.root->body[2]->as<AstStatLocal>();
    EXPECT_EQ(second->values[0]->as<AstExprLocal>()->local, first);
    auto* last = result.root->body[3]->as<AstStatReturn>()->list[0]->as<AstExprLocal>();
    EXPECT_EQ(last->local, second->vars[0]);
    EXPECT_FALSE(last->upvalue);
}

TEST(ParserTest, LoopsKnowWhetherTheyContinue) {
    Arena arena;
    ParseResult result =
        parse("while a do if b then continue end end\nfor i = 1, 2 do while c do continue end end",
              arena);
    ASSERT_TRUE(result.errors.empty());
    EXPECT_TRUE(result.root->body[0]->as<AstStatWhile>()->has_continue);
    auto* outer = result.root->body[1]->as<AstStatFor>();
    EXPECT_FALSE(outer->has_continue);
    EXPECT_TRUE(outer->body->body[0]->as<AstStatWhile>()->has_continue);
}

TEST(ParserTest, TypesAreKeptAsNodes) {
    Arena arena;
    ParseResult result = parse("type T<U = number> = { [string]: U } | (U) -> ...U", arena);
    ASSERT_TRUE(result.errors.empty());
    auto* alias = result.root->body[0]->as<AstStatTypeAlias>();
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias->name, "T");
    ASSERT_EQ(alias->generics.size(), 1u);
    ASSERT_TRUE(alias->generics[0].default_type);
    EXPECT_EQ(alias->type->kind, TypeKind::union_);
    ASSERT_EQ(alias->type->children.size(), 2u);
    EXPECT_EQ(alias->type->children[0]->kind, TypeKind::table);
    EXPECT_EQ(alias->type->children[1]->kind, TypeKind::function);
}

TEST(ParserTest, ErrorsCarryLocations) {
    Arena arena;
    ParseResult result = parse("local a = 1\nlocal b = (", arena);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].location.line, 2u);
    EXPECT_EQ(result.errors[0].message, "Expected identifier when parsing expression, got <eof>");
}

}  // namespace
}  // namespace luau
