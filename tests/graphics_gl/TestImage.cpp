/*
 * Brings pixels from GL, the renderer and libpng into one layout of unpadded RGB rows, so that
 * tests can compare them whatever their source. Both frame readers go through FlipRows, while the
 * PNG reader decodes straight into the image.
 */
#include "TestImage.h"

#include <GL/glew.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <png.h>

#include "graphics/GraphicsOGL.h"

namespace {

// The rows of bottom-up RGB pixels, as GL and the renderer give them, top row first.
TImage FlipRows(const uint8_t* rows, int32_t width, int32_t height)
{
    TImage image;
    image.width = width;
    image.height = height;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    image.pixels.resize(rowBytes * height);
    for (int32_t y = 0; y < height; ++y) {
        // With a height of 240, y = 0 copies source row 239 and y = 239 copies row 0.
        std::copy_n(rows + (height - 1 - y) * rowBytes, rowBytes,
                    image.pixels.data() + y * rowBytes);
    }
    return image;
}

} // namespace

TImage ReadWindowImage(int32_t width, int32_t height)
{
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 3);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // GL's default alignment of 4 would pad the 15 bytes of a 5-pixel row to 16 and overrun the
    // buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    return FlipRows(rows.data(), width, height);
}

TImage ReadRendererFrame(TGraphicsOGL& renderer)
{
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* rows = renderer.ReadFrame(width, height);
    return rows != nullptr ? FlipRows(rows, width, height) : TImage{};
}

TImage ReadPngFile(const std::string& path)
{
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        ADD_FAILURE() << "libpng cannot read " << path << ": " << png.message;
        return TImage{};
    }
    // Set before the resize, because PNG_IMAGE_SIZE computes the byte count from the format.
    png.format = PNG_FORMAT_RGB;
    TImage image;
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 makes libpng write packed rows from the top down, so no flip is needed.
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        ADD_FAILURE() << "libpng cannot decode " << path << ": " << png.message;
        return TImage{};
    }
    image.width = static_cast<int32_t>(png.width);
    image.height = static_cast<int32_t>(png.height);
    return image;
}
