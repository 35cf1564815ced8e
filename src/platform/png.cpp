/*
 * Saves the shown screen page as a PNG and loads a PNG back as palette indices, both through
 * libpng's simplified png_image interface. Writing passes the page's indices on with a colour map;
 * reading has libpng expand the file to RGB and matches each pixel to the palette again.
 */
#include "platform/png.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/screen.h"

namespace platform {

namespace {

// Golden images are screen-sized; anything far bigger is a damaged or foreign file.
constexpr png_uint_32 MaxSide = 8192;

// Compares squared RGB distances. The strict comparison keeps the lowest index on a tie, and an
// exact palette colour has distance 0, so nothing can displace it except an equal entry before it.
int nearest_index(uint8_t r, uint8_t g, uint8_t b) {
    int best = 0;
    long best_distance = -1;
    for (int i = 0; i < int(Palette.size()); ++i) {
        long dr = long(r) - Palette[i].r, dg = long(g) - Palette[i].g, db = long(b) - Palette[i].b;
        long distance = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace

// The file is written colour-mapped with the 16 palette colours: viewers show the
// real colours and the files stay small enough to keep beside the tests.
void WritePng(Screen const& screen, std::string const& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = Screen::Width;
    image.height = png_uint_32(screen.Height());
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = png_uint_32(Palette.size());
    uint8_t colormap[3 * 16];
    for (size_t i = 0; i < Palette.size(); ++i) {
        colormap[3 * i] = Palette[i].r;
        colormap[3 * i + 1] = Palette[i].g;
        colormap[3 * i + 2] = Palette[i].b;
    }
    // One index byte per pixel, with a row stride of Screen::Width.
    uint8_t const* pixels = screen.Pixels(screen.ShownPage());
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels, Screen::Width, colormap)) {
        std::string reason = image.message[0] ? image.message : "write failed";
        png_image_free(&image);
        throw StartError("png: cannot write " + path + ": " + reason);
    }
}

bool ReadPngIndices(std::string const& path, int& width, int& height, std::string& indices) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Checked before the buffer is sized from the file's own numbers; at the limit, 8192 x 8192 x
    // 3 is about 201 million bytes.
    if (image.width == 0 || image.height == 0 || image.width > MaxSide || image.height > MaxSide) {
        png_image_free(&image);
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which works from the format; libpng then converts other
    // colour types to three bytes per pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The outputs are first touched here, so a failed read leaves the caller's values as they
    // were.
    width = int(image.width);
    height = int(image.height);
    indices.resize(size_t(width) * size_t(height));
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = char(nearest_index(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]));
    return true;
}

}  // namespace platform
