/*
 * Drives render_image_view and image_listing over PNG files that the tests make themselves and
 * write into a temporary game folder. make_png draws a fixed byte pattern in a chosen color form,
 * the fixture's put stores it, and shown renders it and decodes the answer again, so the tests can
 * compare pixels and sizes as well as the text. Refused images come back as a string in place of
 * the picture, and the refusal test reads that string directly.
 */
#include "dravo/dravo-mcp/tools/images.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>

#include "dravo/dravo-mcp/tools/png_codec.h"

namespace dravo::mcp_tools {
namespace {

namespace fs = std::filesystem;

// A PNG written by libpng in the given form, every pixel from `pixel(x, y)` (channel values as
// the color type wants them, 8- or 16-bit).
struct PngForm {
    int color_type = PNG_COLOR_TYPE_RGBA;
    int bit_depth = 8;
    bool interlaced = false;
};

// The bytes of a row follow i * 7 + y, modulo 256, so the first RGBA pixel is 0, 7, 14, 21 and
// expected values can be worked out by hand. Palette images hold the indices 0 and 1 in a checker
// pattern instead, as the palette has only two entries.
std::vector<std::uint8_t> make_png(std::uint32_t width, std::uint32_t height, PngForm form) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so a failed write ends the whole test program
    // instead of yielding a half-written image.
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_set_write_fn(png, &out, [](png_structp p, png_bytep d, png_size_t n) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        o->insert(o->end(), d, d + n);
    }, nullptr);
    png_set_IHDR(png, info, width, height, form.bit_depth, form.color_type,
                 form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = {{10, 20, 30}, {200, 100, 50}};
    if (form.color_type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 2);
    png_write_info(png, info);
    const int channels = form.color_type == PNG_COLOR_TYPE_RGBA ? 4
                         : form.color_type == PNG_COLOR_TYPE_RGB ? 3
                         : form.color_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    // This holds for depths 8 and 16, the two in use; smaller depths pack several pixels into one
    // byte.
    const std::size_t row_bytes = static_cast<std::size_t>(width) * channels * (form.bit_depth == 16 ? 2 : 1);
    std::vector<std::uint8_t> image(row_bytes * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::size_t i = 0; i < row_bytes; ++i) {
            image[y * row_bytes + i] = form.color_type == PNG_COLOR_TYPE_PALETTE
                                           ? static_cast<std::uint8_t>((i + y) % 2)
                                           : static_cast<std::uint8_t>(i * 7 + y);
        }
    }
    std::vector<png_bytep> rows(height);
    for (std::uint32_t y = 0; y < height; ++y) rows[y] = image.data() + y * row_bytes;
    // png_write_image takes the whole image by row pointers and runs the Adam7 passes itself, so
    // interlaced and plain forms share this call.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The folder name joins the process id and the test name, so tests running at once in separate
// processes keep apart.
class Images : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mcp-images-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left a folder of the same name; its files would
        // otherwise show up in the listing.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "images" / "a");
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the next call reads it. A second put to the same path replaces the content; the
    // parent folder must exist already.
    void put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(dir_ / path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    }
    // A refusal is recorded as a failure and gives an empty image, with `text` left untouched.
    // ASSERT macros cannot be used here because the method returns a value.
    RgbaImage shown(const std::string& path, std::optional<std::pair<std::uint32_t, std::uint32_t>> frame,
                    std::string* text = nullptr) {
        auto view = render_image_view(dir_, path, frame);
        if (auto* refused = std::get_if<std::string>(&view)) {
            ADD_FAILURE() << *refused;
            return {};
        }
        auto& [png, description] = std::get<0>(view);
        if (text) *text = description;
        // The callback gets two numbers and returns no objection, so the decoder is not stopped by
        // it; a decoding failure would make the std::get below throw.
        auto decoded = decode_png(png, [](std::uint32_t, std::uint32_t) { return std::optional<std::string>(); });
        return std::get<RgbaImage>(decoded);
    }
    fs::path dir_;
};

TEST_F(Images, ScaleAndText) {
    struct Case {
        std::uint32_t width, height;
        std::uint32_t shown_width, shown_height;
        std::string text;
    };
    // The enlarged cases fit the largest whole factor that keeps the longer side within 256: 85
    // gives 3 (255), since 4 would give 340. In the halved ones 1.5 rows become 2 and 0.5 becomes
    // 1, so no side drops to 0.
    for (const Case& c : {Case{16, 16, 256, 256, "images/s.png: 16x16 pixels, shown at 16x"},
                          Case{1, 1, 256, 256, "images/s.png: 1x1 pixels, shown at 256x"},
                          Case{128, 128, 256, 256, "images/s.png: 128x128 pixels, shown at 2x"},
                          Case{85, 10, 255, 30, "images/s.png: 85x10 pixels, shown at 3x"},
                          Case{200, 200, 200, 200, "images/s.png: 200x200 pixels"},
                          Case{2048, 3, 1024, 2, "images/s.png: 2048x3 pixels, shown at 0.5x"},
                          Case{2048, 1, 1024, 1, "images/s.png: 2048x1 pixels, shown at 0.5x"}}) {
        put("images/s.png", make_png(c.width, c.height, {}));
        std::string text;
        const RgbaImage image = shown("images/s.png", std::nullopt, &text);
        EXPECT_EQ(image.width, c.shown_width) << c.text;
        EXPECT_EQ(image.height, c.shown_height) << c.text;
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(Images, FrameGrids) {
    put("images/hero.png", make_png(64, 32, {}));
    std::string text;
    RgbaImage image = shown("images/hero.png", std::pair{16u, 16u}, &text);
    EXPECT_EQ(text, "images/hero.png: 64x32 pixels, shown at 4x; frames of 16x16: 4 columns x 2 rows, 8 frames, "
                    "numbered from 0 left to right, top to bottom");
    // The pattern cannot pass for a grid line: a source pixel's green is its red plus 7, so red
    // 255 comes with green 6, not 0.
    const auto magenta = [&](std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
        return p[0] == 255 && p[1] == 0 && p[2] == 255 && p[3] == 255;
    };
    // At 4x a 16-pixel frame covers 64 shown pixels, so lines lie at 64, 128 and 192. The outer
    // edge has none, and the pixel at 65 shows that a line is one pixel wide.
    for (const std::uint32_t x : {64u, 128u, 192u}) EXPECT_TRUE(magenta(x, 5)) << x;
    EXPECT_TRUE(magenta(5, 64));
    EXPECT_FALSE(magenta(0, 5));
    EXPECT_FALSE(magenta(65, 5));
    // Two frames of 24 use 48 of the 64 columns; the 16 left over bring the warning, and the line
    // falls at 24 * 4 = 96.
    image = shown("images/hero.png", std::pair{24u, 16u}, &text);
    EXPECT_TRUE(text.ends_with("2 columns x 2 rows, 4 frames, numbered from 0 left to right, top to bottom; pixels "
                               "are left over at the right or bottom, so this frame size is likely wrong"))
        << text;
    EXPECT_TRUE(magenta(96, 1));
    image = shown("images/hero.png", std::pair{80u, 80u}, &text);
    EXPECT_TRUE(text.ends_with("; frames of 80x80: 0 columns x 0 rows, 1 frames, numbered from 0 left to right, top to bottom"));
    // A frame side of 0 counts as no frame at all, so there is neither a grid nor a division by
    // zero.
    image = shown("images/hero.png", std::pair{0u, 16u}, &text);
    EXPECT_EQ(text, "images/hero.png: 64x32 pixels, shown at 4x");
}

TEST_F(Images, EveryFormWidensToRgba) {
    struct Case {
        PngForm form;
        const char* name;
    };
    for (const Case& c : {Case{{PNG_COLOR_TYPE_PALETTE, 8, false}, "palette"},
                          Case{{PNG_COLOR_TYPE_RGBA, 16, false}, "16-bit"},
                          Case{{PNG_COLOR_TYPE_GRAY_ALPHA, 8, false}, "grey+alpha"},
                          Case{{PNG_COLOR_TYPE_GRAY, 8, false}, "grey"},
                          Case{{PNG_COLOR_TYPE_RGB, 8, true}, "interlaced"}}) {
        put("images/f.png", make_png(8, 4, c.form));
        const RgbaImage image = shown("images/f.png", std::nullopt);
        ASSERT_EQ(image.width, 256u) << c.name;
        // The top left shown pixel stems from source pixel (0, 0), whose bytes are known for each
        // form. The 16-bit and interlaced cases check only that the image decodes at the right
        // width.
        const std::uint8_t* first = image.pixels.data();
        if (std::string(c.name) == "palette") {
            EXPECT_EQ((std::array{first[0], first[1], first[2], first[3]}),
                      (std::array<std::uint8_t, 4>{10, 20, 30, 255}));
        }
        if (std::string(c.name) == "grey+alpha") {
            EXPECT_EQ(first[0], first[2]);
            EXPECT_EQ(first[3], 7);  // the second byte of the first pixel
        }
        if (std::string(c.name) == "grey") {
            EXPECT_EQ(first[3], 255);
        }
    }
}

TEST_F(Images, Refusals) {
    put("images/notes.png", {'h', 'e', 'l', 'l', 'o'});
    auto png = make_png(64, 32, {});
    // Half the file keeps the PNG signature, so it must be told apart from a file that never was a
    // PNG.
    png.resize(png.size() / 2);
    put("images/cut.png", png);
    put("images/wide.png", make_png(2049, 10, {}));
    struct Case {
        std::string path, prefix;
    };
    for (const Case& c : {Case{"images/Hero.png", "images/Hero.png is not an image path: images/<name>.png"},
                          Case{"images/missing.png", "no image images/missing.png"},
                          Case{"images/notes.png", "not a PNG: "},
                          Case{"images/cut.png", "a damaged PNG: "},
                          Case{"images/wide.png", "2049x10 pixels; at most 2048x2048"}}) {
        auto view = render_image_view(dir_, c.path, std::nullopt);
        ASSERT_TRUE(std::holds_alternative<std::string>(view)) << c.path;
        EXPECT_TRUE(std::get<std::string>(view).starts_with(c.prefix)) << std::get<std::string>(view);
    }
    // Links are not followed.
    fs::create_symlink(dir_ / "images" / "wide.png", dir_ / "images" / "link.png");
    // The link's target is the image that is too wide, so following it would give the size refusal
    // instead of this text.
    EXPECT_EQ(std::get<std::string>(render_image_view(dir_, "images/link.png", std::nullopt)), "no image images/link.png");
}

TEST_F(Images, TheListing) {
    EXPECT_EQ(image_listing(dir_ / "nowhere").dump(), "[]");
    put("images/a.png", make_png(3, 2, {}));
    put("images/a/b.png", make_png(5, 4, {}));
    put("images/Hero.PNG", make_png(1, 1, {}));
    put("images/notes.png", {'h', 'i'});
    const mcp::Json listing = image_listing(dir_);
    // Four files are stored but three are listed: the upper-case extension is left out, while the
    // unreadable notes.png stays, with sizes of 0.
    ASSERT_EQ(listing.size(), 3u) << listing.dump();
    EXPECT_EQ(listing[0]["path"], "images/a.png");
    EXPECT_EQ(listing[0]["width"], 3);
    EXPECT_EQ(listing[0]["height"], 2);
    // Paths sort as plain text, where '.' comes before '/'; comparing them folder by folder would
    // put a/b.png first.
    EXPECT_EQ(listing[1]["path"], "images/a/b.png");
    EXPECT_EQ(listing[2].dump(), R"({"bytes":2,"height":0,"path":"images/notes.png","width":0})");
}

}  // namespace
}  // namespace dravo::mcp_tools
