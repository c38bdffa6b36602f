// The abstract renderer: the operations every renderer offers to the game, and the services the
// base class implements for all of them (texture pages and their atlas, the sprite cache, the
// picture buffers, texture statistics). Exactly one renderer exists while the player runs; the
// start-up creates it and keeps it in g_graphics, the shutdown clears the sprite cache and then
// deletes it. Main thread only (it owns the GL context).
#pragma once

#include <cstdint>
#include <memory>
#include <wx/string.h>

#include "data/ValueTypes.h"
#include "graphics/PictureLoadQueue.h"
#include "graphics/PictureMEM.h"
#include "graphics/SpriteCache.h"
#include "graphics/SpriteTexture.h"
#include "graphics/TexturePage.h"

// The tint with every bit set, which leaves a sprite's texels as they are.
inline constexpr int32_t kWhiteTint = -1;

class wxWindow;
class TPictureIO;
class TParticleSystem;
class TParticleEmitter;
class TSignalSlot;

class TGraphicsInterface
{
public:
    // Sizes of 0 or less stand for 40000 KB of picture buffer, 1 preloader thread and 16384 KB of
    // buffer per preloader thread. More than 64 threads, and buffers larger than the largest
    // picture (1 GiB), are cut down to those with one warning each. The preloader threads start
    // here, so wxWidgets must be initialised before a renderer is made.
    TGraphicsInterface(int32_t pictureBufferKB, int32_t workers, int32_t workerBufferKB,
                       bool fullscreen);
    TGraphicsInterface(const TGraphicsInterface&) = delete;
    TGraphicsInterface& operator=(const TGraphicsInterface&) = delete;

    // The renderer's operations, in their fixed slot order. Colours are 0x00BBGGRR with a
    // separate alpha from 0.0 to 1.0; rectangles are x, y, width, height in game pixels.

    // Deletes every texture page record (the GL textures go with the GL context), stops the
    // preloader threads and frees the buffers.
    virtual ~TGraphicsInterface();
    // A GL canvas child of a window, and presenting through a native device context: kept for
    // tools that embed the renderer; the player uses neither.
    virtual wxWindow* CreateGLCanvas(wxWindow* parent) = 0;
    virtual void AttachDeviceContext(void* deviceContext, wxWindow* window) = 0;
    // Sets up GL once and fits the render size into the window; the letterbox receives where the
    // game picture lies in the window.
    virtual bool Init(int32_t windowWidth, int32_t windowHeight, int32_t renderWidth,
                      int32_t renderHeight, TRect& letterbox) = 0;
    virtual void InitExtensions() = 0;
    virtual void SetClearColor(int32_t colour) = 0;
    virtual void ResizeOutput(int32_t windowWidth, int32_t windowHeight, int32_t renderWidth,
                              int32_t renderHeight, TRect& letterbox) = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    // Makes a sprite texture (reference count 1, the caller's) from pixels of 3 or 4 bytes with
    // the given bytes per row; null pixels make an empty one of its own page. The texture may be
    // set even when the result is false.
    virtual bool CreateTextureSet(TSpriteTexture*& texture, const uint8_t* pixels, int32_t width,
                                  int32_t height, int32_t bytesPerPixel, int32_t stride,
                                  bool noPadding) = 0;
    // Gives the texture one dedicated page of exactly width x height texels (render targets).
    virtual bool CreateEmptyTextureSet(int32_t width, int32_t height, int32_t bytesPerTexel,
                                       TSpriteTexture* texture);
    // Gives every tile's page area back and deletes the texture (null: nothing). The reference
    // count is not looked at. The base body does the atlas work; implementations call it.
    virtual void FreeTextureSet(TSpriteTexture* texture) = 0;
    // Deletes the texture without giving its page areas back and nulls the pointer; true. The
    // base body does it; implementations call it.
    virtual bool DiscardTextureSet(TSpriteTexture** texture) = 0;
    virtual bool DrawParticleSystem(TParticleSystem* system, void* extra) = 0;
    virtual bool DrawParticleEmitter(TParticleEmitter* emitter, TSpriteTexture* texture,
                                     void* extra, float viewOffsetX, float viewOffsetY,
                                     float viewWidth, float viewHeight) = 0;
    // Draws the part of the picture in the source rectangle scaled into the destination, its
    // texels multiplied by the tint colour (kWhiteTint leaves them as they are).
    virtual void DrawTextureSet(const TSpriteTexture* texture, const TRect& source,
                                const TRect& destination, float alpha, int32_t tint) = 0;
    // Creates the texture of a page and stores it in the page; false for bytes per texel other
    // than 3 or 4.
    virtual bool CreatePageTexture(int32_t width, int32_t height, int32_t bytesPerTexel,
                                   TTexturePage& page) = 0;
    // Deletes the page's texture; afterwards the page has none.
    virtual void DeletePageTexture(TTexturePage& page) = 0;
    // The GL name of the first tile's page, -1 without tiles.
    virtual int32_t GetTextureName(const TSpriteTexture* texture) = 0;
    virtual void BindMipmapped(int32_t textureName) = 0;
    virtual void AllocatePageStorage(int32_t width, int32_t height, int32_t textureName) = 0;
    // An RGB sprite texture of the last frame (scene transitions).
    virtual bool CaptureScreenToTexture(TSpriteTexture*& texture) = 0;
    virtual void SetLineStyle(bool stipple, bool smooth, float width, int32_t stippleFactor,
                              uint16_t stipplePattern) = 0;
    virtual void FillRect(const TRect& rect, int32_t colour, float alpha) = 0;
    virtual void DrawRect(const TRect& rect, int32_t colour, float alpha) = 0;
    virtual void DrawLine(const TPoint& from, const TPoint& to, int32_t colour, float alpha) = 0;
    virtual void DrawPolylines(const TPointList& points, int32_t colour, float alpha) = 0;
    virtual void DrawPolygons(const TPointList& points, int32_t colour, float alpha) = 0;
    virtual void CaptureSavegameScreenshot(bool lock) = 0;
    virtual bool CaptureScreenshot(TPictureIO* picture) = 0;
    virtual TPictureIO* GetSavegameScreenshot() = 0;
    virtual void ReleaseSavegameScreenshot(bool force) = 0;
    // Draws one video frame of 3-byte RGB pixels.
    virtual void DrawVideoFrame(const uint8_t* pixels) = 0;
    virtual void CreateVideoTexture(int32_t width, int32_t height, bool keepAspect) = 0;
    virtual void DeleteVideoTexture() = 0;
    // Takes the window system's pending events into the event queue, so that the window keeps
    // answering while a loop of the renderer holds the main loop, and tells whether the window
    // was asked to close (a quit event waits in the queue). The event stays there for the main
    // loop. The base renderer has no window and is never asked.
    virtual bool IsCloseRequested();

    // Plays a scene transition of the kind (graphics/Transition.h) over the duration in a frame
    // loop of its own and returns when it is over, or as soon as the window is asked to close;
    // other events wait for the main loop. It takes both textures (either may be null) and
    // frees them. The sound object and the game control (either may be null) are signalled
    // while it plays. The body is in Transition.cpp.
    void PlayTransition(int32_t kind, int32_t durationMs, TSpriteTexture* oldTexture,
                        TSpriteTexture* newTexture, TSignalSlot* sound, TSignalSlot* gameControl);

    // The sprite cache (see TSpriteCache).
    TSpriteTexture* FindInSpriteCache(const wxString& key) const { return m_spriteCache.Find(key); }
    void AddToSpriteCache(const wxString& key, TSpriteTexture* texture)
    {
        m_spriteCache.Insert(key, texture);
    }
    bool TrimSpriteCache() { return m_spriteCache.Trim(); }
    bool RemoveFromSpriteCache(const wxString& key) { return m_spriteCache.Remove(key); }
    void GetSpriteCacheReport(TStringList& lines) const { m_spriteCache.Report(lines); }
    void SetSpriteCacheSize(int32_t megabytes) { m_spriteCache.SetSize(megabytes); }
    int32_t GetSpriteCacheCount() const { return m_spriteCache.GetCount(); }
    void ClearSpriteCache() { m_spriteCache.Clear(); }

    // Page textures made afterwards filter with the nearest texel instead of linearly.
    void SetTextureFilters(bool minNearest, bool magNearest)
    {
        m_minNearest = minNearest;
        m_magNearest = magNearest;
    }
    bool IsMinificationNearest() const { return m_minNearest; }
    bool IsMagnificationNearest() const { return m_magNearest; }

    // The pixel layout that new pictures adopt: channel order R, G, B[, A] when rgbOrder is true,
    // and the bottom row first when bottomUp is true.
    void GetPixelLayout(bool& rgbOrder, bool& bottomUp) const
    {
        rgbOrder = m_rgbOrder;
        bottomUp = m_bottomUp;
    }
    int32_t GetRenderWidth() const { return m_renderWidth; }
    int32_t GetRenderHeight() const { return m_renderHeight; }
    bool IsFullscreen() const { return m_fullscreen; }
    // Page records, unused ones included.
    int32_t GetTexturePageCount() const;

    // The buffers pictures decode into: the picture buffer for synchronous loads and the fixed
    // 16 MiB light-map buffer. Both belong to the renderer.
    TPictureBuffer* GetPictureBuffer() { return &m_pictureBuffer; }
    TPictureBuffer* GetLightMapBuffer() { return &m_lightMapBuffer; }
    // The pictures waiting for or coming from the preloader threads (see TPictureLoadQueue).
    TPictureLoadQueue& GetPictureLoadQueue() { return m_pictureLoadQueue; }
    // The preloader settings the constructor received, defaults applied.
    int32_t GetPreloadWorkerCount() const { return m_workers; }
    int64_t GetPreloadBufferBytes() const { return m_workerBufferBytes; }

    // Appends count pages of 256 x 256 RGBA texels with their textures and switches preallocation
    // on for good: pages then keep their textures when their last tile goes, and making a further
    // page is warned about. Nothing for a count of 0 or less; a count above 4096 (the texels of
    // the largest picture) makes 4096 pages, with a warning.
    void PreallocateTexturePages(int32_t count);
    bool IsPreallocating() const { return m_preallocated; }
    // Appends five lines about the pages: pages with a texture and unused records, the bytes they
    // need, the bytes their tiles use, the average fill, an empty line.
    void GetTextureStatistics(TStringList& lines) const;
    // Draws page index at the position on a frame of the colour and moves the position below it;
    // the text describes the page's fill and size. False for a bad index or an unused page.
    bool DrawTexturePage(int32_t index, TPoint& position, int32_t colour, float alpha,
                         wxString& text);

    // The atlas steps, used by the operations above and by the implementations' slots 9 to 12.

    // Cuts a width x height picture into tiles of at most 256 x 256 (with a one-texel border on
    // every cut edge unless noPadding) and places them; on failure every tile placed is given
    // back, the texture has no tiles and total bytes 0, and the result is false.
    bool SplitIntoTiles(int32_t width, int32_t height, int32_t bytesPerTexel,
                        TSpriteTexture& texture, bool noPadding);
    // Places one w x h tile: on the first page of the same bytes per texel with room (the best
    // fitting free region of that page), else on a new page (with noPadding always a new page of
    // exactly w x h). Page index -1 when no page could be made.
    TSpriteTile AllocateTile(int32_t w, int32_t h, int32_t bytesPerTexel, bool noPadding);
    // Gives the tile's page area back; a page left empty loses its texture unless pages are
    // preallocated.
    void ReleaseTile(const TSpriteTile& tile);
    // Searches the page's free-rectangle tree for the region that a w x h tile fills best and
    // remembers it for CommitBestFit; false when nothing fits.
    bool FindBestFit(TTexturePage& page, int32_t w, int32_t h);
    // Claims the region FindBestFit found and returns its rectangle; the tile takes its top-left
    // w x h texels.
    TPageRect CommitBestFit(int32_t w, int32_t h);
    // Clears the occupation of the rectangle in the tree below root, removing nodes left empty.
    void ReleaseArea(TFreeRect& root, const TPageRect& rect);

protected:
    bool m_minNearest = false;
    bool m_magNearest = false;
    int32_t m_renderWidth = 0;
    int32_t m_renderHeight = 0;
    TRect m_letterbox;
    int32_t m_windowWidth = 0;
    int32_t m_windowHeight = 0;
    // Frames are drawn into an offscreen target that EndFrame copies into the window.
    bool m_offscreen = false;
    bool m_rgbOrder = true;
    bool m_bottomUp = false;
    // Filled by the implementation's screen captures; freed with the renderer.
    std::unique_ptr<uint8_t[]> m_screenshotPixels;
    TPictureBuffer m_screenshotBuffer;

private:
    // Takes the first unused page record, or appends one, and gives it a texture of
    // width x height with the w x h tile at its top-left. Null when the texture cannot be made.
    TTexturePage* MakePage(int32_t width, int32_t height, int32_t w, int32_t h,
                           int32_t bytesPerTexel, int32_t& pageIndex);
    void SearchBestFit(TFreeRect& node, int32_t w, int32_t h);

    TSpriteCache m_spriteCache;
    std::unique_ptr<uint8_t[]> m_pictureBufferPixels;
    TPictureBuffer m_pictureBuffer;
    std::unique_ptr<uint8_t[]> m_lightMapPixels;
    TPictureBuffer m_lightMapBuffer;
    int32_t m_workers = 1;
    int64_t m_workerBufferBytes = 0;
    TPictureLoadQueue m_pictureLoadQueue;
    bool m_preallocated = false;
    bool m_fullscreen = false;

    // The best fit found by FindBestFit for CommitBestFit.
    float m_bestNeed = 0.0f;
    float m_bestScore = 0.0f;
    TFreeRect* m_bestNode = nullptr;
    uint8_t m_bestPlacement = 0;
};

// The renderer of the running player; null until the start-up has created it. Not owned here:
// the start-up creates it and the shutdown deletes it.
extern TGraphicsInterface* g_graphics;
