/*
 * Tests how reference names such as a.png#c#001#00001# are resolved to entries of open containers,
 * and how ordinary paths are handled beside them. Most tests write containers or plain files to
 * the scratch directory, open a main file, set up the extra containers and then look entries up
 * through the registry's functions. The registry is shared state, so containers must be set up
 * before a lookup, and a later setup or FreeContainers changes what the same reference finds. The
 * bytes read back identify the container and entry that were hit.
 */
#include <gtest/gtest.h>
#include <string>

#include "ContainerRegistryFixture.h"
#include "storage/ComposedFile.h"
#include "storage/ContainerRegistry.h"
#include "storage/File.h"
#include "storage/MemoryBuffer.h"
#include "storage/MemoryFile.h"
#include "storage/PassPhraseKey.h"
#include "storage/StorageFlags.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

// Reads at most 1000 bytes and shrinks the result to the count that Read returned, so a short
// entry compares equal to its expected bytes.
TBytes ReadAll(TFile& file)
{
    TBytes bytes(1000);
    bytes.resize(file.Read(bytes.data(), 1000));
    return bytes;
}

TEST_F(ContainerRegistryTest, IsComposedFileLooksAtTheMagicOnly)
{
    // Four matching bytes suffice even with nothing after them; three are too few, and a different
    // fourth byte is refused.
    WriteWholeFile(File("magic.bin"), {'O', 'R', 'V', '3'});
    WriteWholeFile(File("short.bin"), {'O', 'R', 'V'});
    WriteWholeFile(File("other.bin"), {'O', 'R', 'V', '2', 0, 0, 0, 0});
    EXPECT_TRUE(IsComposedFile(PathOf(File("magic.bin"))));
    EXPECT_FALSE(IsComposedFile(PathOf(File("short.bin"))));
    EXPECT_FALSE(IsComposedFile(PathOf(File("other.bin"))));
    EXPECT_FALSE(IsComposedFile(PathOf(File("missing.bin"))));
    // A directory must give false, just like a missing file.
    EXPECT_FALSE(IsComposedFile(PathOf(m_scratch.Path())));
}

TEST_F(ContainerRegistryTest, ReferencesFindContainersByKindAndNumber)
{
    MakeContainer("data.vs", 2, 2);
    MakeContainer("data.vc000", 3, 1);
    MakeContainer("data.vc001", 4, 2);
    MakeContainer("data.vi000", 5, 1);
    MakeContainer("data.vi001", 6, 1);
    MakeContainer("data.vi002", 7, 1);
    MakeContainer("data.vo", 8, 1);
    MakeContainer("save.sav", 9, 2);
    TExtraContainers extra;
    extra.oCount = 1;
    extra.oPath = PathOf(File("data.vo"));
    extra.sCount = 1;
    // A base path is used as it stands when the count is one, here data.vs. With several
    // containers a three-digit number is appended, so data.vc stands for data.vc000 and
    // data.vc001.
    extra.sBasePath = PathOf(File("data.vs"));
    extra.cCount = 2;
    extra.cBasePath = PathOf(File("data.vc"));
    extra.iCount = 3;
    extra.iBasePath = PathOf(File("data.vi"));
    OpenGame(extra);
    ASSERT_TRUE(OpenSavegameContainer(PathOf(File("save.sav")), kRegistryPassPhrase));

    struct TCase
    {
        const char* reference;
        int tag; // 0: no such container or entry
        int entry;
    };
    // The fields after the name are kind, container number and entry. For example, c, 001 and
    // 00001 select entry 1 of data.vc001, which was built with tag 4 and so holds eleven bytes of
    // 65. Number -1 finds the container of a kind that has just one; 000 finds it too, but 001
    // does not.
    const TCase cases[] = {
        {"project.xml#v#-01#00002#", 1, 2},
        {"a.png#s#-01#00001#", 2, 1},
        {"a.png#s#000#00000#", 2, 0},
        {"a.png#s#001#00000#", 0, 0},
        {"a.png#c#000#00000#", 3, 0},
        {"a.png#c#001#00001#", 4, 1},
        {"a.png#c#-01#00000#", 0, 0},
        {"a.png#c#002#00000#", 0, 0},
        {"a.png#i#002#00000#", 7, 0},
        {"a.png#o#-01#00000#", 8, 0},
        {"orv_savedata.xml#g#-01#00000#", 9, 0},
        {"thumb.png#g#-01#00001#", 9, 1},
        {"a.png#v#-01#00003#", 0, 0},
        {"a.avi#m#000#00000#", 0, 0},
    };
    for (const TCase& c : cases) {
        TFile file;
        const bool opened = OpenReferencedFile(file, PathOf(c.reference));
        EXPECT_EQ(opened, c.tag != 0) << c.reference;
        if (opened) {
            EXPECT_EQ(ReadAll(file), EntryBytes(c.tag, c.entry)) << c.reference;
            // The opened file goes by the reference, not by the name of the container that holds
            // the entry.
            EXPECT_EQ(file.GetName().GetFullName(), wxString::FromUTF8(c.reference));
        }
        TMemoryFile memory;
        // Loading to memory must succeed and fail for the same references as opening.
        EXPECT_EQ(LoadFileToMemory(memory, PathOf(c.reference)), c.tag != 0) << c.reference;
    }

    // With two 's' containers number -1 finds none; freed containers are gone.
    MakeContainer("data.vs000", 10, 1);
    MakeContainer("data.vs001", 11, 1);
    // The count of two switches the lookup from data.vs to data.vs000 and data.vs001.
    extra.sCount = 2;
    SetupContainers(kRegistryPassPhrase, extra);
    TParsedFileReference reference{0, -1, eContainerS};
    EXPECT_EQ(GetContainer(reference), nullptr);
    reference.containerNumber = 1;
    ASSERT_NE(GetContainer(reference), nullptr);
    FreeContainers();
    EXPECT_EQ(GetContainer(reference), nullptr);
    reference.kind = eContainerMain;
    // The main container object can still be reached after FreeContainers.
    EXPECT_EQ(GetContainer(reference).get(), &GetMainContainer());
}

TEST_F(ContainerRegistryTest, APlainProjectFileSetsUpNoContainers)
{
    WriteWholeFile(File("project.xml"), {'<', 'x', '/', '>'});
    MakeContainer("data.vs", 2, 1);
    TLogCapture log;
    EXPECT_FALSE(OpenMainContainer(PathOf(File("project.xml")), ""));
    EXPECT_FALSE(IsMainFileComposed());
    TExtraContainers extra;
    extra.sCount = 1;
    extra.sBasePath = PathOf(File("data.vs"));
    // data.vs exists on disk, but setup after a plain project file leaves the registry without it.
    SetupContainers("", extra);
    TFile file;
    EXPECT_FALSE(OpenReferencedFile(file, PathOf("a.png#s#-01#00000#")));
    // A path that is no reference is opened directly from disk and keeps its own name.
    EXPECT_TRUE(OpenReferencedFile(file, PathOf(File("project.xml"))));
    EXPECT_EQ(ReadAll(file), (TBytes{'<', 'x', '/', '>'}));
    EXPECT_EQ(file.GetName(), PathOf(File("project.xml")));
    EXPECT_FALSE(OpenReferencedFile(file, PathOf(File("missing.xml"))));
}

TEST_F(ContainerRegistryTest, CountsBeyondWhatReferencesCanAddressAreCut)
{
    TExtraContainers extra;
    // Container numbers have three digits, so 999 is the highest and 1001 is one container too
    // many.
    extra.cCount = 1001;
    extra.cBasePath = PathOf(File("none.vc"));
    // Must exist before OpenGame, because the warning is logged during setup.
    TLogCapture log;
    OpenGame(extra);
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "The game names 1001 containers of kind 'c'; only "
                                            "the first 1000 can be addressed and are opened."));
    TParsedFileReference reference{0, 999, eContainerC};
    // No none.vc files were created, so this checks that the slot exists, not that its file could
    // be opened.
    EXPECT_NE(GetContainer(reference), nullptr);
    reference.containerNumber = 1000;
    EXPECT_EQ(GetContainer(reference), nullptr);
}

TEST_F(ContainerRegistryTest, LoadFileToMemoryReportsPlainFilesItCannotHold)
{
    const TBytes bytes = MakeNoiseBytes(500);
    WriteWholeFile(File("sound.ogg"), bytes);
    TMemoryFile memory;
    ASSERT_TRUE(LoadFileToMemory(memory, PathOf(File("sound.ogg"))));
    EXPECT_EQ(TBytes(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength()), bytes);

    TLogCapture log;
    EXPECT_FALSE(LoadFileToMemory(memory, PathOf(File("missing.ogg"))));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Could not open file '" + File("missing.ogg") + "'"));
    WriteWholeFile(File("music.ogg"), {});
    // Extends the empty file to 16777216 bytes without writing that much data.
    ASSERT_EQ(::truncate(File("music.ogg").c_str(), 16 * 1024 * 1024), 0);
    EXPECT_FALSE(LoadFileToMemory(memory, PathOf(File("music.ogg"))));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Memory for memory file '" + File("music.ogg") +
                                              "' with length 16777216 could not be reserved"));
    // The failed load must not leave the 500 bytes of the first one behind.
    EXPECT_EQ(memory.GetLength(), 0);
}

TEST_F(ContainerRegistryTest, EntriesAreExtractedUnderTheNameGiversName)
{
    OpenGame({});
    wxFileName extracted;
    // Entry 1 supplies the bytes, while the second path supplies only the file name; the place of
    // the result comes back in extracted.
    ASSERT_TRUE(ExtractEntryToFile(PathOf("intro.avi#v#-01#00001#"), PathOf("videos/intro.avi"),
                                   extracted));
    EXPECT_EQ(extracted.GetFullName(), "intro.avi");
    EXPECT_EQ(ReadWholeFile(FullPath(extracted)), EntryBytes(1, 1));
    std::remove(FullPath(extracted).c_str());
    // An existing file is still refused when its path is not a reference, and so is a reference to
    // a container that was not set up.
    EXPECT_FALSE(ExtractEntryToFile(PathOf(File("game.orv")), PathOf("x.avi"), extracted));
    EXPECT_FALSE(ExtractEntryToFile(PathOf("x.avi#s#-01#00000#"), PathOf("x.avi"), extracted));
}

TEST_F(ContainerRegistryTest, VideoReferencesNameSeparateFilesWhoseHeaderIsReadInMemory)
{
    // A separate video file: the first 300 bytes scrambled, no index.
    const TBytes video = MakeNoiseBytes(1000, 3);
    WriteWholeFile(File("intro.ogv"), video);
    TComposedFile builder;
    // The number 7 becomes part of the file name: Build is given movies.vv and writes
    // movies.vv007.
    builder.Reset(7, eContainerVideo, false);
    TReferenceMap references;
    wxFileName reference;
    ASSERT_TRUE(builder.AddFile(PathOf(File("intro.ogv")), reference, references,
                                eStorageHeaderScrambled, false));
    ASSERT_TRUE(builder.Build(PathOf(File("movies.vv")), kRegistryPassPhrase, nullptr));
    const TBytes stored = ReadWholeFile(File("movies.vv007"));

    TExtraContainers extra;
    // Eight files cover the numbers 0 to 7, though only number 7 exists on disk.
    extra.videoCount = 8;
    extra.videoBasePath = PathOf(File("movies.vv"));
    OpenGame(extra);

    wxFileName path = PathOf("unchanged");
    // The entry number has no influence on the path, so 00000 and 00005 lead to the same file.
    for (const char* name : {"intro.avi#m#007#00000#", "intro.avi#m#007#00005#"}) {
        ASSERT_TRUE(GetVideoFilePath(PathOf(name), path)) << name;
        EXPECT_EQ(FullPath(path), File("movies.vv007"));
    }
    // Set back to a known name, so that a refused reference which still changed the path would be
    // noticed.
    path = PathOf("unchanged");
    for (const char* name : {"intro.avi#m#-01#00000#", "intro.avi#s#007#00000#", "intro.avi"}) {
        EXPECT_FALSE(GetVideoFilePath(PathOf(name), path)) << name;
        EXPECT_EQ(path.GetFullName(), "unchanged");
    }

    // Receives just the 300 descrambled bytes, not the whole video of 1000.
    TMemoryBuffer header;
    ASSERT_TRUE(DecryptVideoFileHeader(PathOf("intro.avi#m#007#00000#"), path, kRegistryPassPhrase,
                                       header));
    EXPECT_EQ(FullPath(path), File("movies.vv007"));
    EXPECT_EQ(TBytes(header.GetData(), header.GetData() + header.GetLength()),
              TBytes(video.begin(), video.begin() + 300));
    // The game's file is never rewritten.
    EXPECT_EQ(ReadWholeFile(File("movies.vv007")), stored);

    TLogCapture log;
    // Number 3 is within the count of eight, so the path can be formed, but opening it fails and
    // the error names that file.
    EXPECT_FALSE(DecryptVideoFileHeader(PathOf("intro.avi#m#003#00000#"), path, kRegistryPassPhrase,
                                        header));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Could not open file '" + File("movies.vv003") + "'"));
}

} // namespace
