// A game picture: a sprite value with pixel memory that loads itself from the game's files
// (plain paths and container references), becomes a sprite texture shared through the sprite
// cache, may be decoded ahead by a preloader worker, and draws itself whole, in part or stretched
// relative to the current paint control. The picture holds one reference on its texture. Main
// thread only, except Load in mode 2 on the worker that took the picture from the load queue and
// the load state, which its own lock guards.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <wx/filename.h>
#include <wx/string.h>

#include "graphics/PictureMEM.h"

class TFile;
class TMemoryBuffer;
class TPictureFormat;
class TPicturePreloader;
class TSpriteTexture;

// Where a picture is on its way through the load queue.
enum TPictureLoadState : int32_t
{
    ePictureIdle = 0,
    ePictureQueued = 1,
    ePictureDecoding = 2,
    ePictureDecoded = 3,
    ePictureTaken = 4,
    ePictureDone = 5
};

// How TPictureIO::Load treats the decoded picture.
enum TPictureLoadMode : int32_t
{
    // Take the texture from the sprite cache, else decode and upload.
    eLoadCached = 0,
    // Decode and upload without asking the cache first, keeping the pixels.
    eLoadKeepPixels = 1,
    // Decode only (preloader workers and pictures read pixel by pixel).
    eLoadDecodeOnly = 2
};

class TPictureIO : public TPictureMEM
{
public:
    TPictureIO();
    // A picture of the sprite; with makeHitMask the texture gets a hit mask when uploaded.
    TPictureIO(const TSprite& sprite, bool makeHitMask);
    // Cancels the picture in the load queue and drops its texture and pixels.
    ~TPictureIO() override;

    // Nothing when the sprite equals this one; else the texture, image size, load failure and
    // pixels go and the sprite value is copied. A picture in the load queue is taken out first,
    // as a worker may be writing its image size and transparency.
    void Assign(const TSprite& other) override;

    // Loads the picture from the path in one of the TPictureLoadMode modes. A failed load is
    // remembered: later loads return false at once until Unload or Assign with another sprite.
    // An empty path fails without being remembered. Pixels kept by mode 1 are the picture's own.
    bool Load(const wxFileName& path, int32_t mode);
    // Load from the sprite's own path, which stays untouched: a preloader worker loads this way,
    // so the main thread may read the path while the picture is decoded.
    bool Load(int32_t mode);
    // Loads in mode 0 for a texture without the one-texel tile border (particle textures).
    bool LoadWithoutPadding(const wxFileName& path);
    // Whether the picture has a texture after making sure it is loaded: a queued picture is
    // moved to the front of the queue and waited for while everything decoded is uploaded; an
    // idle one is loaded at once (mode 1 with keepPixels, else 0).
    bool EnsureLoaded(bool keepPixels);
    // Drops texture, image size, load failure, no-padding flag and pixels; the sprite value
    // stays.
    void Unload();
    // Cancels the picture in the load queue and drops its texture; the pixels stay. The load
    // state is idle afterwards, so the picture can be loaded again, unless the main thread has
    // taken the picture for upload (state 4): that upload finishes it.
    void ReleaseTexture();
    // Makes the texture from the decoded pixels (taking it from the cache when it is there,
    // unless keepPixels) and gives a preloader worker that decoded the picture back its buffer.
    // Unless keepPixels, the pixels are dropped.
    bool Upload(bool keepPixels);
    // Takes the texture kept in the sprite cache under this picture's key, with the texture's
    // size as the image size; owned pixels are freed. False when the cache has none.
    bool FindInCache();
    // "<full path>_<mirrored>_<transparency mode>_<colour key or 0>_<no padding>".
    wxString GetCacheKey() const;
    // Opens the picture's file and reads its header (see ReadPictureFile); Decode reads the whole
    // picture into 4-byte pixels (see DecodePicture).
    bool ReadFile(TFile& file, std::unique_ptr<TPictureFormat>& format);
    bool Decode();
    // Replaces the texture by an empty width x height one of its own page for drawing into;
    // returns its GL name (-1 on failure).
    int32_t CreateRenderTarget(int32_t width, int32_t height, bool mipmapped);
    // Writes the pixels as a PNG file; false, logged by the writer, on failure.
    bool SaveAsPng(const wxFileName& path);
    // The same PNG file's bytes into the buffer (emptied first).
    bool SaveAsPng(TMemoryBuffer& buffer);

    // The parallax offsets in percent: the owner's scroll factor minus 100.
    void SetScrollFactor(int32_t x, int32_t y);
    // Places the picture relative to the current paint control and clips it to its view: the
    // source rectangle in picture pixels and the destination in render coordinates, both zero
    // when nothing is visible. The placement rectangle is kept (GetScreenRect) in any case. False
    // without a current paint control.
    bool ComputeDrawRects(TRect& source, TRect& destination);
    // Where the picture was last placed: content coordinates offset by the paint control's
    // position, scaled size.
    const TRect& GetScreenRect() const { return m_screenRect; }
    // For a point in picture pixels: whether the hit mask marks it transparent; false without a
    // texture or mask and outside the picture.
    bool IsTransparentAt(const TPoint& point) const;

    // Loads the picture if needed and draws it placed by the current paint control. Drawing
    // without a current paint control draws nothing and is logged once per picture.
    void Draw(float alpha, int32_t tint);
    // Draws the part rect (picture pixels) with its top-left corner at the sprite's position.
    void DrawPart(const TRect& rect, float alpha, int32_t tint);
    // Draws the whole picture into rect (render coordinates), without placement or clipping.
    void DrawStretched(const TRect& rect, float alpha, int32_t tint);

    TSpriteTexture* GetTexture() const { return m_texture; }
    int32_t GetTextureMemorySize() const;
    bool HasLoadFailed() const { return m_loadFailed; }
    bool HasNoPadding() const { return m_noPadding; }

    // Names the records that ask for a picture file ("Scene \"Beach\" (id: 1)"), for the warning
    // about a file that does not open or decode; empty when none does. The game control sets it
    // while a game runs; null, the default, names none. Setting it starts the warnings afresh:
    // each file is named once per game. Main thread only, as the finder is called.
    using TRequesterFinder = wxString (*)(const wxFileName& path);
    static void SetRequesterFinder(TRequesterFinder finder);

    // The load state, under the picture's own lock (see TPictureLoadQueue).
    void SetLoadState(int32_t state);
    int32_t GetLoadState() const;
    // A function told of every change of any picture's load state (tests follow the state
    // paths with it); null, the default, tells nobody. It runs on the thread that changes the
    // state, with that picture's lock held, so it must not ask the picture for its state.
    using TLoadStateObserver = void (*)(const TPictureIO& picture, int32_t from, int32_t to);
    static void SetLoadStateObserver(TLoadStateObserver observer);
    // The worker decoding the picture (set by the worker itself).
    void SetWorker(TPicturePreloader* worker) { m_worker = worker; }
    TPicturePreloader* GetWorker() const { return m_worker; }
    // Whether the picture is in the current renderer's load queue (states 1 to 4). A picture
    // left in the queue of a renderer that is gone, or done with it, becomes idle here.
    bool IsInLoadQueue();
    // The load queue that holds the picture, by its serial number (0: none); set by the queue.
    void SetQueueSerial(uint64_t serial) { m_queueSerial = serial; }
    uint64_t GetQueueSerial() const { return m_queueSerial; }
    // Forgets pixels that lie in the external buffer and the buffer itself (a worker's buffer
    // handed back, or a lent picture buffer).
    void ForgetExternalBuffer();

private:
    // Drops this picture's reference on its texture; the renderer frees it with the last one.
    void DropTexture();
    // Takes the texture and holds a reference on it; the previous one is dropped.
    void TakeTexture(TSpriteTexture* texture);
    // Hands a picture taken from the load queue back to its worker (state 4 to 5); nothing in
    // other states.
    void FinishTakenLoad();
    // Places the picture (or only the part, when given) and draws it; shared by Draw and
    // DrawPart.
    void DrawPlaced(const TRect* part, float alpha, int32_t tint);
    // Warns that the picture's file did not open or decode, naming it and the records that ask
    // for it, once per file for the whole run: many pictures may share a file. Main thread only;
    // a worker's failure is reported by the main thread's upload or next draw.
    void ReportLoadFailure();

    TSpriteTexture* m_texture = nullptr;
    bool m_loadFailed = false;
    TRect m_screenRect;
    bool m_makeHitMask = false;
    int32_t m_parallaxX = 0;
    int32_t m_parallaxY = 0;
    int32_t m_loadState = ePictureIdle;
    mutable std::mutex m_stateLock;
    TPicturePreloader* m_worker = nullptr;
    uint64_t m_queueSerial = 0;
    bool m_noPadding = false;
    bool m_reportedNoPaintControl = false;
    // The last load failed in the decode (the file did not open or decode), which is reported
    // once (or its file's, by another picture); both are cleared with the load failure.
    bool m_decodeFailed = false;
    bool m_failureReported = false;
};
