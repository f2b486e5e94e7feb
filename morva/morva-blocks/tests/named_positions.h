#pragma once
// A check for the named positions of settings, fields and columns: each name given for a
// position is the declaration's name there, and the names cover the declaration.

#include <gtest/gtest.h>

#include <cstddef>
#include <span>
#include <string>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks::testing {

/// A position and the declared name it must hold.
struct Named {
    std::size_t at;
    const char* name;
};

/// The declaration `fields` has `count` fields, and each of `named` names one of them.
inline void expect_named(std::span<const FieldDef> fields, std::size_t count,
                         std::span<const Named> named, const std::string& where) {
    ASSERT_EQ(fields.size(), count) << where;
    ASSERT_EQ(named.size(), count) << where;
    for (const Named& n : named) EXPECT_EQ(fields[n.at].name, n.name) << where << " " << n.at;
}

}  // namespace morva::blocks::testing
