// The limits the renderer puts on the sizes a game gives it: preloader threads, the picture
// buffer, the preloader buffers and the preallocated texture pages, each cut down to its limit
// with one warning.
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "RecordingRenderer.h"
#include "support/LogCapture.h"

namespace {

// In bytes this is 1048576 * 1024 = 2^30, the figure the two buffer cases below expect.
constexpr int32_t kLargestBufferKB = 1048576;

TEST(RendererLimitsTest, SizesFromTheGameAreCutDownWithOneWarningEach)
{
    // Buffer sizes go in as KB and are expected back as bytes, so 2 KB becomes 2048.
    struct TCase
    {
        const char* name;
        int32_t pictureBufferKB;
        int32_t workers;
        int32_t workerBufferKB;
        int32_t pages;
        uint64_t expectedPictureBufferBytes;
        int32_t expectedWorkers;
        int64_t expectedWorkerBufferBytes;
        int32_t expectedPages;
        std::vector<std::string> expectedWarnings;
    };
    // Each case past the first two exceeds a single limit, so a second warning would show that
    // another size was cut by mistake. "at the limits" shows that 64 threads and 4096 pages are
    // still accepted silently. INT32_MAX KB does not fit in 32 bits once multiplied by 1024, so
    // that case also catches an overflow on the way to bytes.
    const TCase cases[] = {
        {"within the limits", 2, 3, 4, 5, 2048, 3, 4096, 5, {}},
        {"at the limits", 1, 64, 1, 4096, 1024, 64, 1024, 4096, {}},
        {"too many threads",
         1,
         INT32_MAX,
         1,
         0,
         1024,
         64,
         1024,
         0,
         {"The game asks for 2147483647 picture preloader threads; 64 are started."}},
        {"too large a picture buffer",
         kLargestBufferKB + 1,
         1,
         1,
         0,
         uint64_t{1} << 30,
         1,
         1024,
         0,
         {"The game asks for a picture buffer of 1048577 KB; 1048576 KB, enough for the largest "
          "picture, are reserved."}},
        {"too large a preloader buffer",
         1,
         1,
         INT32_MAX,
         0,
         1024,
         1,
         int64_t{1} << 30,
         0,
         {"The game asks for a buffer of 2147483647 KB per picture preloader thread; 1048576 KB, "
          "enough for the largest picture, are reserved."}},
        {"too many preallocated pages",
         1,
         1,
         1,
         INT32_MAX,
         1024,
         1,
         1024,
         4096,
         {"The game asks for 2147483647 preallocated texture pages; 4096 are made."}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the renderer so that warnings raised while it is being constructed are
        // captured too; it is also destroyed after it.
        TLogCapture log;
        TRecordingRenderer renderer(c.pictureBufferKB, c.workers, c.workerBufferKB);
        renderer.PreallocateTexturePages(c.pages);
        EXPECT_EQ(renderer.GetPictureBuffer()->size, c.expectedPictureBufferBytes);
        EXPECT_EQ(renderer.GetPreloadWorkerCount(), c.expectedWorkers);
        EXPECT_EQ(renderer.GetPictureLoadQueue().GetWorkerCount(), c.expectedWorkers);
        EXPECT_EQ(renderer.GetPreloadBufferBytes(), c.expectedWorkerBufferBytes);
        EXPECT_EQ(renderer.GetTexturePageCount(), c.expectedPages);
        // The renderer's own page count is checked against the creation calls recorded, refused
        // ones included, so an attempt beyond the limit would show up here.
        EXPECT_EQ(static_cast<int32_t>(renderer.createdPages.size()), c.expectedPages);
        std::vector<std::string> warnings;
        for (const TLoggedMessage& message : log.Messages()) {
            EXPECT_EQ(message.level, wxLOG_Warning) << message.text;
            warnings.push_back(message.text);
        }
        // Comparing whole lists checks the wording, the order and the number of warnings at once;
        // an empty list demands silence.
        EXPECT_EQ(warnings, c.expectedWarnings);
    }
}

} // namespace
