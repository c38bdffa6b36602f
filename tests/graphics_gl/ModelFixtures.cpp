/*
 * Fills an RGB buffer with one colour and writes it through libpng's simplified API.
 */
#include "ModelFixtures.h"

#include <png.h>
#include <vector>

bool WriteSolidPng(const std::string& path, int32_t width, int32_t height, uint8_t red,
                   uint8_t green, uint8_t blue)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = red;
        pixels[i + 1] = green;
        pixels[i + 2] = blue;
    }
    // The API needs the structure zeroed and its version set; the row stride of 0 in the call
    // means tightly packed rows.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}
