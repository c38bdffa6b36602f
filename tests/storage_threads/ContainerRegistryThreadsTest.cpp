// The container registry read from worker threads while the main thread reopens the savegame
// container; built once more under ThreadSanitizer with the other threads tests.
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "ContainerRegistryFixture.h"
#include "storage/File.h"
#include "storage/MemoryBuffer.h"
#include "storage/StorageFlags.h"

namespace {

// Worker threads read savegame entries while the main thread reopens the savegame container on
// one file after another, as the savegame slots are read.
TEST_F(ContainerRegistryTest, EntriesCanBeReadWhileTheSavegameContainerIsReopened)
{
    MakeContainer("slot1.sav", 1, 2, eStorageScrambled);
    MakeContainer("slot2.sav", 2, 5, eStorageCompressed);
    ASSERT_TRUE(OpenSavegameContainer(PathOf(File("slot1.sav")), kRegistryPassPhrase));

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            while (!stop) {
                TFile file;
                if (!OpenReferencedFile(file, PathOf("thumb.png#g#-01#00001#"))) {
                    ++wrong;
                    continue;
                }
                TMemoryBuffer bytes;
                file.ReadToBuffer(bytes);
                // Undo whichever form the file's flags say, as a picture reader would.
                if (file.IsEncrypted()) {
                    bytes.Decrypt(file.GetPassPhrase());
                } else if (file.IsCompressed()) {
                    bytes.Decompress(11);
                }
                const TBytes read(bytes.GetData(), bytes.GetData() + bytes.GetLength());
                if (read != EntryBytes(1, 1) && read != EntryBytes(2, 1)) {
                    ++wrong;
                }
                ++reads;
            }
        });
    }
    // A failed reopen is counted rather than asserted, so the workers are always joined.
    int failedOpens = 0;
    for (int i = 0; i < 200; ++i) {
        if (!OpenSavegameContainer(PathOf(File(i % 2 == 0 ? "slot2.sav" : "slot1.sav")),
                                   kRegistryPassPhrase)) {
            ++failedOpens;
        }
    }
    while (reads + wrong < 100) {
        std::this_thread::yield();
    }
    stop = true;
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(failedOpens, 0);
    EXPECT_EQ(wrong, 0);
}

} // namespace
