/*
 * Wraps libpng's callback and long-jump interface in two functions that return either a value or a
 * text. decode_png and encode_png each set up a PngRun on their stack and hand it to read_png or
 * write_png, where libpng's callbacks find it through the pointers registered with the library. A
 * libpng error stores its message in the run and jumps back to the setjmp point, which frees the
 * library's structs. Afterwards the public function builds its result from the run alone.
 */
#include "dravo/dravo-mcp/tools/png_codec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <limits>

namespace dravo::mcp_tools {
namespace {

// What one libpng run shares with its callbacks; every field is reached through a pointer, so
// nothing is lost across the error path's long jump.
struct PngRun {
    std::span<const std::uint8_t> input;
    std::size_t read_at = 0;
    std::vector<std::uint8_t>* output = nullptr;
    std::string error;
    // Decoding.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int color_type = 0;
    // Length of a row after libpng's conversions, not as stored in the file.
    std::size_t row_bytes = 0;
    std::vector<std::uint8_t> data;
    std::vector<png_bytep> rows;
    // These three flags tell decode_png how far the run came and so which failure text applies.
    bool header_done = false;
    bool refused = false;
    bool overflow = false;
    // Needed for decoding, where read_png calls it without testing it; encoding leaves it null.
    base::FunctionRef<std::optional<std::string>(std::uint32_t, std::uint32_t)> check = nullptr;
};

// libpng requires that its error handler never return, hence the jump. The message is copied
// first, because it may not outlive the call.
void on_error(png_structp png, png_const_charp message) {
    auto* run = static_cast<PngRun*>(png_get_error_ptr(png));
    run->error = message ? message : "unknown error";
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which would print to stderr.
void on_warning(png_structp, png_const_charp) {}

// `read_at` never passes the input's size, so the subtraction cannot wrap. png_error does not
// return, so a short input never reaches the copy.
void on_read(png_structp png, png_bytep out, png_size_t length) {
    auto* run = static_cast<PngRun*>(png_get_io_ptr(png));
    if (run->input.size() - run->read_at < length) png_error(png, "the data ends early");
    std::memcpy(out, run->input.data() + run->read_at, length);
    run->read_at += length;
}

void on_write(png_structp png, png_bytep data, png_size_t length) {
    auto* run = static_cast<PngRun*>(png_get_io_ptr(png));
    run->output->insert(run->output->end(), data, data + length);
}

// Nothing to flush in memory, but it must be passed: given null, libpng falls back to a default
// that treats the io pointer as a FILE.
void on_flush(png_structp) {}

// libpng's long-jump road, kept in this one plain function: the header, the size check, then
// the image data into `run->data`. False on any failure (`run` says which).
bool read_png(PngRun* run) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, run, on_error, on_warning);
    if (!png) {
        run->error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        run->error = "out of memory";
        return false;
    }
    // Errors in the calls below resume here. `png` and `info` are set before this point and not
    // changed until they are destroyed, so their values survive the jump; buffers belong to `run`
    // and are freed with it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, run, on_read);
    png_read_info(png, info);
    // The conversions must be requested before png_read_update_info; the row length and colour
    // type read after it then describe the converted rows.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    run->width = png_get_image_width(png, info);
    run->height = png_get_image_height(png, info);
    run->color_type = png_get_color_type(png, info);
    run->header_done = true;
    // Checked before any pixel buffer is allocated, so a small file that declares a huge image
    // costs little.
    if (auto refused = run->check(run->width, run->height)) {
        run->refused = true;
        run->error = *refused;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    run->row_bytes = png_get_rowbytes(png, info);
    // Tests by division because the product itself could wrap and give a buffer too short for the
    // rows.
    if (run->row_bytes != 0 && run->height > std::numeric_limits<std::size_t>::max() / run->row_bytes) {
        run->overflow = true;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    run->data.assign(run->row_bytes * run->height, 0);
    run->rows.resize(run->height);
    // The row pointers point into `data`, so it must not be resized from here on.
    for (std::uint32_t y = 0; y < run->height; ++y) run->rows[y] = run->data.data() + y * run->row_bytes;
    png_read_image(png, run->rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Mirrors read_png's error handling. `image->pixels` must hold `height` rows of `width` * 4 bytes.
bool write_png(PngRun* run, const RgbaImage* image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, run, on_error, on_warning);
    if (!png) {
        run->error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        run->error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, run, on_write, on_flush);
    png_set_IHDR(png, info, image->width, image->height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < image->height; ++y) {
        png_write_row(png, image->pixels.data() + static_cast<std::size_t>(y) * image->width * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::variant<RgbaImage, std::string> decode_png(
    std::span<const std::uint8_t> bytes,
    base::FunctionRef<std::optional<std::string>(std::uint32_t, std::uint32_t)> check_size) {
    PngRun run;
    run.input = bytes;
    run.check = check_size;
    if (!read_png(&run)) {
        // Refusal and overflow both happen after the header is done, so they are tested first;
        // otherwise they would be reported as damage.
        if (run.refused) return run.error;
        if (run.overflow) return std::string("too large to decode");
        if (!run.header_done) return "not a PNG: " + run.error;
        return "a damaged PNG: " + run.error;
    }
    RgbaImage image{run.width, run.height, {}};
    const std::size_t pixels = static_cast<std::size_t>(run.width) * run.height;
    image.pixels.resize(pixels * 4);
    for (std::uint32_t y = 0; y < run.height; ++y) {
        const std::uint8_t* row = run.data.data() + y * run.row_bytes;
        std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(y) * run.width * 4;
        for (std::uint32_t x = 0; x < run.width; ++x, out += 4) {
            // Spreads each converted pixel to four bytes, stepping through the row by the sample
            // count of its colour type. A grey and alpha pair of 90, 40 becomes 90, 90, 90, 40.
            switch (run.color_type) {
                case PNG_COLOR_TYPE_GRAY:
                    out[0] = out[1] = out[2] = row[x];
                    out[3] = 255;
                    break;
                case PNG_COLOR_TYPE_GRAY_ALPHA:
                    out[0] = out[1] = out[2] = row[x * 2];
                    out[3] = row[x * 2 + 1];
                    break;
                case PNG_COLOR_TYPE_RGB:
                    std::memcpy(out, row + x * 3, 3);
                    out[3] = 255;
                    break;
                case PNG_COLOR_TYPE_RGB_ALPHA:
                    std::memcpy(out, row + x * 4, 4);
                    break;
                default:
                    return std::string("an indexed PNG that did not expand");
            }
        }
    }
    return image;
}

// An image with a zero side ends in libpng's error text, since PNG does not allow one.
std::variant<std::vector<std::uint8_t>, std::string> encode_png(const RgbaImage& image) {
    std::vector<std::uint8_t> out;
    PngRun run;
    run.output = &out;
    if (!write_png(&run, &image)) return run.error;
    return out;
}

}  // namespace dravo::mcp_tools
