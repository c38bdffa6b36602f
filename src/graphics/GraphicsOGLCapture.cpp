// The OpenGL renderer's frame captures (transitions, screenshots, the savegame screenshot) and
// its video texture.
#include <GL/glew.h>
#include <algorithm>
#include <cstring>
#include <wx/log.h>

#include "graphics/GraphicsOGL.h"
#include "graphics/GraphicsOGLCommon.h"

// The frame comes from one of three places: the offscreen texture, the offscreen renderbuffer or
// the window's back buffer. With an offscreen target the result has the render size, otherwise the
// size of the letterbox. When a check fails, the result is null and both sizes stay 0.
uint8_t* TGraphicsOGL::ReadFrame(int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    uint8_t* const pixels = m_screenshotPixels.get();
    if (pixels == nullptr) {
        return nullptr;
    }
    const int64_t bytes = static_cast<int64_t>(m_screenshotBuffer.size);
    if (m_offscreen && m_fboWithTexture) {
        if (m_readBackPixels == nullptr) {
            return nullptr;
        }
        glBindTexture(GL_TEXTURE_2D, m_offscreenTexture);
        GLint textureWidth = 0;
        GLint textureHeight = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &textureHeight);
        const int64_t rowBytes = int64_t{m_renderWidth} * 3;
        // glGetTexImage writes the whole level, so the read-back buffer must hold the full
        // texture, while the screenshot buffer needs only the frame. A 1024 x 1024 texture takes
        // 3145728 bytes, an 800 x 600 frame in it 1440000.
        if (int64_t{textureWidth} * textureHeight * 3 > m_readBackBytes ||
            textureWidth < m_renderWidth || textureHeight < m_renderHeight ||
            rowBytes * m_renderHeight > bytes) {
            return nullptr;
        }
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, m_readBackPixels.get());
        // Texture rows can be longer than frame rows, so they are closed up one by one. With
        // widths 1024 and 800, row 1 moves from byte 3072 to byte 2400.
        for (int32_t y = 0; y < m_renderHeight; ++y) {
            std::memcpy(pixels + y * rowBytes,
                        m_readBackPixels.get() + int64_t{y} * textureWidth * 3,
                        static_cast<size_t>(rowBytes));
        }
        width = m_renderWidth;
        height = m_renderHeight;
    } else if (m_offscreen) {
        if (int64_t{m_renderWidth} * m_renderHeight * 3 > bytes) {
            return nullptr;
        }
        // The frame is in the offscreen renderbuffer at render size, whatever is bound now.
        GLint previous = 0;
        // The read binding is saved here and put back after the read, so a capture leaves the
        // caller's read target as it was.
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING_EXT, &previous);
        glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, m_framebuffer);
        glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
        // Without this, GL's default alignment of 4 would pad rows: 1366 texels are 4098 bytes and
        // would take 4100, breaking both the size check and the callers' row arithmetic.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, m_renderWidth, m_renderHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels);
        glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, static_cast<GLuint>(previous));
        width = m_renderWidth;
        height = m_renderHeight;
    } else {
        if (int64_t{m_letterbox.width} * m_letterbox.height * 3 > bytes) {
            return nullptr;
        }
        // The window's back buffer, even while a render target is bound for reading.
        GLint previous = 0;
        // GLEW leaves this pointer null when the driver lacks the extension; there is then no
        // other framebuffer to switch away from.
        if (glBindFramebufferEXT != nullptr) {
            glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING_EXT, &previous);
            glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
        }
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL_BACK names a buffer of the window's framebuffer, so it is selected only after
        // framebuffer 0 is bound. In the read below, a letterbox at y 100 with height 600 in a
        // window 768 high starts at GL row 68.
        glReadBuffer(GL_BACK);
        // GL counts window rows from the bottom.
        glReadPixels(m_letterbox.x, m_windowHeight - m_letterbox.y - m_letterbox.height,
                     m_letterbox.width, m_letterbox.height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
        if (glBindFramebufferEXT != nullptr) {
            glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, static_cast<GLuint>(previous));
        }
        width = m_letterbox.width;
        height = m_letterbox.height;
    }
    OglLogError("reading the frame");
    return pixels;
}

bool TGraphicsOGL::CaptureScreenToTexture(TSpriteTexture*& texture)
{
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* pixels = ReadFrame(width, height);
    if (m_rowPixels == nullptr || pixels == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    // Textures take the top row first.
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // Rows are swapped in place through the one-row buffer, so the screenshot buffer no longer
    // holds the bottom-up frame afterwards. With an odd height the middle row stays: of 5 rows, 0
    // and 4 then 1 and 3 change places.
    for (int32_t y = 0; y < height / 2; ++y) {
        uint8_t* upper = pixels + y * rowBytes;
        uint8_t* lower = pixels + (height - 1 - y) * rowBytes;
        std::memcpy(m_rowPixels.get(), upper, rowBytes);
        std::memcpy(upper, lower, rowBytes);
        std::memcpy(lower, m_rowPixels.get(), rowBytes);
    }
    return CreateTextureSet(texture, pixels, width, height, 3, width * 3, false);
}

bool TGraphicsOGL::CapturePicture(TPictureMEM& picture)
{
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* frame = ReadFrame(width, height);
    if (frame == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    // The picture gets pixels of its own: the frame buffer is overwritten by the next capture
    // and replaced when the output is resized.
    picture.SetExternalBuffer(nullptr);
    // Allocate takes no dimensions, so the size has to be set before it.
    picture.SetImageSize(width, height);
    picture.SetTransparency(eTransparencyNone, picture.GetColorKey());
    if (!picture.Allocate(false)) {
        return false;
    }
    picture.SetLayout(true, false);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // The flip happens during the copy and leaves the screenshot buffer bottom-up: for 600 rows,
    // picture row 0 comes from frame row 599.
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(picture.GetRow(y), frame + (height - 1 - y) * rowBytes, rowBytes);
    }
    return true;
}

bool TGraphicsOGL::CaptureScreenshot(TPictureIO* picture)
{
    if (picture == nullptr) {
        return false;
    }
    // The picture's texture showed what it held before.
    picture->ReleaseTexture();
    picture->SetHasAlpha(false);
    return CapturePicture(*picture);
}

void TGraphicsOGL::CaptureSavegameScreenshot(bool lock)
{
    if (m_savegameScreenshotLocked && !lock) {
        return;
    }
    // This drops an unlocked screenshot. A locked one passes through unchanged and is overwritten
    // by the capture that follows.
    ReleaseSavegameScreenshot(false);
    const bool captured = CapturePicture(m_savegameScreenshot);
    if (!captured) {
        m_savegameScreenshot.FreePixels();
    }
    // A failed capture never locks, so it cannot keep later unlocked captures out.
    m_savegameScreenshotLocked = lock && captured;
}

TPictureIO* TGraphicsOGL::GetSavegameScreenshot()
{
    // The address of a member is returned, so the pointer stays the same across captures while the
    // contents change.
    return &m_savegameScreenshot;
}

void TGraphicsOGL::ReleaseSavegameScreenshot(bool force)
{
    if (!m_savegameScreenshotLocked || force) {
        m_savegameScreenshot.FreePixels();
        m_savegameScreenshot.SetImageSize(0, 0);
    }
    if (force) {
        m_savegameScreenshotLocked = false;
    }
}

// The old texture goes first, so after a rejected size there is no video and DrawVideoFrame does
// nothing. The screen position is worked out here from the current render size and stays fixed
// until the next call.
void TGraphicsOGL::CreateVideoTexture(int32_t width, int32_t height, bool keepAspect)
{
    DeleteVideoTexture();
    // The texture is a square with a power-of-two side that covers both dimensions: 640 x 360
    // gives max(1024, 512) = 1024.
    const int32_t side = std::max(OglPowerOfTwoAtLeast(width), OglPowerOfTwoAtLeast(height));
    if (width <= 0 || height <= 0 || side > m_maxTextureSize) {
        wxLogError("A video of %dx%d pixels cannot be shown (the largest texture side is %d).",
                   width, height, m_maxTextureSize);
        return;
    }
    auto video = std::make_unique<TVideoTexture>();
    video->width = width;
    video->height = height;
    video->side = side;
    const float renderWidth = m_renderWidthF;
    const float renderHeight = m_renderHeightF;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // A 640 x 360 video at render size 800 x 600 scales to a height of 450 and spans y 75 to 525.
    // A 640 x 480 video at 1280 x 720 would need a height of 960, so it is fitted to the height
    // instead and spans x 160 to 1120.
    if (keepAspect) {
        // The frame fills the render width or height, whichever it reaches first.
        if (renderHeight >= renderWidth / w * h) {
            video->x0 = 0.0f;
            video->x1 = renderWidth;
            video->y0 = (renderHeight - renderWidth / w * h) / 2.0f;
            video->y1 = renderHeight - video->y0;
        } else {
            video->x0 = (renderWidth - w * (renderHeight / h)) / 2.0f;
            video->x1 = renderWidth - video->x0;
            video->y0 = 0.0f;
            video->y1 = renderHeight;
        }
    } else {
        // The frame keeps its own size here. Integer halves put its corner on a whole pixel, and a
        // video larger than the picture sticks out: width 1024 at render width 800 starts at x
        // -112.
        video->x0 = static_cast<float>(m_renderWidth / 2 - width / 2);
        video->x1 = video->x0 + w;
        video->y0 = static_cast<float>(m_renderHeight / 2 - height / 2);
        video->y1 = video->y0 + h;
    }
    // Only the part of the square that the frame covers is shown: 640 of 1024 gives u = 0.625.
    video->u = w / static_cast<float>(side);
    video->v = h / static_cast<float>(side);
    glGenTextures(1, &video->name);
    glBindTexture(GL_TEXTURE_2D, video->name);
    // The texture has a single level, and GL's default minifying filter would need mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, side, side, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    OglLogError("making the video texture");
    m_video = std::move(video);
}

void TGraphicsOGL::DrawVideoFrame(const uint8_t* pixels)
{
    if (m_video == nullptr || pixels == nullptr) {
        return;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_video->name);
    // Only the frame's corner of the square is replaced, reusing the storage made by
    // CreateVideoTexture.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_video->width, m_video->height, GL_RGB,
                    GL_UNSIGNED_BYTE, pixels);
    // White keeps the texels unchanged under the modulating texture environment; a colour left by
    // earlier drawing would tint the video.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The frame's first row is drawn at the top.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(m_video->x0, m_video->y0);
    glTexCoord2f(m_video->u, 0.0f);
    glVertex2f(m_video->x1, m_video->y0);
    glTexCoord2f(m_video->u, m_video->v);
    glVertex2f(m_video->x1, m_video->y1);
    glTexCoord2f(0.0f, m_video->v);
    glVertex2f(m_video->x0, m_video->y1);
    glEnd();
}

void TGraphicsOGL::DeleteVideoTexture()
{
    if (m_video != nullptr) {
        // TVideoTexture holds just the GL name and does not free it, so the texture is deleted
        // before the record goes.
        glDeleteTextures(1, &m_video->name);
        m_video.reset();
    }
}
