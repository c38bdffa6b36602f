/*
 * Builds small containers in memory and opens one of them as the game. MakeContainer fills a
 * container from EntryBytes and writes it under the shared pass phrase, and OpenGame opens the
 * result before it sets up the extra containers.
 */
#include "ContainerRegistryFixture.h"

#include <vector>

#include "storage/ComposedFile.h"
#include "storage/MemoryBuffer.h"

const wxString kRegistryPassPhrase = wxString::FromUTF8("gr\xc3\xbc\xc3\x9f dich");

TBytes EntryBytes(int tag, int index)
{
    // Both value and length depend on the index: tag 2, index 1 gives eleven bytes of 33.
    return TBytes(10 + index, static_cast<uint8_t>(tag * 16 + index));
}

void ContainerRegistryTest::MakeContainer(const std::string& name, int tag, int count,
                                          uint32_t flags)
{
    // Sized once, so no buffer moves or dies before Build has run.
    std::vector<TMemoryBuffer> buffers(static_cast<size_t>(count));
    TComposedFile container;
    container.Reset(-1, eContainerSavegame, true);
    for (int i = 0; i < count; ++i) {
        const TBytes bytes = EntryBytes(tag, i);
        buffers[static_cast<size_t>(i)].Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
        wxFileName reference;
        container.AddBuffer(buffers[static_cast<size_t>(i)], PathOf("e.bin"), reference, flags);
    }
    ASSERT_TRUE(container.Build(PathOf(File(name)), kRegistryPassPhrase, nullptr));
}

void ContainerRegistryTest::OpenGame(const TExtraContainers& extra)
{
    MakeContainer("game.orv", 1, 3);
    ASSERT_TRUE(OpenMainContainer(PathOf(File("game.orv")), kRegistryPassPhrase));
    ASSERT_TRUE(IsMainFileComposed());
    SetupContainers(kRegistryPassPhrase, extra);
}
