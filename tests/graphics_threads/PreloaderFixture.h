// The preloader tests' fixture: a recording renderer with real preloader threads, picture files
// written by the player's own PNG writer, a recorder of every load-state change (checked against
// the legal paths), and small helpers that wait for a condition or upload what the workers have
// decoded, as the game's frame loop does. Main thread only, except the recorder, which the
// workers call too.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <wx/filename.h>

#include "RecordingRenderer.h"
#include "graphics/PictureIO.h"
#include "support/TestFiles.h"

struct TStateChange
{
    const TPictureIO* picture;
    int32_t from;
    int32_t to;
};

// Records the load-state changes of all pictures while it lives.
class TStateRecorder
{
public:
    TStateRecorder();
    ~TStateRecorder();
    TStateRecorder(const TStateRecorder&) = delete;
    TStateRecorder& operator=(const TStateRecorder&) = delete;

    std::vector<TStateChange> Changes();
    size_t ChangeCount();
    // The states one picture went through in the changes from firstChange on, starting with
    // the first change's old state.
    std::vector<int32_t> Path(const TPictureIO* picture, size_t firstChange = 0);
    // Lets the pictures, which lie in the queue of a renderer about to go, fall back from 1 or 3
    // to idle once (they are found to be stale when next touched).
    void AllowStaleReset(const std::vector<const TPictureIO*>& pictures);
    // Descriptions of every change that is not a legal step, or that does not start where the
    // picture's previous change ended.
    std::vector<std::string> IllegalChanges();

private:
    static void Observe(const TPictureIO& picture, int32_t from, int32_t to);

    std::mutex m_lock;
    std::vector<TStateChange> m_changes;
    std::vector<std::string> m_illegal;
    std::set<const TPictureIO*> m_staleAllowed;
};

class TPreloaderTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A renderer with a 4 MB picture buffer and the workers, each with a buffer of the size.
    TRecordingRenderer& MakeRenderer(int32_t workers, int32_t workerBufferKB = 1024);
    TPictureLoadQueue& Queue() { return m_renderer->GetPictureLoadQueue(); }
    // Writes an RGBA PNG of the size whose pixel (x, y) is PatternAt(x, y, seed); with noise
    // the pixels are random (slow to decode, for catching a decode in progress).
    wxFileName WritePicture(const std::string& name, int32_t width, int32_t height, uint8_t seed,
                            bool noise = false);
    // A PNG file whose header reads but whose pixel data is broken.
    wxFileName WriteCorruptPicture(const std::string& name);
    static void PatternAt(int32_t x, int32_t y, uint8_t seed, uint8_t rgba[4]);
    // Whether the picture's pixels are the pattern of the seed.
    static bool HoldsPattern(const TPictureIO& picture, uint8_t seed);
    // Takes and uploads every decoded picture.
    void UploadDecoded();
    // Polls every millisecond, up to 20 s, until the condition holds.
    template <typename TCondition> static bool WaitFor(TCondition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Checks that no picture is in both queues or twice in one, and (when given) that every
    // queued picture is one of the live ones.
    void ExpectQueuesConsistent(const std::vector<const TPictureIO*>* live = nullptr);

    TStateRecorder m_recorder;
    TScratchDirectory m_scratch;
    std::unique_ptr<TRecordingRenderer> m_renderer;
};
