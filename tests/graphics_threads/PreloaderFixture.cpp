/*
 * Runs preloader worker threads against a recording renderer and checks each picture's load-state
 * changes. The observer callback, called from worker threads too, judges every change against a
 * table of legal steps and stores it under a lock; tests read copies, and the teardown fails on
 * whatever was judged illegal. Picture files are written with pixels computed from position and
 * seed, so a decoded picture can be verified without keeping the original. A test must make a
 * renderer before it uses the queue, since the queue belongs to the renderer.
 */
#include "PreloaderFixture.h"

#include <algorithm>
#include <map>
#include <wx/log.h>

#include "graphics/PictureLoadQueue.h"
#include "graphics/PicturePNG.h"

namespace {

// The observer is a static function with no context argument, so it finds its recorder here. There
// is room for one recorder at a time; a second one would replace the first. Atomic because workers
// read it while the main thread sets or clears it.
std::atomic<TStateRecorder*> g_recorder{nullptr};

bool IsLegalStep(int32_t from, int32_t to)
{
    // Steps not listed are illegal: ePictureQueued to ePictureDecoded, for example, is refused
    // because it skips ePictureDecoding. Only ePictureDone may go back to ePictureIdle.
    static const std::set<std::pair<int32_t, int32_t>> kSteps = {
        {ePictureIdle, ePictureQueued},     {ePictureDone, ePictureQueued},
        {ePictureQueued, ePictureDecoding}, {ePictureDecoding, ePictureDecoded},
        {ePictureDecoded, ePictureTaken},   {ePictureTaken, ePictureDone},
        {ePictureQueued, ePictureDone},     {ePictureDecoded, ePictureDone},
        {ePictureDone, ePictureIdle},
    };
    return kSteps.count({from, to}) != 0;
}

} // namespace

TStateRecorder::TStateRecorder()
{
    // The pointer is set before the observer is installed, so the first change reported already
    // finds its recorder.
    g_recorder.store(this);
    TPictureIO::SetLoadStateObserver(&TStateRecorder::Observe);
}

TStateRecorder::~TStateRecorder()
{
    // The reverse of the constructor's order: the observer is removed before the pointer is
    // cleared.
    TPictureIO::SetLoadStateObserver(nullptr);
    g_recorder.store(nullptr);
}

void TStateRecorder::Observe(const TPictureIO& picture, int32_t from, int32_t to)
{
    TStateRecorder* recorder = g_recorder.load();
    if (recorder == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(recorder->m_lock);
    bool legal = IsLegalStep(from, to);
    // A permission is looked up only for a step that the table refuses, and erasing it uses it up,
    // so a second stale reset of the same picture counts as illegal.
    if (!legal && to == ePictureIdle && (from == ePictureQueued || from == ePictureDecoded)) {
        legal = recorder->m_staleAllowed.erase(&picture) != 0;
    }
    // A picture's changes happen under its lock, so they are recorded in order.
    const auto previous =
        std::find_if(recorder->m_changes.rbegin(), recorder->m_changes.rend(),
                     [&picture](const TStateChange& change) { return change.picture == &picture; });
    // The search runs from the newest change backwards, so it finds the picture's latest one. A
    // picture not seen before must start from state 0.
    const int32_t expectedFrom = previous != recorder->m_changes.rend() ? previous->to : 0;
    if (!legal || from != expectedFrom) {
        recorder->m_illegal.push_back(std::to_string(from) + " -> " + std::to_string(to) +
                                      " (previous state " + std::to_string(expectedFrom) + ")");
    }
    // Illegal changes are stored too, so the next one is compared with the state actually reached
    // and one fault isn't reported again for each later step.
    recorder->m_changes.push_back({&picture, from, to});
}

std::vector<TStateChange> TStateRecorder::Changes()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_changes;
}

size_t TStateRecorder::ChangeCount()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_changes.size();
}

std::vector<int32_t> TStateRecorder::Path(const TPictureIO* picture, size_t firstChange)
{
    std::vector<int32_t> path;
    // Works on a copy, so the lock isn't held during the walk. Changes 0 to 1 and 1 to 2 give the
    // path 0, 1, 2; a picture without changes from firstChange on gives an empty path.
    const std::vector<TStateChange> changes = Changes();
    for (size_t i = firstChange; i < changes.size(); ++i) {
        const TStateChange& change = changes[i];
        if (change.picture == picture) {
            if (path.empty()) {
                path.push_back(change.from);
            }
            path.push_back(change.to);
        }
    }
    return path;
}

void TStateRecorder::AllowStaleReset(const std::vector<const TPictureIO*>& pictures)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_staleAllowed.insert(pictures.begin(), pictures.end());
}

std::vector<std::string> TStateRecorder::IllegalChanges()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_illegal;
}

void TPreloaderTest::SetUp()
{
    // wxWidgets makes some of its own locks on first use, as function statics: the lock of the
    // trace masks (taken when a wxThread starts), the lock of the per-thread information and
    // the lock of the messages threads log. Inside the uninstrumented library ThreadSanitizer
    // sees no order between the worker that makes such a lock and the next one that takes it,
    // so they are made here, on the main thread, before any worker starts.
    wxLog::IsAllowedTraceMask(wxS("thread"));
    wxLog::SetThreadActiveTarget(nullptr);
    wxLog::FlushActive();
}

void TPreloaderTest::TearDown()
{
    // The renderer goes first, so that state changes made while it is torn down are still judged
    // below. It is null when the test made none.
    if (m_renderer != nullptr) {
        m_renderer->ClearSpriteCache();
        m_renderer.reset();
    }
    const std::vector<std::string> illegal = m_recorder.IllegalChanges();
    EXPECT_TRUE(illegal.empty()) << illegal.size() << " illegal state changes, the first "
                                 << (illegal.empty() ? "" : illegal.front());
}

TRecordingRenderer& TPreloaderTest::MakeRenderer(int32_t workers, int32_t workerBufferKB)
{
    // The old renderer is destroyed before the new one is built, so the two never exist together.
    // References from an earlier call dangle afterwards.
    if (m_renderer != nullptr) {
        m_renderer->ClearSpriteCache();
        m_renderer.reset();
    }
    m_renderer = std::make_unique<TRecordingRenderer>(4096, workers, workerBufferKB);
    return *m_renderer;
}

void TPreloaderTest::PatternAt(int32_t x, int32_t y, uint8_t seed, uint8_t rgba[4])
{
    // The casts wrap at 256: x = 100 with seed 7 gives 307, stored as 51. Alpha stays within 128
    // to 255 for coordinates that aren't negative.
    rgba[0] = static_cast<uint8_t>(x * 3 + seed);
    rgba[1] = static_cast<uint8_t>(y * 5 + seed);
    rgba[2] = seed;
    rgba[3] = static_cast<uint8_t>(128 + (x + y) % 128);
}

wxFileName TPreloaderTest::WritePicture(const std::string& name, int32_t width, int32_t height,
                                        uint8_t seed, bool noise)
{
    const wxFileName path(wxString::FromUTF8(m_scratch.File(name)));
    TPictureMEM picture;
    picture.SetImageSize(width, height);
    if (!picture.Allocate(true)) {
        // The failure doesn't stop the test: the caller still gets the path, but no file was
        // written there.
        ADD_FAILURE() << "no memory for " << name;
        return path;
    }
    // The generator's state runs on from pixel to pixel across rows, wrapping at 32 bits, so the
    // same seed and size give the same noise again.
    uint32_t state = seed;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* pixel = picture.GetRow(y);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t rgba[4];
            if (noise) {
                state = state * 1664525u + 1013904223u;
                rgba[0] = static_cast<uint8_t>(state >> 24);
                rgba[1] = static_cast<uint8_t>(state >> 16);
                rgba[2] = static_cast<uint8_t>(state >> 8);
                rgba[3] = static_cast<uint8_t>(state);
            } else {
                PatternAt(x, y, seed, rgba);
            }
            pixel = picture.WritePixel(pixel, rgba[0], rgba[1], rgba[2], rgba[3]);
        }
    }
    TPicturePNG writer;
    EXPECT_TRUE(writer.Write(path, picture, width, height, 4, true)) << name;
    return path;
}

wxFileName TPreloaderTest::WriteCorruptPicture(const std::string& name)
{
    const std::string good = name + ".whole.png";
    // The intact picture stays in the scratch directory next to the corrupt one, under the longer
    // name.
    WritePicture(good, 32, 32, 7);
    TBytes bytes = ReadWholeFile(m_scratch.File(good));
    // The chunks before the pixel data stay whole; the compressed pixels are scrambled.
    const std::string kPixelChunk = "IDAT";
    const auto found =
        std::search(bytes.begin(), bytes.end(), kPixelChunk.begin(), kPixelChunk.end());
    EXPECT_NE(found, bytes.end());
    // Skips the four letters of the chunk type and the first four data bytes, then changes up to
    // 32 bytes in place. The file's length stays the same.
    for (auto byte = found + 8; byte < bytes.end() && byte < found + 40; ++byte) {
        *byte = static_cast<uint8_t>(*byte ^ 0x5A);
    }
    WriteWholeFile(m_scratch.File(name), bytes);
    return wxFileName(wxString::FromUTF8(m_scratch.File(name)));
}

bool TPreloaderTest::HoldsPattern(const TPictureIO& picture, uint8_t seed)
{
    // The comparison includes alpha, so a picture decoded to any other pixel size counts as not
    // matching.
    if (!picture.HasPixels() || picture.GetBytesPerPixel() != 4) {
        return false;
    }
    for (int32_t y = 0; y < picture.GetHeight(); ++y) {
        const uint8_t* pixel = picture.GetRow(y);
        for (int32_t x = 0; x < picture.GetWidth(); ++x) {
            uint8_t expected[4];
            PatternAt(x, y, seed, expected);
            uint8_t rgba[4];
            pixel = picture.ReadPixel(pixel, rgba[0], rgba[1], rgba[2], rgba[3]);
            if (!std::equal(rgba, rgba + 4, expected)) {
                return false;
            }
        }
    }
    return true;
}

void TPreloaderTest::UploadDecoded()
{
    for (TPictureIO* picture : Queue().TakeLoaded()) {
        picture->Upload(false);
    }
}

void TPreloaderTest::ExpectQueuesConsistent(const std::vector<const TPictureIO*>* live)
{
    std::vector<TPictureIO*> pending;
    std::vector<TPictureIO*> loaded;
    Queue().GetQueued(pending, loaded);
    // Counts both queues together: a picture once in each ends at 2, just like one that is twice
    // in the same queue.
    std::map<const TPictureIO*, int> seen;
    for (TPictureIO* picture : pending) {
        ++seen[picture];
    }
    for (TPictureIO* picture : loaded) {
        ++seen[picture];
    }
    for (const auto& [picture, count] : seen) {
        EXPECT_EQ(count, 1) << "a picture is queued " << count << " times";
        if (live != nullptr) {
            // Only addresses are compared, so a pointer to a destroyed picture isn't followed
            // here.
            EXPECT_NE(std::find(live->begin(), live->end(), picture), live->end())
                << "a destroyed picture is still queued";
        }
    }
}
