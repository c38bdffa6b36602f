// Picture preloading with real worker threads against the recording renderer: pictures arrive
// decoded and uploaded with 1, 3 and 8 workers, a worker hands its picture over before it decodes
// the next, cancelling waits for a decode in progress, prioritised pictures come next, a cancelled
// picture loads again, destroying the renderer ends waiting workers, and a random stress keeps
// the queues and the state paths sound.
#include <algorithm>
#include <random>
#include <set>

#include "PreloaderFixture.h"
#include "graphics/PictureLoadQueue.h"
#include "support/LogCapture.h"

namespace {

using TPath = std::vector<int32_t>;
const TPath kPreloaded = {0, 1, 2, 3, 4, 5};

class PreloaderWorkers : public TPreloaderTest, public testing::WithParamInterface<int32_t>
{
};

std::string WorkerName(const testing::TestParamInfo<int32_t>& info)
{
    return std::to_string(info.param) + "Workers";
}

TEST_P(PreloaderWorkers, PicturesArriveDecodedAndAreUploadedOnTheMainThread)
{
    MakeRenderer(GetParam());
    const wxFileName files[] = {WritePicture("a.png", 40, 30, 1), WritePicture("b.png", 16, 64, 2),
                                WritePicture("c.png", 64, 64, 3), WritePicture("d.png", 8, 8, 4)};
    std::vector<std::unique_ptr<TPictureIO>> pictures;
    for (int i = 0; i < 12; ++i) {
        pictures.push_back(std::make_unique<TPictureIO>(TSprite(files[i % 4]), false));
    }
    TPictureIO corrupt(TSprite(WriteCorruptPicture("bad.png")), false);
    TPictureIO missing(TSprite(wxFileName(wxString::FromUTF8(m_scratch.File("none.png")))), false);
    std::vector<TPictureIO*> queued{&corrupt, &missing};
    for (const std::unique_ptr<TPictureIO>& picture : pictures) {
        queued.push_back(picture.get());
    }
    TLogCapture log;
    Queue().Enqueue(queued);
    ASSERT_TRUE(WaitFor([&] {
        UploadDecoded();
        ExpectQueuesConsistent();
        return std::all_of(queued.begin(), queued.end(),
                           [](TPictureIO* p) { return p->GetLoadState() == ePictureDone; });
    }));
    for (int i = 0; i < 12; ++i) {
        const TPictureIO& picture = *pictures[i];
        ASSERT_NE(picture.GetTexture(), nullptr) << i;
        EXPECT_EQ(picture.GetTexture(), pictures[i % 4]->GetTexture()) << "one texture per file";
        EXPECT_FALSE(picture.HasPixels());
        EXPECT_EQ(picture.GetExternalBuffer(), nullptr) << "the worker's buffer is handed back";
        EXPECT_EQ(m_recorder.Path(&picture), kPreloaded) << i;
    }
    EXPECT_EQ(pictures[2]->GetImageWidth(), 64);
    EXPECT_EQ(pictures[2]->GetTexture()->GetReferenceCount(), 4) << "three pictures and the cache";
    for (TPictureIO* failed : {&corrupt, &missing}) {
        EXPECT_EQ(failed->GetTexture(), nullptr);
        EXPECT_TRUE(failed->HasLoadFailed());
        EXPECT_FALSE(failed->EnsureLoaded(false)) << "a failed picture is not tried again";
    }
    // The worker's warning reached the log on the main thread, once TakeLoaded passed it on;
    // the main thread's upload named each file that failed, once.
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Error reading data from image bad.png"));
    for (const char* file : {"/bad.png'", "/none.png'"}) {
        EXPECT_TRUE(
            log.ContainsPart(wxLOG_Warning, std::string(file) + " could not be opened or decoded"))
            << file;
    }
    EXPECT_EQ(log.Count(), 3u);
}

// With its pixels in the worker's buffer a picture is uploaded before the worker decodes more;
// destroying the renderer then ends workers that wait for an upload.
TEST_P(PreloaderWorkers, DestroyingTheRendererEndsWaitingWorkers)
{
    const int32_t workers = GetParam();
    MakeRenderer(workers);
    const wxFileName file = WritePicture("frame.png", 32, 32, 9);
    std::vector<std::unique_ptr<TPictureIO>> pictures;
    std::vector<TPictureIO*> queued;
    for (int32_t i = 0; i < workers + 3; ++i) {
        pictures.push_back(std::make_unique<TPictureIO>(TSprite(file), false));
        queued.push_back(pictures.back().get());
    }
    Queue().Enqueue(queued);
    const auto decoded = [&] {
        return std::count_if(queued.begin(), queued.end(),
                             [](TPictureIO* p) { return p->GetLoadState() == ePictureDecoded; });
    };
    ASSERT_TRUE(WaitFor([&] { return decoded() == workers; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(decoded(), workers) << "every worker waits for its upload";
    for (TPictureIO* picture : queued) {
        if (picture->GetLoadState() == ePictureDecoded) {
            EXPECT_TRUE(HoldsPattern(*picture, 9));
        }
    }
    std::vector<const TPictureIO*> stale(queued.begin(), queued.end());
    m_recorder.AllowStaleReset(stale);
    m_renderer.reset();

    // Pictures left in the queue of a renderer that is gone load afresh under the next one.
    MakeRenderer(workers);
    for (TPictureIO* picture : queued) {
        EXPECT_TRUE(picture->EnsureLoaded(false));
        EXPECT_EQ(picture->GetLoadState(), ePictureIdle);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, PreloaderWorkers, testing::Values(1, 3, 8), WorkerName);

TEST_F(TPreloaderTest, OneWorkerHandsItsPictureOverBeforeDecodingTheNext)
{
    MakeRenderer(1);
    TPictureIO first(TSprite(WritePicture("first.png", 64, 48, 1)), false);
    TPictureIO second(TSprite(WritePicture("second.png", 64, 48, 2)), false);
    TPictureIO third(TSprite(WritePicture("third.png", 8, 8, 3)), false);
    Queue().Enqueue({&first, &second});
    ASSERT_TRUE(WaitFor([&] { return first.GetLoadState() == ePictureDecoded; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(second.GetLoadState(), ePictureQueued) << "the worker waits for the upload";
    EXPECT_TRUE(HoldsPattern(first, 1)) << "the first picture's pixels are intact";

    UploadDecoded();
    EXPECT_EQ(first.GetLoadState(), ePictureDone);
    EXPECT_NE(first.GetTexture(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return second.GetLoadState() == ePictureDecoded; }));
    EXPECT_TRUE(HoldsPattern(second, 2));

    // Cancelling a decoded picture lets the worker go on just as an upload does.
    Queue().CancelOne(&second);
    EXPECT_EQ(second.GetLoadState(), ePictureDone);
    EXPECT_FALSE(second.HasPixels()) << "the pixels lay in the worker's buffer";
    EXPECT_EQ(second.GetExternalBuffer(), nullptr);
    ExpectQueuesConsistent();
    Queue().Enqueue({&third});
    ASSERT_TRUE(WaitFor([&] { return third.GetLoadState() == ePictureDecoded; }));
    EXPECT_TRUE(HoldsPattern(third, 3));
    EXPECT_EQ(m_recorder.Path(&second), (TPath{0, 1, 2, 3, 5}));
}

// A picture taken for upload and destroyed before its upload lets its worker go on to the next.
TEST_F(TPreloaderTest, DestroyingATakenPictureReleasesItsWorker)
{
    MakeRenderer(1);
    auto first = std::make_unique<TPictureIO>(TSprite(WritePicture("first.png", 64, 48, 1)), false);
    TPictureIO second(TSprite(WritePicture("second.png", 64, 48, 2)), false);
    Queue().Enqueue({first.get(), &second});
    ASSERT_TRUE(WaitFor([&] { return first->GetLoadState() == ePictureDecoded; }));
    const std::vector<TPictureIO*> taken = Queue().TakeLoaded();
    ASSERT_EQ(taken, std::vector<TPictureIO*>{first.get()});
    EXPECT_EQ(first->GetLoadState(), ePictureTaken);

    first.reset();
    ASSERT_TRUE(WaitFor([&] { return second.GetLoadState() == ePictureDecoded; }));
    EXPECT_TRUE(HoldsPattern(second, 2));
    ExpectQueuesConsistent();
}

// Cancelling a picture that a worker decodes returns once the decode is over; the worker is
// released and the picture is in neither queue. Destroying such a picture is safe too.
TEST_F(TPreloaderTest, CancellingWaitsForADecodeInProgress)
{
    MakeRenderer(1, 8192);
    const wxFileName big = WritePicture("big.png", 1024, 1024, 5, true);
    const wxFileName small = WritePicture("small.png", 8, 8, 6);
    int caughtDecoding = 0;
    for (int attempt = 0; attempt < 6; ++attempt) {
        const bool destroy = attempt % 2 == 1;
        auto picture = std::make_unique<TPictureIO>(TSprite(big), false);
        const TPictureIO* address = picture.get();
        const size_t firstChange = m_recorder.ChangeCount();
        Queue().Enqueue({picture.get()});
        ASSERT_TRUE(WaitFor([&] { return picture->GetLoadState() != ePictureQueued; }));
        caughtDecoding += picture->GetLoadState() == ePictureDecoding;
        if (destroy) {
            picture.reset();
        } else {
            Queue().CancelOne(picture.get());
            EXPECT_EQ(picture->GetLoadState(), ePictureDone);
            EXPECT_EQ(picture->GetExternalBuffer(), nullptr);
        }
        const TPath path = m_recorder.Path(address, firstChange);
        ASSERT_GE(path.size(), 5u);
        EXPECT_EQ(TPath(path.begin(), path.begin() + 5), (TPath{0, 1, 2, 3, 5}))
            << "the decode ended before the cancel did";
        ExpectQueuesConsistent();
        picture.reset();
        // The worker was released: the next picture is decoded.
        TPictureIO next(TSprite(small), false);
        Queue().Enqueue({&next});
        ASSERT_TRUE(WaitFor([&] { return next.GetLoadState() == ePictureDecoded; }));
        UploadDecoded();
    }
    EXPECT_GT(caughtDecoding, 0) << "no cancel met a decode in progress";
}

TEST_F(TPreloaderTest, PrioritisedPicturesAreDecodedNext)
{
    MakeRenderer(1);
    TPictureIO first(TSprite(WritePicture("p0.png", 16, 16, 0)), false);
    TPictureIO b(TSprite(WritePicture("p1.png", 16, 16, 1)), false);
    TPictureIO c(TSprite(WritePicture("p2.png", 16, 16, 2)), false);
    TPictureIO d(TSprite(WritePicture("p3.png", 16, 16, 3)), false);
    Queue().Enqueue({&first, &b, &c, &d});
    // The worker holds the first picture until it is uploaded.
    ASSERT_TRUE(WaitFor([&] { return first.GetLoadState() == ePictureDecoded; }));
    EXPECT_TRUE(Queue().Prioritize(&d));
    EXPECT_FALSE(Queue().Prioritize(&first)) << "no longer pending";
    // Needed at once: moved to the front and waited for while everything decoded is uploaded.
    EXPECT_TRUE(c.EnsureLoaded(false));
    EXPECT_EQ(first.GetLoadState(), ePictureDone);
    ASSERT_TRUE(WaitFor([&] {
        UploadDecoded();
        return b.GetLoadState() == ePictureDone && d.GetLoadState() == ePictureDone;
    }));
    std::vector<const TPictureIO*> order;
    for (const TStateChange& change : m_recorder.Changes()) {
        if (change.to == ePictureDecoding) {
            order.push_back(change.picture);
        }
    }
    EXPECT_EQ(order, (std::vector<const TPictureIO*>{&first, &c, &d, &b}));
}

// A picture unloaded while queued or decoded goes back to idle and loads again when drawn.
TEST_F(TPreloaderTest, ACancelledUnloadedPictureLoadsAgain)
{
    MakeRenderer(1);
    TPictureIO held(TSprite(WritePicture("held.png", 16, 16, 1)), false);
    TPictureIO waiting(TSprite(WritePicture("waiting.png", 16, 16, 2)), false);
    Queue().Enqueue({&held, &waiting});
    ASSERT_TRUE(WaitFor([&] { return held.GetLoadState() == ePictureDecoded; }));
    ASSERT_EQ(waiting.GetLoadState(), ePictureQueued);

    waiting.Unload();
    held.Unload();
    for (TPictureIO* picture : {&waiting, &held}) {
        EXPECT_EQ(picture->GetLoadState(), ePictureIdle);
        EXPECT_TRUE(picture->EnsureLoaded(false));
        EXPECT_NE(picture->GetTexture(), nullptr);
    }
    ExpectQueuesConsistent();
    EXPECT_EQ(m_recorder.Path(&waiting), (TPath{0, 1, 5, 0}));
    EXPECT_EQ(m_recorder.Path(&held), (TPath{0, 1, 2, 3, 5, 0}));

    // Cancelled as part of a list, a picture is done without a texture; drawing it loads it.
    TPictureIO listed(TSprite(WritePicture("listed.png", 16, 16, 3)), false);
    TPictureIO idle(TSprite(WritePicture("idle.png", 16, 16, 4)), false);
    Queue().Enqueue({&listed});
    Queue().Cancel({&listed, &idle, &held});
    EXPECT_EQ(listed.GetLoadState(), ePictureDone);
    EXPECT_EQ(idle.GetLoadState(), ePictureIdle);
    ExpectQueuesConsistent();
    EXPECT_TRUE(listed.EnsureLoaded(false));
}

// A picture whose texture the sprite cache holds takes it at once and is not queued, and
// neither is a picture that has a texture already or sits in the queue.
TEST_F(TPreloaderTest, CachedLoadedAndQueuedPicturesAreNotQueuedAgain)
{
    MakeRenderer(1);
    const wxFileName file = WritePicture("cached.png", 16, 16, 1);
    TPictureIO loaded(TSprite(file), false);
    ASSERT_TRUE(loaded.EnsureLoaded(false));
    TPictureIO cached(TSprite(file), false);
    cached.SetTransparency(eTransparencyAlpha, 0);
    TPictureIO waiting(TSprite(WritePicture("waiting.png", 16, 16, 2)), false);
    Queue().Enqueue({&loaded, &cached, &waiting, &waiting});
    EXPECT_EQ(cached.GetTexture(), loaded.GetTexture());
    EXPECT_EQ(cached.GetLoadState(), ePictureIdle);
    EXPECT_EQ(loaded.GetLoadState(), ePictureIdle);
    Queue().Enqueue({&waiting});
    ExpectQueuesConsistent();
    EXPECT_TRUE(waiting.EnsureLoaded(false));
    EXPECT_EQ(m_recorder.Path(&waiting), kPreloaded);
}

// A queue whose workers could not start queues nothing: its pictures load when first drawn.
TEST_F(TPreloaderTest, AQueueWithoutWorkersLeavesPicturesToLoadWhenDrawn)
{
    MakeRenderer(1);
    TPictureLoadQueue idle;
    TPictureIO picture(TSprite(WritePicture("alone.png", 16, 16, 1)), false);
    idle.Enqueue({&picture});
    EXPECT_EQ(picture.GetLoadState(), ePictureIdle);
    EXPECT_TRUE(picture.EnsureLoaded(false));
}

// Random enqueues, cancels, unloads, reassignments, destructions, uploads and prioritisations,
// with the renderer replaced twice: no picture is ever in two queues or queued after its end, and
// every state change is a legal step.
TEST_P(PreloaderWorkers, RandomUseKeepsTheQueuesSound)
{
    const int32_t workers = GetParam();
    MakeRenderer(workers);
    std::vector<wxFileName> files;
    for (int i = 0; i < 6; ++i) {
        files.push_back(WritePicture("s" + std::to_string(i) + ".png", 8 + i * 9, 40 - i * 5,
                                     static_cast<uint8_t>(i)));
    }
    files.push_back(WriteCorruptPicture("broken.png"));
    files.push_back(wxFileName(wxString::FromUTF8(m_scratch.File("absent.png"))));
    const auto isValid = [&files](const wxFileName& path) {
        return path != files[6] && path != files[7];
    };

    std::mt19937 random(1234u + static_cast<uint32_t>(workers));
    const auto pick = [&random](size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(random);
    };
    std::vector<std::unique_ptr<TPictureIO>> pictures;
    for (int i = 0; i < 24; ++i) {
        pictures.push_back(std::make_unique<TPictureIO>(TSprite(files[pick(files.size())]), false));
    }
    const auto subset = [&]() {
        std::vector<TPictureIO*> chosen;
        const size_t count = 1 + pick(6);
        for (size_t i = 0; i < count; ++i) {
            chosen.push_back(pictures[pick(pictures.size())].get());
        }
        return chosen;
    };
    const auto live = [&]() {
        std::vector<const TPictureIO*> addresses;
        for (const std::unique_ptr<TPictureIO>& picture : pictures) {
            addresses.push_back(picture.get());
        }
        return addresses;
    };

    TLogCapture log;
    constexpr int kSteps = 6000;
    for (int step = 0; step < kSteps; ++step) {
        TPictureIO& one = *pictures[pick(pictures.size())];
        switch (pick(12)) {
        case 0:
        case 1:
        case 2:
            Queue().Enqueue(subset());
            break;
        case 3:
            Queue().Cancel(subset());
            break;
        case 4:
            Queue().CancelOne(&one);
            break;
        case 5:
            one.Unload();
            break;
        case 6:
            one.ReleaseTexture();
            break;
        case 7:
            one.Assign(TSprite(files[pick(files.size())]));
            break;
        case 8:
            pictures[pick(pictures.size())] =
                std::make_unique<TPictureIO>(TSprite(files[pick(files.size())]), false);
            break;
        case 9:
            UploadDecoded();
            break;
        case 10:
            Queue().Prioritize(&one);
            break;
        default:
            if (pick(8) == 0) {
                const bool loaded = one.EnsureLoaded(false);
                EXPECT_EQ(loaded, isValid(one.GetPath()));
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(pick(300)));
            }
            break;
        }
        const std::vector<const TPictureIO*> alive = live();
        ExpectQueuesConsistent(&alive);
        if (step == kSteps / 3 || step == 2 * kSteps / 3) {
            // Textures are the renderer's pages; the queued pictures are left behind.
            for (const std::unique_ptr<TPictureIO>& picture : pictures) {
                if (picture->GetTexture() != nullptr) {
                    picture->ReleaseTexture();
                }
            }
            m_recorder.AllowStaleReset(alive);
            MakeRenderer(workers);
        }
        if (HasFailure()) {
            break;
        }
    }

    // The random use went every way through the queue.
    std::set<std::pair<int32_t, int32_t>> steps;
    for (const TStateChange& change : m_recorder.Changes()) {
        steps.insert({change.from, change.to});
    }
    for (const auto& step : {std::pair{1, 2}, {2, 3}, {3, 4}, {4, 5}, {1, 5}, {3, 5}, {5, 0}}) {
        EXPECT_EQ(steps.count(step), 1u) << step.first << " -> " << step.second;
    }

    // Every picture still loads, unless its file is broken or missing.
    for (const std::unique_ptr<TPictureIO>& picture : pictures) {
        picture->Unload();
        EXPECT_EQ(picture->EnsureLoaded(false), isValid(picture->GetPath()))
            << picture->GetPath().GetFullName();
    }
    pictures.clear();
    // The workers' last warnings go to this test's log rather than the next one's.
    wxLog::FlushActive();
}

} // namespace
