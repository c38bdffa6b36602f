// The OpenGL renderer: fixed-function GL over GLEW in a compatibility context. It fits the game
// picture into the window (through an offscreen target when the sizes differ), stages sprite
// tiles in a ring of page buffers and uploads whole pages lazily, draws sprites and primitives,
// captures frames and shows video frames. It draws into the GL context current on the main thread
// and presents on g_window; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "graphics/GraphicsInterface.h"
#include "graphics/PictureIO.h"

struct SDL_Window;

// The game window, set by whoever creates it and its GL context before the renderer's Init;
// null before, and then nothing is presented. Not owned here.
extern SDL_Window* g_window;

// How pages are compressed when they are uploaded.
enum class TTextureCompression
{
    None,
    Dxt5,
    Driver
};

class TGLTexture;

// A staging buffer of 256 x 256 RGBA texels holding the texels of one page that GL may not have
// yet. The page is named by its GL texture record; the record points back at the slot it was
// last given, which another page may have taken meanwhile.
struct TStagingSlot
{
    std::unique_ptr<uint8_t[]> pixels;
    bool dirty = false;
    uint32_t name = 0;
    TGLTexture* texture = nullptr;
};

// The GL texture of a texture page.
class TGLTexture : public TPageTexture
{
public:
    TStagingSlot* slot = nullptr;
    uint32_t name = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerTexel = 0;
};

class TGraphicsOGL : public TGraphicsInterface
{
public:
    static constexpr int32_t kStagingSlotCount = 20;
    static constexpr int32_t kPageSide = 256;
    // The OpenGL the renderer needs: the models' shaders are written in GLSL 1.20, which came
    // with OpenGL 2.1.
    static constexpr int32_t kNeededGLMajor = 2;
    static constexpr int32_t kNeededGLMinor = 1;

    // colourReduction: 0 none, 1 five bits a channel, 2 sixteen levels a channel (the settings
    // "32", "20" and "16"). compressionQuality: 0 Low, 1 Medium, 2 High. The last four go to the
    // base.
    TGraphicsOGL(bool fboWithTexture, bool nearestScaling, bool compressionEnabled,
                 int32_t compressionQuality, int32_t colourReduction, int32_t pictureBufferKB,
                 int32_t workers, int32_t workerBufferKB, bool fullscreen);
    // Deletes the GL objects the renderer made while its context is still current.
    ~TGraphicsOGL() override;

    wxWindow* CreateGLCanvas(wxWindow* parent) override;
    void AttachDeviceContext(void* deviceContext, wxWindow* window) override;
    bool Init(int32_t windowWidth, int32_t windowHeight, int32_t renderWidth, int32_t renderHeight,
              TRect& letterbox) override;
    void InitExtensions() override;
    void SetClearColor(int32_t colour) override;
    void ResizeOutput(int32_t windowWidth, int32_t windowHeight, int32_t renderWidth,
                      int32_t renderHeight, TRect& letterbox) override;
    void BeginFrame() override;
    void EndFrame() override;

    bool CreateTextureSet(TSpriteTexture*& texture, const uint8_t* pixels, int32_t width,
                          int32_t height, int32_t bytesPerPixel, int32_t stride,
                          bool noPadding) override;
    void FreeTextureSet(TSpriteTexture* texture) override;
    bool DiscardTextureSet(TSpriteTexture** texture) override;
    bool DrawParticleSystem(TParticleSystem* system, void* extra) override;
    bool DrawParticleEmitter(TParticleEmitter* emitter, TSpriteTexture* texture, void* extra,
                             float viewOffsetX, float viewOffsetY, float viewWidth,
                             float viewHeight) override;
    void DrawTextureSet(const TSpriteTexture* texture, const TRect& source,
                        const TRect& destination, float alpha, int32_t tint) override;
    bool CreatePageTexture(int32_t width, int32_t height, int32_t bytesPerTexel,
                           TTexturePage& page) override;
    void DeletePageTexture(TTexturePage& page) override;
    int32_t GetTextureName(const TSpriteTexture* texture) override;
    void BindMipmapped(int32_t textureName) override;
    // Render targets always get uncompressed RGBA storage: a compressed texture cannot be drawn
    // into.
    void AllocatePageStorage(int32_t width, int32_t height, int32_t textureName) override;

    void SetLineStyle(bool stipple, bool smooth, float width, int32_t stippleFactor,
                      uint16_t stipplePattern) override;
    void FillRect(const TRect& rect, int32_t colour, float alpha) override;
    void DrawRect(const TRect& rect, int32_t colour, float alpha) override;
    void DrawLine(const TPoint& from, const TPoint& to, int32_t colour, float alpha) override;
    void DrawPolylines(const TPointList& points, int32_t colour, float alpha) override;
    void DrawPolygons(const TPointList& points, int32_t colour, float alpha) override;

    bool CaptureScreenToTexture(TSpriteTexture*& texture) override;
    // Keeps a copy of the last frame as the savegame screenshot. A locked screenshot is replaced
    // only by another locked capture and dropped only by a forced release.
    void CaptureSavegameScreenshot(bool lock) override;
    // Gives the picture its own copy of the last frame (CapturePicture) after dropping its
    // texture; false for a null picture or without pixels.
    bool CaptureScreenshot(TPictureIO* picture) override;
    // The savegame screenshot picture (no pixels and size 0 while none is kept). It belongs to
    // the renderer.
    TPictureIO* GetSavegameScreenshot() override;
    void ReleaseSavegameScreenshot(bool force) override;

    void DrawVideoFrame(const uint8_t* pixels) override;
    void CreateVideoTexture(int32_t width, int32_t height, bool keepAspect) override;
    void DeleteVideoTexture() override;
    // SDL's events are pumped; a close of the window (or a termination signal) is a queued
    // SDL_QUIT.
    bool IsCloseRequested() override;

    // The version of the current context, "major.minor" as the start of GL_VERSION says, and
    // the whole GL_VERSION text; false without a current context or a version that reads.
    static bool ReadContextVersion(int32_t& major, int32_t& minor, std::string& text);
    // Logs that no display could be opened, naming the one DISPLAY names: the renderer reaches
    // the OpenGL driver through an X display, and the player shows nothing without one.
    static void LogMissingDisplay();
    // Initialises GLEW once per renderer and asks for presenting at the vertical retrace; with
    // report, a failure is logged. False when GLEW cannot initialise.
    bool InitGlew(bool report);
    // The last frame as 3-byte RGB pixels, rows bottom-up, in the renderer's screenshot buffer
    // (overwritten by the next read); null without a buffer.
    uint8_t* ReadFrame(int32_t& width, int32_t& height);
    // Gives the picture its own copy of the last frame (3-byte RGB, top row first); false
    // without pixels.
    bool CapturePicture(TPictureMEM& picture);
    // The savegame screenshot's picture, with pixels of its own while one is kept.
    const TPictureMEM& GetSavegameScreenshotPicture() const { return m_savegameScreenshot; }
    bool IsSavegameScreenshotLocked() const { return m_savegameScreenshotLocked; }

    // Uploads the slot's texels into its page's texture, compressed as Init chose; the slot is
    // clean afterwards.
    void UploadPage(TStagingSlot& slot);
    // DXT5 blocks of width x height RGBA texels with the squish fit of the quality (0 range fit,
    // 1 cluster fit, 2 iterative cluster fit).
    static std::unique_ptr<uint8_t[]> CompressDxt5(const uint8_t* rgba, int32_t width,
                                                   int32_t height, int32_t quality, int32_t& size);
    // RGBA texels with alpha 255 from RGB texels.
    static std::unique_ptr<uint8_t[]> ExpandRgbToRgba(const uint8_t* rgb, int64_t texels);

    // Particle drawing (GraphicsOGLParticles.cpp). Kind 1 is the 2D projection of the render size
    // with an identity modelview matrix, kind 2 the particle camera, under which a particle at
    // depth 0 lands on the render pixel a 2D sprite at its position would; other kinds leave an
    // identity projection. A kind equal to the one set last changes nothing. The modelview
    // matrix is selected afterwards.
    void SetProjection(int32_t kind);
    // Texturing and blending for one emitter; textured tells whether its texture is bound. False
    // for kind 3 without a texture or without GL_ARB_multitexture.
    bool BindEmitterTexture(TParticleEmitter* emitter, TSpriteTexture* texture, bool& textured);
    // The blending and texturing the 2D drawing expects, after particles.
    void SetupMultitexture();

    // Pages uploaded to GL since the renderer was made (tests and benchmarks).
    int64_t GetPageUploadCount() const { return m_pageUploads; }
    TTextureCompression GetCompression() const { return m_compression; }
    const TRect& GetLetterbox() const { return m_letterbox; }
    bool HasOffscreenTarget() const { return m_offscreen; }
    // Makes Init and ResizeOutput treat the GL extension as missing (tests of the fall-backs).
    void HideExtension(const std::string& name) { m_hiddenExtensions.insert(name); }

private:
    struct TVideoTexture
    {
        int32_t width = 0;
        int32_t height = 0;
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        int32_t side = 0;
        uint32_t name = 0;
    };

    bool IsExtensionSupported(const char* name) const;
    void DeleteOffscreenTarget();
    // Copies a tile of the picture into the staging buffer of its page.
    void StageTile(const TSpriteTile& tile, const uint8_t* pixels, int32_t stride,
                   int32_t bytesPerPixel);
    // The staging slot for the page: its own if it still holds the page, else the next of the
    // ring, filled with the page's texels.
    TStagingSlot& TakeSlot(TGLTexture& record);
    void SetColor(int32_t colour, float alpha);
    void DrawPoints(const TPointList& points, uint32_t mode);

    bool m_fboWithTexture;
    bool m_nearestScaling;
    bool m_compressionEnabled;
    int32_t m_compressionQuality;
    int32_t m_colourReduction;
    TTextureCompression m_compression = TTextureCompression::None;

    TStagingSlot m_slots[kStagingSlotCount];
    int32_t m_ringPosition = 0;
    TStagingSlot m_wholePage;
    int64_t m_pageUploads = 0;

    uint32_t m_framebuffer = 0;
    uint32_t m_offscreenTexture = 0;
    uint32_t m_renderbuffer = 0;
    bool m_glewReady = false;
    int32_t m_maxTextureSize = 0;
    std::unique_ptr<uint8_t[]> m_readBackPixels;
    int64_t m_readBackBytes = 0;
    std::unique_ptr<uint8_t[]> m_rowPixels;
    int64_t m_rowBytes = 0;
    float m_renderWidthF = 0.0f;
    float m_renderHeightF = 0.0f;
    float m_clearRed = 0.0f;
    float m_clearGreen = 0.0f;
    float m_clearBlue = 0.0f;

    std::unique_ptr<TVideoTexture> m_video;

    TPictureIO m_savegameScreenshot;
    bool m_savegameScreenshotLocked = false;

    std::set<std::string> m_hiddenExtensions;
    // The projection kind set last (SetProjection); 0 for none.
    int32_t m_projectionKind = 0;
};
