/*
 * Builds the library from the importer's real content folder and checks the result as a whole. One
 * test holds two separate builds against each other and against the text built into dravo-stock3d,
 * so a change to the content or the output fails until that text matches again. Another checks
 * each model and material record against the bytes of its file, and the last breaks a copy of the
 * description and expects the exact error.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "dravo/dravo-stock3d/builtin.h"
#include "tools/stock3d-import/description.h"
#include "tools/stock3d-import/writer.h"

namespace stock3d_import {
namespace {

const char* content = TOVLEN_SOURCE_DIR "/tools/stock3d-import/content";

// Copies the bytes because a plain pointer cast could be misaligned. The value is read in the
// host's byte order, so this matches .p3m only on a little-endian machine.
std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

TEST(StockImport, TwoRunsWriteTheSameBytesAsTheBuiltInText) {
    auto description = read_description(content);
    ASSERT_TRUE(description) << description.error();
    auto first = build_library(*description);
    auto second = build_library(*read_description(content));
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(second) << second.error();
    const std::string text = library_text(*first);
    EXPECT_EQ(text, library_text(*second));
    EXPECT_EQ(first->files, second->files);
    EXPECT_EQ(text, dravo::stock3d::builtin_stock3d_text());
}

TEST(StockImport, NamedFilesAreTrue) {
    auto library = build_library(*read_description(content));
    ASSERT_TRUE(library) << library.error();
    for (const OutModel& m : library->models) {
        const auto found = library->files.find(m.file);
        ASSERT_NE(found, library->files.end()) << m.id;
        const std::string& bytes = found->second;
        EXPECT_EQ(bytes.size(), m.bytes) << m.id;
        EXPECT_EQ(bytes.substr(0, 4), "P3M1") << m.id;
        EXPECT_EQ(u32_at(bytes, 8), m.triangles) << m.id;
        EXPECT_EQ(u32_at(bytes, 12), m.zones.size()) << m.id;
        // 16 header bytes, 12 per vertex and 13 per triangle: 8 vertices and 12 triangles make 16
        // + 96 + 156 = 268.
        EXPECT_EQ(bytes.size(), 16 + 12 * u32_at(bytes, 4) + 13 * m.triangles) << m.id;
        EXPECT_EQ(m.file, file_name(m.id, bytes, "p3m"));
        EXPECT_GE(m.triangles, 12u) << m.id;
    }
    for (const OutMaterial& m : library->materials) {
        const std::string& bytes = library->files.at(m.file);
        EXPECT_EQ(bytes.size(), m.bytes) << m.id;
        // A PNG signature has one non-ASCII byte before its letters.
        EXPECT_EQ(bytes.substr(1, 3), "PNG") << m.id;
    }
    // Equal counts mean that no two records share a file and that no file is left without a
    // record.
    EXPECT_EQ(library->files.size(), library->models.size() + library->materials.size());
}

TEST(StockImport, BadDescriptionsAreRefusedWithTheirPlace) {
    Description d = *read_description(content);
    d.families[0].themes = {"atlantis"};
    auto bad_theme = build_library(d);
    ASSERT_FALSE(bad_theme);
    EXPECT_EQ(bad_theme.error(), "family " + d.families[0].object + ": no theme atlantis");
    Description twice = *read_description(content);
    twice.models.push_back(twice.models[0]);
    EXPECT_EQ(build_library(twice).error(), "model id " + twice.models[0].id + " is used twice");
}

}  // namespace
}  // namespace stock3d_import
