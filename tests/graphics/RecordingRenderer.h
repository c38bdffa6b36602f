// A renderer for tests without a GL context: page textures are plain records, and the calls the
// atlas and the sprite cache make (page creation and deletion, freed textures, drawn textures and
// rectangles) are recorded in order. Creating a page texture fails, as the real renderer does,
// for bytes per texel other than 3 and 4. Becomes g_graphics while it lives.
#pragma once

#include <vector>

#include "graphics/GraphicsInterface.h"

class TRecordingRenderer : public TGraphicsInterface
{
public:
    struct TPageCreation
    {
        int32_t width;
        int32_t height;
        int32_t bytesPerTexel;
        const TTexturePage* page;
    };
    struct TTextureDraw
    {
        TRect source;
        TRect destination;
        float alpha;
        int32_t tint;
        std::vector<TSpriteTile> tiles;
    };
    struct TOutputResize
    {
        int32_t windowWidth;
        int32_t windowHeight;
        int32_t renderWidth;
        int32_t renderHeight;

        bool operator==(const TOutputResize&) const = default;
    };
    struct TRectFill
    {
        TRect rect;
        int32_t colour;
        float alpha;
    };

    // Small buffers and one preloader thread: most tests never decode into them.
    TRecordingRenderer() : TRecordingRenderer(1, 1, 1) {}
    // Buffers and preloader threads of the given sizes, for tests that load pictures.
    TRecordingRenderer(int32_t pictureBufferKB, int32_t workers, int32_t workerBufferKB)
        : TGraphicsInterface(pictureBufferKB, workers, workerBufferKB, false)
    {
        g_graphics = this;
    }
    // The preloader threads stop before g_graphics is cleared: a decoding worker reads the pixel
    // layout through it.
    ~TRecordingRenderer() override
    {
        GetPictureLoadQueue().Shutdown();
        g_graphics = nullptr;
    }

    std::vector<TPageCreation> createdPages;
    std::vector<const TTexturePage*> deletedPages;
    std::vector<const TSpriteTexture*> freedTextures;
    std::vector<TTextureDraw> drawnTextures;
    std::vector<TRectFill> filledRects;
    // The sizes of each ResizeOutput, and the letterbox it reports.
    std::vector<TOutputResize> resizedOutputs;
    TRect resizeLetterbox;
    // When 0 or more, the number of page textures that can still be made; the next fails.
    int32_t pageCreationsLeft = -1;

    wxWindow* CreateGLCanvas(wxWindow*) override { return nullptr; }
    void AttachDeviceContext(void*, wxWindow*) override {}
    bool Init(int32_t, int32_t, int32_t, int32_t, TRect&) override { return true; }
    void InitExtensions() override {}
    void SetClearColor(int32_t) override {}
    // Records the sizes and reports resizeLetterbox.
    void ResizeOutput(int32_t windowWidth, int32_t windowHeight, int32_t renderWidth,
                      int32_t renderHeight, TRect& letterbox) override
    {
        resizedOutputs.push_back({windowWidth, windowHeight, renderWidth, renderHeight});
        letterbox = resizeLetterbox;
    }
    void BeginFrame() override {}
    void EndFrame() override {}
    // Places the tiles as the real renderer does; nothing is staged.
    bool CreateTextureSet(TSpriteTexture*& texture, const uint8_t* pixels, int32_t width,
                          int32_t height, int32_t bytesPerPixel, int32_t stride,
                          bool noPadding) override;
    void FreeTextureSet(TSpriteTexture* texture) override;
    bool DiscardTextureSet(TSpriteTexture** texture) override
    {
        return TGraphicsInterface::DiscardTextureSet(texture);
    }
    bool DrawParticleSystem(TParticleSystem*, void*) override { return true; }
    bool DrawParticleEmitter(TParticleEmitter*, TSpriteTexture*, void*, float, float, float,
                             float) override
    {
        return true;
    }
    void DrawTextureSet(const TSpriteTexture* texture, const TRect& source,
                        const TRect& destination, float alpha, int32_t tint) override
    {
        drawnTextures.push_back({source, destination, alpha, tint, texture->GetTiles()});
    }
    bool CreatePageTexture(int32_t width, int32_t height, int32_t bytesPerTexel,
                           TTexturePage& page) override;
    void DeletePageTexture(TTexturePage& page) override;
    int32_t GetTextureName(const TSpriteTexture*) override { return -1; }
    void BindMipmapped(int32_t) override {}
    void AllocatePageStorage(int32_t, int32_t, int32_t) override {}
    bool CaptureScreenToTexture(TSpriteTexture*&) override { return false; }
    void SetLineStyle(bool, bool, float, int32_t, uint16_t) override {}
    void FillRect(const TRect& rect, int32_t colour, float alpha) override
    {
        filledRects.push_back({rect, colour, alpha});
    }
    void DrawRect(const TRect&, int32_t, float) override {}
    void DrawLine(const TPoint&, const TPoint&, int32_t, float) override {}
    void DrawPolylines(const TPointList&, int32_t, float) override {}
    void DrawPolygons(const TPointList&, int32_t, float) override {}
    void CaptureSavegameScreenshot(bool) override {}
    bool CaptureScreenshot(TPictureIO*) override { return false; }
    TPictureIO* GetSavegameScreenshot() override { return nullptr; }
    void ReleaseSavegameScreenshot(bool) override {}
    void DrawVideoFrame(const uint8_t*) override {}
    void CreateVideoTexture(int32_t, int32_t, bool) override {}
    void DeleteVideoTexture() override {}
};
