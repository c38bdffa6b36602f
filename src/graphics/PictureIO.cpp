/*
 * Loads a sprite's picture file, makes a texture of its pixels and draws the part that the current
 * paint control shows. Load works on the calling thread; with the renderer's queue a worker
 * decodes and the main thread uploads. EnsureLoaded brings both ways together before a draw.
 * Textures are reference-counted and shared through the sprite cache. The load state, guarded by a
 * mutex, tells how far a queued picture has come, and one taken for upload must reach
 * FinishTakenLoad so that its worker can go on. A failed load is remembered and not repeated until
 * the picture is reset.
 */
#include "graphics/PictureIO.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <set>
#include <thread>
#include <wx/log.h>
#include <wx/thread.h>

#include "data/ValueTypes.h"
#include "graphics/GraphicsInterface.h"
#include "graphics/PaintControl.h"
#include "graphics/PictureDecoding.h"
#include "graphics/PictureFormat.h"
#include "graphics/PictureLoadQueue.h"
#include "graphics/PicturePNG.h"
#include "graphics/SpriteTexture.h"

namespace {

// The main thread looks again this often while it waits for a queued picture.
constexpr std::chrono::milliseconds kQueuePoll(5);

// Atomic because SetLoadState reads it on whichever thread changes a picture's state.
std::atomic<TPictureIO::TLoadStateObserver> g_loadStateObserver{nullptr};

// Main thread only.
TPictureIO::TRequesterFinder g_requesterFinder = nullptr;
std::set<wxString> g_reportedPictureFiles;

// A rectangle of 64-bit coordinates for the placement arithmetic, so that sums of 32-bit
// positions, scroll offsets and sizes cannot overflow.
struct TWideRect
{
    int64_t x = 0;
    int64_t y = 0;
    int64_t width = 0;
    int64_t height = 0;
};

TRect Narrow(const TWideRect& rect)
{
    return {static_cast<int32_t>(rect.x), static_cast<int32_t>(rect.y),
            static_cast<int32_t>(rect.width), static_cast<int32_t>(rect.height)};
}

} // namespace

TPictureIO::TPictureIO() = default;

TPictureIO::TPictureIO(const TSprite& sprite, bool makeHitMask) : m_makeHitMask(makeHitMask)
{
    // The base's Assign copies the sprite values alone. This class's own Assign would first cancel
    // queued work and drop a texture, and a new picture has neither.
    TSprite::Assign(sprite);
}

TPictureIO::~TPictureIO()
{
    // A picture taken for upload and destroyed before it was uploaded still holds its worker,
    // which would otherwise wait for it for ever.
    FinishTakenLoad();
    ReleaseTexture();
    SetImageSize(0, 0);
    m_loadFailed = false;
    m_noPadding = false;
    FreePixels();
}

void TPictureIO::Assign(const TSprite& other)
{
    const int32_t state = GetLoadState();
    // Cancelled before the comparison, so a queued load ends even when the new sprite equals the
    // old one. In that case the texture and the failure flags are kept.
    if (state != ePictureIdle && state != ePictureTaken && IsInLoadQueue()) {
        g_graphics->GetPictureLoadQueue().CancelOne(this);
    }
    if (Equals(other)) {
        return;
    }
    ReleaseTexture();
    SetImageSize(0, 0);
    m_loadFailed = false;
    m_decodeFailed = false;
    m_failureReported = false;
    m_noPadding = false;
    FreePixels();
    TSprite::Assign(other);
}

void TPictureIO::SetLoadStateObserver(TLoadStateObserver observer)
{
    g_loadStateObserver.store(observer);
}

void TPictureIO::SetLoadState(int32_t state)
{
    // The observer runs under this lock and before the new state is stored. It must not call
    // GetLoadState or SetLoadState on the same picture, because the mutex is not recursive and the
    // thread would wait for itself.
    std::lock_guard<std::mutex> lock(m_stateLock);
    if (state != m_loadState) {
        if (TLoadStateObserver observer = g_loadStateObserver.load()) {
            observer(*this, m_loadState, state);
        }
        m_loadState = state;
    }
}

int32_t TPictureIO::GetLoadState() const
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    return m_loadState;
}

void TPictureIO::ForgetExternalBuffer()
{
    if (GetExternalBuffer() != nullptr) {
        FreePixels();
        SetExternalBuffer(nullptr);
    }
}

void TPictureIO::SetRequesterFinder(TRequesterFinder finder)
{
    g_requesterFinder = finder;
    // With a new finder each file may be reported once more.
    g_reportedPictureFiles.clear();
}

void TPictureIO::ReportLoadFailure()
{
    if (m_failureReported) {
        return;
    }
    m_failureReported = true;
    const wxString file = GetPath().GetFullPath();
    // The flag above stops repeats from one picture; this set stops them across pictures. Ten
    // sprites that name the same missing file give one warning.
    if (!g_reportedPictureFiles.insert(file).second) {
        return;
    }
    const wxString requesters = g_requesterFinder != nullptr ? g_requesterFinder(GetPath()) : "";
    if (requesters.empty()) {
        wxLogWarning("The picture file '%s' could not be opened or decoded; it is not drawn.",
                     file);
    } else {
        wxLogWarning("The picture file '%s', named by %s, could not be opened or decoded; it is "
                     "not drawn.",
                     file, requesters);
    }
}

bool TPictureIO::Load(const wxFileName& path, int32_t mode)
{
    // The path may be this picture's own.
    const wxFileName requested = path;
    SetPath(requested);
    return Load(mode);
}

// Picks the pixel buffer, tries the cache (eLoadCached only), then decodes and uploads.
// eLoadDecodeOnly stops after decoding and leaves the pixels for a later Upload. An earlier
// failure returns false at once, so a broken file is not read again on every draw.
bool TPictureIO::Load(int32_t mode)
{
    if (m_loadFailed || HasNoPath()) {
        return false;
    }
    // The renderer's picture buffer, which every synchronous load reuses. Workers always bring
    // a buffer of their own and never look at the renderer.
    const auto sharedBuffer = []() {
        return g_graphics != nullptr ? g_graphics->GetPictureBuffer() : nullptr;
    };
    if (mode == eLoadKeepPixels) {
        // Kept pixels must outlive the next synchronous load.
        if (GetExternalBuffer() != nullptr && GetExternalBuffer() == sharedBuffer()) {
            SetExternalBuffer(nullptr);
        }
    } else if (GetExternalBuffer() == nullptr) {
        SetExternalBuffer(sharedBuffer());
    }
    if (mode == eLoadCached && FindInCache()) {
        return true;
    }
    bool result = false;
    m_decodeFailed = !Decode();
    if (m_decodeFailed) {
        // The list of reported files and the requester finder belong to the main thread. A failure
        // on another thread stays in m_decodeFailed until Upload or EnsureLoaded reports it.
        if (wxThread::IsMain()) {
            ReportLoadFailure();
        }
        FreePixels();
        if (mode != eLoadDecodeOnly && GetExternalBuffer() != nullptr &&
            GetExternalBuffer() == sharedBuffer()) {
            SetExternalBuffer(nullptr);
        }
    } else if (mode == eLoadDecodeOnly) {
        result = true;
    } else {
        result = Upload(mode == eLoadKeepPixels);
    }
    // Covers a failed upload as well as a failed decode; m_decodeFailed tells the two apart.
    m_loadFailed = !result;
    return result;
}

bool TPictureIO::LoadWithoutPadding(const wxFileName& path)
{
    // Set before loading because the flag is part of the cache key and is handed to the texture
    // creation.
    m_noPadding = true;
    return Load(path, eLoadCached);
}

// Not a pure query: it moves a finished or orphaned picture back to idle, so that callers can
// start a fresh load.
bool TPictureIO::IsInLoadQueue()
{
    const int32_t state = GetLoadState();
    if (state == ePictureIdle) {
        return false;
    }
    if (state == ePictureDone) {
        // Cancelled, or uploaded without a texture: nothing of the queue is left.
        SetLoadState(ePictureIdle);
        return false;
    }
    // The state alone does not prove membership, since the renderer and its queue may have been
    // replaced. Only a queue with the serial the picture remembers still knows it.
    if (g_graphics != nullptr && g_graphics->GetPictureLoadQueue().GetSerial() == m_queueSerial) {
        return true;
    }
    // The queue went with its renderer, and with it the worker and its buffer.
    if (state != ePictureQueued) {
        ForgetExternalBuffer();
        m_worker = nullptr;
    }
    SetLoadState(ePictureIdle);
    return false;
}

// Returns whether a texture is there at the end. keepPixels matters only for a direct load; a
// picture that comes through the queue is uploaded without keeping its pixels.
bool TPictureIO::EnsureLoaded(bool keepPixels)
{
    if (m_texture != nullptr) {
        return true;
    }
    if (IsInLoadQueue()) {
        TPictureLoadQueue& queue = g_graphics->GetPictureLoadQueue();
        if (GetLoadState() == ePictureTaken) {
            // Taken from the loaded queue but not uploaded yet: only this thread can do it.
            Upload(false);
        } else {
            queue.Prioritize(this);
            for (;;) {
                // The queue may hand over other pictures before this one. They are uploaded here
                // too, because once taken they wait for this thread to finish them.
                for (TPictureIO* picture : queue.TakeLoaded()) {
                    picture->Upload(false);
                }
                // A failed decode also ends the wait, because Upload finishes the taken picture
                // whether or not it made a texture.
                if (GetLoadState() == ePictureDone) {
                    break;
                }
                std::this_thread::sleep_for(kQueuePoll);
            }
        }
    } else if (!m_loadFailed && !HasNoPath()) {
        Load(keepPixels ? eLoadKeepPixels : eLoadCached);
    } else if (m_decodeFailed) {
        // A worker's failure that no upload reported (the picture left the queue before).
        ReportLoadFailure();
    }
    return m_texture != nullptr;
}

void TPictureIO::Unload()
{
    ReleaseTexture();
    SetImageSize(0, 0);
    // Clearing the failure flags lets the next load try the file again and report it anew.
    m_loadFailed = false;
    m_decodeFailed = false;
    m_failureReported = false;
    m_noPadding = false;
    FreePixels();
}

void TPictureIO::DropTexture()
{
    TSpriteTexture* const texture = m_texture;
    if (texture == nullptr) {
        return;
    }
    // The picture lets go of the pointer before the reference is released, so it never points at a
    // freed texture. The last holder frees the texture.
    m_texture = nullptr;
    texture->ReleaseReference();
    if (texture->GetReferenceCount() <= 0) {
        if (g_graphics != nullptr) {
            g_graphics->FreeTextureSet(texture);
        } else {
            // The pages went with the renderer; only the record is left.
            delete texture;
        }
    }
}

void TPictureIO::TakeTexture(TSpriteTexture* texture)
{
    // Without this check, taking the texture already held could drop its last reference and free
    // it before the new reference is added.
    if (texture == m_texture) {
        return;
    }
    DropTexture();
    texture->AddReference();
    m_texture = texture;
}

void TPictureIO::ReleaseTexture()
{
    // Queued work is cancelled first, so that no later upload gives the picture a texture again.
    if (IsInLoadQueue()) {
        g_graphics->GetPictureLoadQueue().CancelOne(this);
    }
    DropTexture();
    // A picture the main thread has taken for upload is finished by that upload, which also
    // lets its worker go on.
    if (GetLoadState() != ePictureTaken) {
        SetLoadState(ePictureIdle);
    }
}

// A hit takes a reference to the shared texture, adopts its size and frees the picture's own
// pixels. A miss changes nothing.
bool TPictureIO::FindInCache()
{
    if (g_graphics == nullptr) {
        return false;
    }
    TSpriteTexture* const texture = g_graphics->FindInSpriteCache(GetCacheKey());
    if (texture == nullptr) {
        return false;
    }
    TakeTexture(texture);
    m_loadFailed = false;
    FreePixels();
    SetImageSize(texture->GetWidth(), texture->GetHeight());
    return true;
}

wxString TPictureIO::GetCacheKey() const
{
    const int32_t mode = GetTransparencyMode();
    // The key holds what changes the texture's pixels or layout. An unmirrored a.png with alpha
    // (mode 2) and padding gives "a.png_0_2_0_0". The colour key counts only in colour-key mode,
    // so sprites that differ in an unused key share one texture.
    return wxString::Format("%s_%d_%d_%d_%d", GetPath().GetFullPath(), IsMirrored() ? 1 : 0, mode,
                            mode == eTransparencyColorKey ? GetColorKey() : 0, m_noPadding ? 1 : 0);
}

bool TPictureIO::Upload(bool keepPixels)
{
    // A picture a preloader worker failed to decode comes here without pixels: its failure is
    // reported on this thread.
    if (m_decodeFailed) {
        ReportLoadFailure();
    }
    bool result = false;
    if (HasPixels() && g_graphics != nullptr) {
        // Worth a second look even after Load has searched: reading the header may have settled
        // the transparency mode and so changed the key, and a picture decoded by a worker has not
        // searched at all.
        if (!keepPixels && FindInCache()) {
            result = true;
        } else {
            // Mirrored in memory before both the texture and the hit mask are made, so the two
            // agree.
            if (IsMirrored()) {
                MirrorHorizontally();
            }
            TSpriteTexture* texture = nullptr;
            result = g_graphics->CreateTextureSet(texture, GetPixels(), GetWidth(), GetHeight(),
                                                  GetBytesPerPixel(), GetStride(), m_noPadding);
            if (!result) {
                // A failed creation may still hand back a texture record, which has to be freed
                // here.
                if (texture != nullptr) {
                    g_graphics->FreeTextureSet(texture);
                }
            } else {
                // The new texture's first reference is this picture's.
                DropTexture();
                m_texture = texture;
                const int32_t mode = GetTransparencyMode();
                // The transparency mode is compared with the hit mask constants directly, so the
                // two enumerations must keep matching numbers.
                if (m_makeHitMask && (mode == eHitMaskColorKey || mode == eHitMaskAlpha)) {
                    std::unique_ptr<uint8_t[]> mask;
                    int32_t maskStride = 0;
                    if (BuildHitMask(GetColorKey(), mode, mask, maskStride)) {
                        texture->SetHitMask(std::move(mask), maskStride);
                    }
                }
                // Stored after the mask is attached, so pictures that find the texture later can
                // test hits as well.
                g_graphics->AddToSpriteCache(GetCacheKey(), texture);
            }
        }
    }
    // The picture lets go of pixels and buffer before FinishTakenLoad, so it no longer refers to a
    // worker's buffer when that worker goes on.
    if (!keepPixels) {
        FreePixels();
        SetExternalBuffer(nullptr);
    }
    FinishTakenLoad();
    return result;
}

void TPictureIO::FinishTakenLoad()
{
    // Does nothing in any other state, so Upload can call it after direct loads and the destructor
    // can call it every time.
    if (GetLoadState() != ePictureTaken) {
        return;
    }
    if (g_graphics != nullptr) {
        g_graphics->GetPictureLoadQueue().ReleaseWorker(this);
    } else {
        ForgetExternalBuffer();
        m_worker = nullptr;
        SetLoadState(ePictureDone);
    }
}

bool TPictureIO::ReadFile(TFile& file, std::unique_ptr<TPictureFormat>& format)
{
    return ReadPictureFile(*this, file, format);
}

bool TPictureIO::Decode()
{
    return DecodePicture(*this);
}

// Makes an empty texture to draw into and returns its name, or -1 without a renderer or when the
// creation fails. The old texture is released first and is gone even then.
int32_t TPictureIO::CreateRenderTarget(int32_t width, int32_t height, bool mipmapped)
{
    if (g_graphics == nullptr) {
        return -1;
    }
    ReleaseTexture();
    TSpriteTexture* texture = nullptr;
    // Computed in 64 bits and held within 32: a width of 640 gives 2560, a width of 600000000
    // gives INT32_MAX, and a negative width gives 0.
    const int32_t stride =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{4} * width, 0, INT32_MAX));
    if (!g_graphics->CreateTextureSet(texture, nullptr, width, height, 4, stride, true)) {
        if (texture != nullptr) {
            g_graphics->FreeTextureSet(texture);
        }
        return -1;
    }
    m_texture = texture;
    SetImageSize(width, height);
    const int32_t name = g_graphics->GetTextureName(texture);
    if (name >= 0) {
        if (mipmapped) {
            g_graphics->BindMipmapped(name);
        }
        g_graphics->AllocatePageStorage(width, height, name);
    }
    return name;
}

bool TPictureIO::SaveAsPng(const wxFileName& path)
{
    // Writes the pixels in memory, not the texture. An upload frees them unless the load used
    // eLoadKeepPixels.
    TPicturePNG writer;
    const bool written =
        writer.Write(path, *this, GetWidth(), GetHeight(), GetBytesPerPixel(), HasAlpha());
    writer.Finish();
    return written;
}

bool TPictureIO::SaveAsPng(TMemoryBuffer& buffer)
{
    TPicturePNG writer;
    const bool written = writer.WriteToBuffer(buffer, *this, GetWidth(), GetHeight(),
                                              GetBytesPerPixel(), HasAlpha());
    writer.Finish();
    return written;
}

void TPictureIO::SetScrollFactor(int32_t x, int32_t y)
{
    // Percentages of the scroll offset: with a factor of 50, a scroll of 15 moves the picture by
    // 7.
    m_parallaxX = x;
    m_parallaxY = y;
}

// False only when no paint control is current. A picture that is empty or out of view gives true
// with empty rectangles, which DrawPlaced does not draw.
bool TPictureIO::ComputeDrawRects(TRect& source, TRect& destination)
{
    source = {};
    destination = {};
    const TPaintControl* const control = g_currentPaintControl;
    if (control == nullptr) {
        return false;
    }
    const TPoint& position = GetPosition();
    const TPoint& scroll = control->GetScrollPosition();
    const TPoint& origin = control->GetPosition();
    const TSize& view = control->GetViewSize();
    // The parallax part of the scroll offset is truncated on its own.
    const TWideRect placed{int64_t{origin.x} + position.x - int64_t{scroll.x} * m_parallaxX / 100,
                           int64_t{origin.y} + position.y - int64_t{scroll.y} * m_parallaxY / 100,
                           GetScaledWidth(), GetScaledHeight()};
    // Keeps the whole placed rectangle, before clipping and even when none of it is visible.
    m_screenRect = Narrow(placed);
    const TWideRect visible{int64_t{origin.x} + scroll.x, int64_t{origin.y} + scroll.y, view.width,
                            view.height};
    const int64_t scale = GetScale();
    if (scale <= 0 || placed.width <= 0 || placed.height <= 0 || visible.width <= 0 ||
        visible.height <= 0) {
        return true;
    }
    // Right and bottom edges inclusive.
    const int64_t left = std::max(placed.x, visible.x);
    const int64_t right = std::min(placed.x + placed.width - 1, visible.x + visible.width - 1);
    const int64_t top = std::max(placed.y, visible.y);
    const int64_t bottom = std::min(placed.y + placed.height - 1, visible.y + visible.height - 1);
    if (right < left || bottom < top) {
        return true;
    }
    const TWideRect shown{left, top, right - left + 1, bottom - top + 1};
    // Maps the visible part back to image pixels. An image 100 wide at scale 200 is placed 200
    // wide at x 50; if the view starts at x 100, shown.x - placed.x is 50, so the source starts at
    // 25 and is 99 + 0 - 25 + 1 = 75 wide.
    TWideRect part;
    part.x = (shown.x - placed.x) * 100 / scale;
    part.y = (shown.y - placed.y) * 100 / scale;
    // Counts back from the image's last pixel by what is cut off on the right. In the same image,
    // 60 hidden screen pixels take away 30, which leaves 99 - 30 - 0 + 1 = 70 when nothing is cut
    // on the left.
    part.width = (int64_t{GetImageWidth()} - 1) +
                 ((shown.x + shown.width) - (placed.x + placed.width)) * 100 / scale - part.x + 1;
    part.height = (int64_t{GetImageHeight()} - 1) +
                  ((shown.y + shown.height) - (placed.y + placed.height)) * 100 / scale - part.y +
                  1;
    source = Narrow(part);
    destination = Narrow({shown.x - scroll.x, shown.y - scroll.y, shown.width, shown.height});
    return true;
}

// Without a hit mask, or outside the texture, no point counts as transparent.
bool TPictureIO::IsTransparentAt(const TPoint& point) const
{
    if (m_texture == nullptr || m_texture->GetHitMask() == nullptr) {
        return false;
    }
    if (point.x < 0 || point.y < 0 || point.x >= m_texture->GetWidth() ||
        point.y >= m_texture->GetHeight()) {
        return false;
    }
    // One mask bit covers a block of 4 x 4 pixels. Point (37, 10) lies in block 9 of mask row 2,
    // which is bit 1 of byte 2 x stride + 1.
    const int32_t block = point.x / 4;
    const int32_t stride = m_texture->GetHitMaskStride();
    if (block / 8 >= stride) {
        return false;
    }
    const uint8_t bits =
        m_texture->GetHitMask()[static_cast<size_t>(point.y / 4) * stride + block / 8];
    return ((bits >> (block % 8)) & 1) != 0;
}

int32_t TPictureIO::GetTextureMemorySize() const
{
    return m_texture != nullptr ? m_texture->GetTotalBytes() : 0;
}

void TPictureIO::DrawPlaced(const TRect* part, float alpha, int32_t tint)
{
    TRect source;
    TRect destination;
    bool placed = false;
    if (part != nullptr) {
        // The part's size and the sprite's scale place it; its top-left corner lands at the
        // sprite's position.
        const int32_t width = GetImageWidth();
        const int32_t height = GetImageHeight();
        // The image size is borrowed for the calculation, because ComputeDrawRects reads it, and
        // is put back right after.
        SetImageSize(part->width, part->height);
        placed = ComputeDrawRects(source, destination);
        SetImageSize(width, height);
        // A part's origin may come from game data (font glyph rectangles); the sum is held
        // within 32 bits.
        source.x = ClampToInt32(int64_t{source.x} + part->x);
        // The computed source is relative to the part: a part at y 32 with 4 rows cut off at the
        // top starts at row 36.
        source.y = ClampToInt32(int64_t{source.y} + part->y);
    } else {
        placed = ComputeDrawRects(source, destination);
    }
    if (!placed) {
        // Warned once for each picture, since a draw may be repeated on every frame.
        if (!m_reportedNoPaintControl) {
            wxLogWarning("The picture %s was not drawn because no paint control is current.",
                         GetPath().GetFullName());
            m_reportedNoPaintControl = true;
        }
        return;
    }
    if (destination.width > 0 && destination.height > 0 && g_graphics != nullptr) {
        g_graphics->DrawTextureSet(m_texture, source, destination, alpha, tint);
    }
}

void TPictureIO::Draw(float alpha, int32_t tint)
{
    if (EnsureLoaded(false)) {
        DrawPlaced(nullptr, alpha, tint);
    }
}

void TPictureIO::DrawPart(const TRect& rect, float alpha, int32_t tint)
{
    if (EnsureLoaded(false)) {
        DrawPlaced(&rect, alpha, tint);
    }
}

// The rectangle goes to the renderer as it is: position, scale, scroll and parallax play no part,
// and no paint control is needed.
void TPictureIO::DrawStretched(const TRect& rect, float alpha, int32_t tint)
{
    if (EnsureLoaded(false) && g_graphics != nullptr) {
        g_graphics->DrawTextureSet(m_texture, {0, 0, GetImageWidth(), GetImageHeight()}, rect,
                                   alpha, tint);
    }
}
