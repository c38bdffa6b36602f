// The OpenGL renderer's set-up, frames and primitives. Pages, staging and sprite drawing are in
// GraphicsOGLTextures.cpp; captures and video in GraphicsOGLCapture.cpp; particles in
// GraphicsOGLParticles.cpp.
#include "graphics/GraphicsOGL.h"

#include <GL/glew.h>
#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <wx/log.h>

#include "graphics/GraphicsOGLCommon.h"

// Sets up OpenGL for the game window, fits the game picture into it, brackets each frame and draws
// the untextured shapes. Init loads the GL entry points first, because ResizeOutput asks for
// extensions and calls framebuffer functions that exist after that. ResizeOutput decides between
// drawing straight into the window and drawing into an offscreen target; BeginFrame and EndFrame
// follow that choice through m_offscreen. The projection puts the origin at the top left in game
// pixels. Texturing is on between calls, so the shape functions switch it off and on again. A GL
// context has to be current throughout.
SDL_Window* g_window = nullptr;

namespace {

// Indexed by m_compressionQuality, which the constructor clamps to 0..2; a further name needs a
// wider clamp.
const char* const kQualityNames[] = {"Low", "Medium", "High"};

// Allocates an uninitialised block; on failure the block is empty and the failure is logged.
void AllocateCaptureBuffer(std::unique_ptr<uint8_t[]>& block, int64_t& size, int64_t bytes,
                           const char* purpose)
{
    // The old block goes before the new one is requested, so the two never take up memory
    // together. Size 0 then holds on every early return, matching the empty block.
    block.reset();
    size = 0;
    if (bytes <= 0) {
        return;
    }
    // The nothrow form yields null instead of an exception, so a failed capture buffer costs a log
    // line and the renderer carries on. A 1920x1080 capture asks for 6220800 bytes and would be
    // logged as 6075 KB.
    block.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]);
    if (!block) {
        wxLogError("Could not reserve memory (%lld KB) for the %s.",
                   static_cast<long long>(bytes / 1024), purpose);
        return;
    }
    size = bytes;
}

} // namespace

// Doubles from 4 until the size fits: 600 gives 1024, 1024 stays 1024, and anything up to 4 gives
// 4. The 64-bit counter lets a size above 2^30 reach 2^31 without overflow; that result is cut to
// INT32_MAX, which is no power of two.
int32_t OglPowerOfTwoAtLeast(int32_t size)
{
    int64_t side = 4;
    while (side < size) {
        side *= 2;
    }
    return static_cast<int32_t>(std::min<int64_t>(side, INT32_MAX));
}

// GL keeps an error until it is read, so the one reported may stem from any GL call since the last
// check, not just from the named operation.
void OglLogError(const char* operation)
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        wxLogError("OpenGL reported an error while %s: %s.", operation,
                   reinterpret_cast<const char*>(gluErrorString(error)));
        // Later errors of the same call are dropped, so the next check starts clean.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
}

// Makes no GL call, so it needs no context; the GL work waits for Init. The quality is clamped
// because Init uses it as an array index.
TGraphicsOGL::TGraphicsOGL(bool fboWithTexture, bool nearestScaling, bool compressionEnabled,
                           int32_t compressionQuality, int32_t colourReduction,
                           int32_t pictureBufferKB, int32_t workers, int32_t workerBufferKB,
                           bool fullscreen)
    : TGraphicsInterface(pictureBufferKB, workers, workerBufferKB, fullscreen),
      m_fboWithTexture(fboWithTexture), m_nearestScaling(nearestScaling),
      m_compressionEnabled(compressionEnabled),
      m_compressionQuality(std::clamp(compressionQuality, 0, 2)), m_colourReduction(colourReduction)
{
    // New pictures adopt this layout through GetPixelLayout: red first, top row first.
    m_rgbOrder = true;
    m_bottomUp = false;
    // Room for a whole page at 4 bytes per texel, the larger of the two texel sizes, so RGB pages
    // fit as well. The buffers are left uninitialised and must be written before they are read.
    const size_t slotBytes = size_t{kPageSide} * kPageSide * 4;
    for (TStagingSlot& slot : m_slots) {
        slot.pixels = std::make_unique_for_overwrite<uint8_t[]>(slotBytes);
    }
    m_wholePage.pixels = std::make_unique_for_overwrite<uint8_t[]>(slotBytes);
}

// Runs before the base destructor, which deletes the page records without touching GL; the texture
// names have to be collected here while the records still exist.
TGraphicsOGL::~TGraphicsOGL()
{
    // The GL objects can only be deleted while the context they belong to is current; without
    // one they went with it.
    if (!m_glewReady || SDL_GL_GetCurrentContext() == nullptr) {
        return;
    }
    DeleteVideoTexture();
    DeleteOffscreenTarget();
    for (const std::unique_ptr<TTexturePage>& page : g_texturePages) {
        // The cast gives null for an unused record, whose texture pointer is null, so such pages
        // are skipped.
        if (auto* record = dynamic_cast<TGLTexture*>(page->texture.get())) {
            glDeleteTextures(1, &record->name);
            record->name = 0;
        }
    }
}

// The result is null for every parent, so a caller cannot count on a window.
wxWindow* TGraphicsOGL::CreateGLCanvas(wxWindow* parent)
{
    wxLogWarning("The OpenGL renderer cannot make a canvas window: it presents through the "
                 "game window.");
    return nullptr;
}

void TGraphicsOGL::AttachDeviceContext(void* deviceContext, wxWindow* window)
{
    wxLogWarning("The OpenGL renderer cannot present through a device context: it presents "
                 "through the game window.");
}

// Succeeds once and then returns at the top. A failure leaves m_glewReady false, so a later call
// tries again; that is how InitExtensions can fail silently and Init still report the cause.
bool TGraphicsOGL::InitGlew(bool report)
{
    if (m_glewReady) {
        return true;
    }
    const GLenum result = glewInit();
    if (result != GLEW_OK) {
        if (report) {
            // GLEW reaches the driver through the X display of the current context. A context
            // without one comes from a video driver other than X's (the off-screen one, when
            // SDL_VIDEODRIVER names it): the missing display is the cause, and is said first.
            if (result == GLEW_ERROR_NO_GLX_DISPLAY) {
                LogMissingDisplay();
            }
            wxLogError("GLEW initialization error: %s",
                       reinterpret_cast<const char*>(glewGetErrorString(result)));
        }
        return false;
    }
    // GLEW may leave an error of its own probing behind.
    while (glGetError() != GL_NO_ERROR) {
    }
    // IsExtensionSupported and the destructor rely on this flag, so it is set only after glewInit
    // has succeeded.
    m_glewReady = true;
    // Presenting waits for the vertical retrace where the driver allows it; a virtual display
    // refuses, which changes nothing else and is no error: it shows in debug logs only.
    if (SDL_GL_GetCurrentContext() != nullptr && SDL_GL_SetSwapInterval(1) != 0 && report) {
        // The report flag is tested last in the condition, so a silent call still requests the
        // swap interval and merely skips this message.
        wxLogDebug("Presenting does not wait for the vertical retrace: %s", SDL_GetError());
    }
    return true;
}

void TGraphicsOGL::LogMissingDisplay()
{
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY names no display, so it is reported like an unset one.
    if (display == nullptr || display[0] == '\0') {
        wxLogError("No display could be opened: is DISPLAY set?");
    } else {
        wxLogError("No display could be opened: is DISPLAY set? It names the display '%s', which "
                   "could not be opened.",
                   display);
    }
}

// Uses only calls that work before GLEW is initialised. A version of "4.6.0 Vendor" gives 4 and 6.
// A string that does not start with two numbers, such as "OpenGL ES 3.2", gives false, yet the
// text is kept for messages.
bool TGraphicsOGL::ReadContextVersion(int32_t& major, int32_t& minor, std::string& text)
{
    major = 0;
    minor = 0;
    text.clear();
    if (SDL_GL_GetCurrentContext() == nullptr) {
        return false;
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr) {
        return false;
    }
    text = version;
    // The version string starts with "major.minor", whatever the vendor adds after it.
    return std::sscanf(version, "%d.%d", &major, &minor) == 2;
}

// The result is dropped on purpose of the false argument: Init calls InitGlew again and logs a
// failure then.
void TGraphicsOGL::InitExtensions()
{
    InitGlew(false);
}

// An extension in m_hiddenExtensions counts as absent even if the driver has it. The name is
// compared as a whole, so pass one extension at a time, although GLEW itself accepts a list
// separated by spaces.
bool TGraphicsOGL::IsExtensionSupported(const char* name) const
{
    if (!m_glewReady || m_hiddenExtensions.count(name) != 0) {
        return false;
    }
    return glewIsSupported(name) == GL_TRUE;
}

// False means unusable sizes or a GLEW failure. An offscreen target that cannot be made is no
// failure: ResizeOutput logs it and the game draws straight into the window.
bool TGraphicsOGL::Init(int32_t windowWidth, int32_t windowHeight, int32_t renderWidth,
                        int32_t renderHeight, TRect& letterbox)
{
    if (windowWidth <= 0 || windowHeight <= 0 || renderWidth <= 0 || renderHeight <= 0) {
        wxLogError("The graphics interface cannot use a surface of %dx%d with a render size of "
                   "%dx%d.",
                   windowWidth, windowHeight, renderWidth, renderHeight);
        return false;
    }
    // Starts at 0 so that a query that writes nothing leaves a limit no offscreen texture can
    // meet.
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    m_maxTextureSize = maxTextureSize;
    if (!InitGlew(true)) {
        return false;
    }
    wxLogMessage("Initializing graphics interface. Surface size: %dx%d, render size: %dx%d",
                 windowWidth, windowHeight, renderWidth, renderHeight);

    // Chosen afresh on each call, so a repeated Init does not keep an earlier choice.
    m_compression = TTextureCompression::None;
    if (m_compressionEnabled) {
        if (IsExtensionSupported("GL_EXT_texture_compression_s3tc")) {
            m_compression = TTextureCompression::Dxt5;
            wxLogMessage("Texture compression enabled");
            wxLogMessage("Texture compression quality is set to: %s",
                         kQualityNames[m_compressionQuality]);
        } else {
            m_compression = TTextureCompression::Driver;
            wxLogMessage("Texture compression enabled. Warning fallback to RGB/RGBA compression");
        }
    }

    // Must precede ResizeOutput, which hands these values to GL. A colour set before Init is
    // therefore replaced by black.
    m_clearRed = 0.0f;
    m_clearGreen = 0.0f;
    m_clearBlue = 0.0f;
    ResizeOutput(windowWidth, windowHeight, renderWidth, renderHeight, letterbox);
    return true;
}

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128/255 (about 0.5) and blue 1. The
// values are kept because ResizeOutput applies them again.
void TGraphicsOGL::SetClearColor(int32_t colour)
{
    m_clearRed = static_cast<float>(colour & 0xFF) / 255.0f;
    m_clearGreen = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    m_clearBlue = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    glClearColor(m_clearRed, m_clearGreen, m_clearBlue, 1.0f);
}

// May be called at any time, also twice: the names are zeroed after deletion, and with all three
// at zero no framebuffer function is touched.
void TGraphicsOGL::DeleteOffscreenTarget()
{
    if (m_framebuffer == 0 && m_renderbuffer == 0 && m_offscreenTexture == 0) {
        return;
    }
    // The entry point is null where the driver lacks the extension. Binding 0 first makes the
    // window the target again before the framebuffer goes.
    if (glBindFramebufferEXT != nullptr) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
    if (m_framebuffer != 0) {
        glDeleteFramebuffersEXT(1, &m_framebuffer);
    }
    if (m_renderbuffer != 0) {
        glDeleteRenderbuffersEXT(1, &m_renderbuffer);
    }
    if (m_offscreenTexture != 0) {
        glDeleteTextures(1, &m_offscreenTexture);
    }
    m_framebuffer = 0;
    m_renderbuffer = 0;
    m_offscreenTexture = 0;
    // From here BeginFrame and EndFrame work on the window directly.
    m_offscreen = false;
}

// Computes the letterbox, rebuilds the offscreen target and capture buffers, and sets the GL state
// the frames start from. Unusable sizes leave all of it, the letterbox argument included, as it
// was.
void TGraphicsOGL::ResizeOutput(int32_t windowWidth, int32_t windowHeight, int32_t renderWidth,
                                int32_t renderHeight, TRect& letterbox)
{
    if (windowWidth <= 0 || windowHeight <= 0 || renderWidth <= 0 || renderHeight <= 0) {
        wxLogError("The game picture of %dx%d cannot be fitted into a window of %dx%d.",
                   renderWidth, renderHeight, windowWidth, windowHeight);
        return;
    }
    // The letterbox: the largest rectangle of the render size's aspect that the window holds,
    // centred.
    int32_t width = 0;
    int32_t height = 0;
    // If the picture is relatively taller than the window, the height limits it, else the width.
    // 800x600 in 1920x1080: 0.75 > 0.5625, so the height is 1080, the width 800 * 1080 / 600 =
    // 1440, and x is 240. 1920x1080 in 1280x1024 takes the other branch: 1280x720 with y at 152.
    if (static_cast<double>(renderHeight) / renderWidth >
        static_cast<double>(windowHeight) / windowWidth) {
        height = windowHeight;
        width =
            static_cast<int32_t>(static_cast<double>(renderWidth) * windowHeight / renderHeight);
    } else {
        width = windowWidth;
        height =
            static_cast<int32_t>(static_cast<double>(renderHeight) * windowWidth / renderWidth);
    }
    letterbox = {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
    m_letterbox = letterbox;
    m_renderWidth = renderWidth;
    m_renderHeight = renderHeight;
    m_windowWidth = windowWidth;
    m_windowHeight = windowHeight;
    m_renderWidthF = static_cast<float>(renderWidth);
    m_renderHeightF = static_cast<float>(renderHeight);

    // A second call replaces the target of the first.
    DeleteOffscreenTarget();
    // Rows of 3-byte pixels (video frames, RGB pages, captures) are tightly packed.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // The offscreen texture is rounded up to powers of two, so 800x600 lies in a corner of
    // 1024x1024; EndFrame shows just that part.
    const int32_t textureWidth = OglPowerOfTwoAtLeast(renderWidth);
    const int32_t textureHeight = OglPowerOfTwoAtLeast(renderHeight);
    // With equal sizes the window takes the frame pixel for pixel and needs no target in between.
    if (renderWidth != windowWidth || renderHeight != windowHeight) {
        // The blit extension matters only without a texture, since EndFrame then copies by
        // blitting instead of drawing a quad.
        if (!IsExtensionSupported("GL_EXT_framebuffer_object") ||
            (!m_fboWithTexture && !IsExtensionSupported("GL_EXT_framebuffer_blit"))) {
            wxLogWarning("Framebuffers not supported. Make sure your OpenGL driver is up-to-date.");
        } else if (m_maxTextureSize < textureWidth || m_maxTextureSize < textureHeight) {
            wxLogWarning("Maximum texture size (%dx%d) is too low for widescreen support.",
                         m_maxTextureSize, m_maxTextureSize);
        } else {
            // Set in advance; a failed completeness check below takes it back, and the cleanup
            // then deletes whatever was generated.
            m_offscreen = true;
            glGenFramebuffersEXT(1, &m_framebuffer);
            glGenRenderbuffersEXT(1, &m_renderbuffer);
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_framebuffer);
            if (m_fboWithTexture) {
                const GLint filter = m_nearestScaling ? GL_NEAREST : GL_LINEAR;
                glGenTextures(1, &m_offscreenTexture);
                glBindTexture(GL_TEXTURE_2D, m_offscreenTexture);
                // Null pixels reserve the storage without filling it.
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, textureWidth, textureHeight, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, nullptr);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                // GL's default minification filter expects mipmaps; with just level 0 present the
                // texture would be incomplete and could not be sampled.
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
                glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                          GL_TEXTURE_2D, m_offscreenTexture, 0);
                wxLogMessage("Using Framebuffer with texture.");
            } else {
                glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, m_renderbuffer);
                // A renderbuffer is not sampled, so it has exactly the render size, without
                // rounding.
                glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGB8, renderWidth, renderHeight);
                glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                             GL_RENDERBUFFER_EXT, m_renderbuffer);
                wxLogMessage("Using Framebuffer without texture.");
            }
            const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
            if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
                m_offscreen = false;
                if (status == GL_FRAMEBUFFER_UNSUPPORTED_EXT) {
                    wxLogError("OpenGL init: Framebuffer unsupported.");
                } else {
                    wxLogError("OpenGL init: invalid Framebuffer.");
                }
            }
            // Unbound on success and failure alike, so the state set below and any direct drawing
            // apply to the window.
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        }
        if (!m_offscreen) {
            DeleteOffscreenTarget();
        }
    }

    // The capture buffers: the frame at render size with an offscreen target, else the
    // letterbox of the window.
    const int32_t captureWidth = m_offscreen ? renderWidth : width;
    const int32_t captureHeight = m_offscreen ? renderHeight : height;
    int64_t screenshotBytes = 0;
    AllocateCaptureBuffer(m_screenshotPixels, screenshotBytes,
                          int64_t{captureWidth} * captureHeight * 3, "screen capture");
    // After a failed allocation the pointer is null and the size 0, so the two still agree.
    m_screenshotBuffer.data = m_screenshotPixels.get();
    m_screenshotBuffer.size = static_cast<uint64_t>(screenshotBytes);
    AllocateCaptureBuffer(m_rowPixels, m_rowBytes, int64_t{captureWidth} * 3, "screen capture");
    // Released even when no texture target is in use, so no block sized for an earlier target
    // survives a resize.
    m_readBackPixels.reset();
    m_readBackBytes = 0;
    if (m_offscreen && m_fboWithTexture) {
        // Covers the whole texture, padding included: 1024x1024 takes 3145728 bytes, though the
        // picture may be 800x600.
        AllocateCaptureBuffer(m_readBackPixels, m_readBackBytes,
                              int64_t{textureWidth} * textureHeight * 3, "screen capture");
    }

    if (!m_offscreen) {
        // GL counts window rows from the bottom; the letterbox counts them from the top.
        glViewport(m_letterbox.x, windowHeight - m_letterbox.y - m_letterbox.height,
                   m_letterbox.width, m_letterbox.height);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is the render height and top is 0, so y grows downwards. In window mode the viewport
    // does the scaling into the letterbox.
    glOrtho(0.0, renderWidth, renderHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    // Without a depth test, what is drawn later covers what was drawn earlier.
    glDisable(GL_DEPTH_TEST);
    glClearColor(m_clearRed, m_clearGreen, m_clearBlue, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    OglLogError("fitting the game picture into the window");
}

// With an offscreen target the viewport and projection are set anew each frame, because EndFrame
// leaves them fitted to the window. Without one, those from ResizeOutput stay in force.
void TGraphicsOGL::BeginFrame()
{
    if (m_offscreen) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_framebuffer);
        glViewport(0, 0, m_renderWidth, m_renderHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, m_renderWidth, m_renderHeight, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // Clearing ignores the viewport, so in window mode the bars around the letterbox are cleared
    // too.
    glClear(GL_COLOR_BUFFER_BIT);
}

// Copies an offscreen frame into the letterbox, by textured quad or by blit, then swaps the
// window's buffers. Without a target only the swap remains.
void TGraphicsOGL::EndFrame()
{
    if (m_offscreen) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(0, 0, m_windowWidth, m_windowHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is now one window pixel, so the letterbox corners can be used as vertices
        // directly.
        glOrtho(0.0, m_windowWidth, m_windowHeight, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        // The letterbox reaches x + width and y + height: GL's far edges are exclusive.
        const int32_t x0 = m_letterbox.x;
        const int32_t y0 = m_letterbox.y;
        const int32_t x1 = m_letterbox.x + m_letterbox.width;
        const int32_t y1 = m_letterbox.y + m_letterbox.height;
        if (m_fboWithTexture) {
            glBindTexture(GL_TEXTURE_2D, m_offscreenTexture);
            GLint textureWidth = 1;
            GLint textureHeight = 1;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &textureHeight);
            // The share of the texture that the picture fills: 800 of 1024 gives u = 0.78125, 600
            // of 1024 gives v = 0.5859375. Going to 1.0 would show the padding.
            const double u = static_cast<double>(m_renderWidth) / std::max(textureWidth, 1);
            const double v = static_cast<double>(m_renderHeight) / std::max(textureHeight, 1);
            // With both factors at one, the frame's stored alpha has no part in the copy; its
            // colours are added to those the window was just cleared to.
            glBlendFunc(GL_ONE, GL_ONE);
            // The current colour multiplies the texels, so the last shape's colour would otherwise
            // tint the whole picture.
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            // The texture's rows run bottom-up, so its top is at v.
            glBegin(GL_QUADS);
            glTexCoord2d(0.0, v);
            glVertex2i(x0, y0);
            glTexCoord2d(u, v);
            glVertex2i(x1, y0);
            glTexCoord2d(u, 0.0);
            glVertex2i(x1, y1);
            glTexCoord2d(0.0, 0.0);
            glVertex2i(x0, y1);
            glEnd();
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            // Blits count rows from the bottom. With a window height of 1024 and a letterbox from
            // 152 to 872, bottom is 1024 - 872 = 152 and top is 1024 - 152 = 872.
            const GLint bottom = m_windowHeight - y1;
            const GLint top = m_windowHeight - y0;
            glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, m_framebuffer);
            glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
            glBlitFramebufferEXT(0, 0, m_renderWidth, m_renderHeight, x0, bottom, x1, top,
                                 GL_COLOR_BUFFER_BIT, m_nearestScaling ? GL_NEAREST : GL_LINEAR);
            // This target covers reading and drawing, so it undoes both separate bindings above.
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        }
    }
    if (g_window != nullptr) {
        SDL_GL_SwapWindow(g_window);
    }
}

bool TGraphicsOGL::IsCloseRequested()
{
    // Pumping also answers the window manager, which would otherwise take a long transition for
    // a hung program.
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

void TGraphicsOGL::SetColor(int32_t colour, float alpha)
{
    // NaN and values outside 0..1 would make the conversion undefined.
    const float clamped = alpha >= 0.0f ? std::min(alpha, 1.0f) : 0.0f;
    // The fraction is cut off, so an alpha of 0.5 becomes 127. The colour stays current in GL
    // until the next change.
    glColor4ub(static_cast<GLubyte>(colour & 0xFF), static_cast<GLubyte>((colour >> 8) & 0xFF),
               static_cast<GLubyte>((colour >> 16) & 0xFF), static_cast<GLubyte>(clamped * 255.0f));
}

// The style persists and applies to the lines, outlines and polygons drawn afterwards, until the
// next call.
void TGraphicsOGL::SetLineStyle(bool stipple, bool smooth, float width, int32_t stippleFactor,
                                uint16_t stipplePattern)
{
    if (stipple) {
        glEnable(GL_LINE_STIPPLE);
    } else {
        glDisable(GL_LINE_STIPPLE);
    }
    if (smooth) {
        glEnable(GL_LINE_SMOOTH);
    } else {
        glDisable(GL_LINE_SMOOTH);
    }
    glLineWidth(width);
    // GL accepts repeat factors from 1 to 256. The pattern is stored even while stippling is off.
    glLineStipple(std::clamp(stippleFactor, 1, 256), stipplePattern);
}

void TGraphicsOGL::FillRect(const TRect& rect, int32_t colour, float alpha)
{
    SetColor(colour, alpha);
    // With texturing on, the quad would take its colour from whichever texture is bound.
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    // Corners on whole coordinates fill exactly width x height pixels: x = 10 with width 5 covers
    // columns 10 to 14.
    glVertex2i(rect.x, rect.y);
    glVertex2i(rect.x + rect.width, rect.y);
    glVertex2i(rect.x + rect.width, rect.y + rect.height);
    glVertex2i(rect.x, rect.y + rect.height);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

void TGraphicsOGL::DrawRect(const TRect& rect, int32_t colour, float alpha)
{
    SetColor(colour, alpha);
    glDisable(GL_TEXTURE_2D);
    // Half a pixel inwards puts the lines on pixel centres. For x = 10 and width 5 they run from
    // 10.5 to 14.5, so the outline lies inside the area FillRect would cover.
    const float left = static_cast<float>(rect.x) + 0.5f;
    const float top = static_cast<float>(rect.y) + 0.5f;
    const float right = static_cast<float>(rect.x + rect.width) - 0.5f;
    const float bottom = static_cast<float>(rect.y + rect.height) - 0.5f;
    glBegin(GL_LINE_LOOP);
    glVertex2f(left, top);
    glVertex2f(right, top);
    glVertex2f(right, bottom);
    glVertex2f(left, bottom);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

void TGraphicsOGL::DrawLine(const TPoint& from, const TPoint& to, int32_t colour, float alpha)
{
    SetColor(colour, alpha);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_LINES);
    // Aims at pixel centres, which keeps rounding from shifting the line to a neighbouring pixel.
    // Under GL's line rules the end pixel itself may be left out.
    glVertex2f(static_cast<float>(from.x) + 0.5f, static_cast<float>(from.y) + 0.5f);
    glVertex2f(static_cast<float>(to.x) + 0.5f, static_cast<float>(to.y) + 0.5f);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

// Sends the points as one or more primitives of the given mode; the caller sets colour and
// texturing. A primitive is opened only when a real point arrives, so leading, repeated or
// trailing separators and an empty list produce no empty glBegin/glEnd pair.
void TGraphicsOGL::DrawPoints(const TPointList& points, uint32_t mode)
{
    // The point (-10000, -10000) ends one strip or loop and starts the next.
    bool open = false;
    for (const TPoint& point : points) {
        // Both coordinates must match; a point with just one of them at -10000 is drawn normally.
        if (point.x == -10000 && point.y == -10000) {
            if (open) {
                glEnd();
                open = false;
            }
            continue;
        }
        if (!open) {
            glBegin(mode);
            open = true;
        }
        glVertex2f(static_cast<float>(point.x) + 0.5f, static_cast<float>(point.y) + 0.5f);
    }
    // Closes the last primitive when the list does not end with a separator; GL calls made inside
    // an open one would fail.
    if (open) {
        glEnd();
    }
}

void TGraphicsOGL::DrawPolylines(const TPointList& points, int32_t colour, float alpha)
{
    SetColor(colour, alpha);
    glDisable(GL_TEXTURE_2D);
    // A strip stays open: its last point is not joined to its first.
    DrawPoints(points, GL_LINE_STRIP);
    glEnable(GL_TEXTURE_2D);
}

void TGraphicsOGL::DrawPolygons(const TPointList& points, int32_t colour, float alpha)
{
    SetColor(colour, alpha);
    glDisable(GL_TEXTURE_2D);
    // A loop joins the last point to the first; the polygons are outlined, not filled.
    DrawPoints(points, GL_LINE_LOOP);
    glEnable(GL_TEXTURE_2D);
}
