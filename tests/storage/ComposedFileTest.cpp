/*
 * Checks container files from both directions: what TComposedFile builds is compared with bytes
 * put together by hand, and hand-made containers, intact or damaged, are opened and read.
 * MakeContainerBytes is the reference layout, with 8 plain bytes, a scrambled index of 16 bytes
 * per entry between two 3-byte tags, then the data. Building goes through Reset, AddFile or
 * AddBuffer, then Build or BuildSynced. Reading goes through Open, after which LoadEntry gives an
 * entry's stored bytes and UnpackEntry its original contents. Log captures check the messages, and
 * the fixture's scratch directory holds the files.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "StorageTestFiles.h"
#include "storage/BigEndian.h"
#include "storage/ComposedFile.h"
#include "storage/File.h"
#include "storage/FileReference.h"
#include "storage/MemoryBuffer.h"
#include "storage/MemoryFile.h"
#include "storage/PassPhraseKey.h"
#include "storage/StorageFlags.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"
#include "support/WriteFaultInjector.h"

namespace {

// The pass phrases every layout is checked with: none, ASCII and non-ASCII.
const wxString kPassPhrases[] = {"", "open sesame",
                                 wxString::FromUTF8("s\xc3\xa9same \xe2\x9c\x93")};

// Byte i of a unit XOR-ed with key character i mod 16, computed without the code under test.
TBytes Scrambled(TBytes bytes, const wxString& passPhrase, size_t first = 0,
                 size_t count = SIZE_MAX)
{
    const std::string key = DeriveEncryptionKey(passPhrase);
    // An empty key means no scrambling. The return also keeps the loop below from indexing an
    // empty string.
    if (key.empty()) {
        return bytes;
    }
    // The key position counts from first, so key character 0 falls on bytes[first] wherever the
    // unit starts. The end test subtracts instead of adding, because first + count would wrap
    // round with the default count of SIZE_MAX.
    for (size_t i = first; i < bytes.size() && i - first < count; ++i) {
        bytes[i] ^= static_cast<uint8_t>(key[(i - first) % 16]);
    }
    return bytes;
}

void AppendBigEndian(TBytes& bytes, uint32_t value)
{
    // The most significant byte goes first: 640, which is 0x280, is appended as 00 00 02 80.
    bytes.push_back(static_cast<uint8_t>(value >> 24));
    bytes.push_back(static_cast<uint8_t>(value >> 16));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
}

// One index entry, with its four words in the order in which they are written. The offset counts
// from the end of the index, not from the start of the file, so the first entry's data is at
// offset 0.
struct TIndexRecord
{
    uint32_t offset;
    uint32_t storedSize;
    uint32_t unpackedSize;
    uint32_t flags;
};

// A container file made by hand: magic, count, the scrambled index block and the data.
TBytes MakeContainerBytes(const std::vector<TIndexRecord>& records, const TBytes& data,
                          const wxString& passPhrase, uint32_t count)
{
    // The two tags are scrambled together with the records as one unit, so the key starts at the
    // H. They let a reader notice a wrong pass phrase, because the wrong key does not turn them
    // back into HDR and END.
    TBytes block = {'H', 'D', 'R'};
    for (const TIndexRecord& record : records) {
        AppendBigEndian(block, record.offset);
        AppendBigEndian(block, record.storedSize);
        AppendBigEndian(block, record.unpackedSize);
        AppendBigEndian(block, record.flags);
    }
    block.insert(block.end(), {'E', 'N', 'D'});
    TBytes bytes = {'O', 'R', 'V', '3'};
    // The count stays unscrambled, as a reader needs it to know how long the index is. It is
    // passed separately from the records so that a case can state a count that does not match
    // them.
    AppendBigEndian(bytes, count);
    const TBytes scrambled = Scrambled(block, passPhrase);
    bytes.insert(bytes.end(), scrambled.begin(), scrambled.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// Entries stored as they are, back to back.
TBytes MakeContainerBytes(const std::vector<TBytes>& entries, const wxString& passPhrase)
{
    std::vector<TIndexRecord> records;
    TBytes data;
    for (const TBytes& entry : entries) {
        const uint32_t size = static_cast<uint32_t>(entry.size());
        // The offset is the data size before this entry is appended, that is, the sum of the sizes
        // before it. Nothing is packed, so the stored and unpacked sizes are equal and the flags
        // are 0.
        records.push_back({static_cast<uint32_t>(data.size()), size, size, 0});
        data.insert(data.end(), entry.begin(), entry.end());
    }
    return MakeContainerBytes(records, data, passPhrase, static_cast<uint32_t>(records.size()));
}

TBytes BytesOf(const TMemoryBuffer& buffer)
{
    return TBytes(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

TBytes BytesOf(TMemoryFile& file)
{
    // An empty file gives an empty vector without GetBuffer being asked for a pointer.
    if (file.GetLength() == 0) {
        return {};
    }
    return TBytes(file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

// A small PNG-like file: signature, IHDR length and type, width 640 and height 480, then more.
TBytes MakePngLikeBytes()
{
    // These 16 bytes put the width at bytes 16 to 19 and the height at 20 to 23, the eight bytes
    // that PNG size scrambling changes. With the 100 noise bytes the file has 124 bytes.
    TBytes bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    AppendBigEndian(bytes, 640);
    AppendBigEndian(bytes, 480);
    const TBytes rest = MakeNoiseBytes(100, 4);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// GoogleTest makes a new fixture object for each test, so each test has its own m_scratch. The
// tests that count the directory's entries depend on finding only their own files there.
class ComposedFileTest : public ::testing::Test
{
protected:
    std::string File(const std::string& name) const { return m_scratch.File(name); }

    // Writes a file in the scratch directory and returns its path.
    wxFileName Source(const std::string& name, const TBytes& bytes) const
    {
        WriteWholeFile(File(name), bytes);
        return PathOf(File(name));
    }

    TScratchDirectory m_scratch;
};

TEST_F(ComposedFileTest, EmptyAndTwoEntryContainersHaveTheDocumentedBytes)
{
    // XOR changes no lengths, so the sizes and offsets expected below are the same for all three
    // pass phrases.
    for (const wxString& passPhrase : kPassPhrases) {
        TComposedFile empty;
        empty.Reset(-1, eContainerSavegame, true);
        ASSERT_TRUE(empty.Build(PathOf(File("empty.bin")), passPhrase, nullptr));
        const TBytes emptyBytes = ReadWholeFile(File("empty.bin"));
        // 4 magic bytes, 4 for the count and 3 for each of the two tags. This is the smallest
        // container that has an index.
        EXPECT_EQ(emptyBytes.size(), 14u);
        EXPECT_EQ(emptyBytes, MakeContainerBytes(std::vector<TBytes>{}, passPhrase));

        // Two entries of 100 and 50 bytes: 8 + 38 bytes before the data, entries at 46 and 146.
        const TBytes first = MakeNoiseBytes(100, 1);
        const TBytes second = MakeNoiseBytes(50, 2);
        TMemoryBuffer firstBuffer;
        TMemoryBuffer secondBuffer;
        firstBuffer.Append(first.data(), 100);
        secondBuffer.Append(second.data(), 50);
        TComposedFile container;
        container.Reset(-1, eContainerSavegame, true);
        wxFileName reference;
        // No file a.bin is written anywhere: the path only gives the entry its name, and the
        // contents come from the buffer. The entry added next is read from a real file, so both
        // sources are checked in one container.
        ASSERT_TRUE(container.AddBuffer(firstBuffer, PathOf("a.bin"), reference, 0));
        TReferenceMap references;
        ASSERT_TRUE(container.AddFile(Source("b.bin", second), reference, references, 0, false));
        ASSERT_TRUE(container.Build(PathOf(File("two.bin")), passPhrase, nullptr));
        const TBytes bytes = ReadWholeFile(File("two.bin"));
        // 46 bytes before the data, then 100 + 50 bytes of entries.
        EXPECT_EQ(bytes.size(), 196u);
        EXPECT_EQ(bytes, MakeContainerBytes({first, second}, passPhrase));
        const std::vector<TComposedFileEntry> entries = container.GetEntries();
        ASSERT_EQ(entries.size(), 2u);
        // While a container is being built its offsets count from the end of the index, as they
        // will be stored. Open turns them into file positions, so the reader below reports the
        // same entries at 46 + 0 and 46 + 100.
        EXPECT_EQ(entries[0].offset, 0u);
        EXPECT_EQ(entries[1].offset, 100u);

        TComposedFile reader;
        ASSERT_TRUE(reader.Open(PathOf(File("two.bin")), passPhrase, -1));
        ASSERT_EQ(reader.GetEntryCount(), 2);
        EXPECT_EQ(reader.GetEntries()[0].offset, 46u);
        EXPECT_EQ(reader.GetEntries()[1].offset, 146u);
        // The reader still holds two entries here, so this also checks that a new Open replaces
        // them instead of adding to them.
        ASSERT_TRUE(reader.Open(PathOf(File("empty.bin")), passPhrase, -1));
        EXPECT_EQ(reader.GetEntryCount(), 0);
    }
}

TEST_F(ComposedFileTest, IndexOffsetsCountFromTheIndexEnd)
{
    // Stored sizes 10, 20 and 5: index offsets 0, 10 and 30, the first entry at 14 + 16 * 3.
    const std::vector<TBytes> entries = {MakeNoiseBytes(10, 1), MakeNoiseBytes(20, 2),
                                         MakeNoiseBytes(5, 3)};
    WriteWholeFile(File("three.bin"), MakeContainerBytes(entries, "key"));
    TComposedFile container;
    ASSERT_TRUE(container.Open(PathOf(File("three.bin")), "key", -1));
    const std::vector<TComposedFileEntry> read = container.GetEntries();
    ASSERT_EQ(read.size(), 3u);
    // Open has added the index end to each stored offset: 62 + 0, 62 + 10 and 62 + 30.
    EXPECT_EQ(read[0].offset, 62u);
    EXPECT_EQ(read[1].offset, 72u);
    EXPECT_EQ(read[2].offset, 92u);
    for (int i = 0; i < 3; ++i) {
        TFile file;
        ASSERT_TRUE(container.OpenEntry(file, PathOf("x.bin#v#-01#00000#"), i));
        // 40 is more than the longest entry, 20 bytes, so a read that ran on into the next entry
        // would leave extra bytes in the comparison.
        TBytes bytes(40);
        bytes.resize(file.Read(bytes.data(), 40)); // a window never reads past its entry
        EXPECT_EQ(bytes, entries[static_cast<size_t>(i)]) << i;
        // The opened file goes by the reference it was asked for, not by the name of the container
        // it is read from.
        EXPECT_EQ(file.GetName().GetFullName(), "x.bin#v#-01#00000#");
    }
    TFile file;
    // Valid indexes run from 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(container.OpenEntry(file, PathOf("x"), 3));
    EXPECT_FALSE(container.OpenEntry(file, PathOf("x"), -1));
}

// Every flag combination that means something, built from files and read back.
TEST_F(ComposedFileTest, EveryFlagCombinationRoundTripsWithEveryPassPhrase)
{
    struct TCase
    {
        uint32_t flags;
        size_t size;
    };
    // The order matters: the checks of stored forms at the end of the test pick cases 0, 1, 2 and
    // 4 by index. 3 * kChunkSize + 17 gives four chunks, the last one of 17 bytes, and the PNG
    // case does not use its size.
    const TCase cases[] = {
        {0, 1000},
        {eStorageCompressed, 5000},
        {eStorageScrambled, 1000},
        {eStorageCompressed | eStorageScrambled, 5000},
        {eStorageHeaderScrambled, 1000},
        {eStorageHeaderScrambled, 100}, // shorter than the scrambled header
        {eStorageScrambled | eStorageHeaderScrambled, 1000},
        {eStorageCompressed | eStorageHeaderScrambled, 1000},
        {eStorageChunked, 3 * kChunkSize + 17},
        {eStorageChunked | eStorageScrambled, 5000},
        {eStorageChunked | eStorageCompressed, 0},
        {eStoragePngSizeScrambled, 0}, // the PNG-like fixture
        {0, 0},
    };
    for (const wxString& passPhrase : kPassPhrases) {
        TComposedFile container;
        container.Reset(-1, eContainerSavegame, true);
        TReferenceMap references;
        std::vector<TBytes> originals;
        for (size_t i = 0; i < std::size(cases); ++i) {
            const TCase& c = cases[i];
            const bool png = (c.flags & eStoragePngSizeScrambled) != 0;
            originals.push_back(png ? MakePngLikeBytes() : MakeTextLikeBytes(c.size));
            wxFileName reference;
            // PNG sizes are scrambled with a key made from the source's base name, so the reading
            // loop has to give UnpackEntry this same name. The other entries only need names that
            // differ from each other.
            const std::string name = png ? "hall" : "entry" + std::to_string(i);
            ASSERT_TRUE(container.AddFile(Source(name + ".dat", originals.back()), reference,
                                          references, c.flags, false));
        }
        ASSERT_TRUE(container.Build(PathOf(File("flags.bin")), passPhrase, nullptr));

        TComposedFile reader;
        ASSERT_TRUE(reader.Open(PathOf(File("flags.bin")), passPhrase, -1));
        ASSERT_EQ(reader.GetEntryCount(), static_cast<int>(std::size(cases)));
        for (size_t i = 0; i < std::size(cases); ++i) {
            const TComposedFileEntry entry = reader.GetEntries()[i];
            EXPECT_EQ(entry.flags, cases[i].flags) << i;
            // The index records the size of the original also where the stored bytes are packed,
            // chunked or scrambled.
            EXPECT_EQ(entry.unpackedSize, originals[i].size()) << i;
            TMemoryBuffer contents;
            const wxString baseName = (cases[i].flags & eStoragePngSizeScrambled) != 0
                                          ? wxString("hall")
                                          : wxString("entry") + std::to_string(i);
            ASSERT_TRUE(reader.UnpackEntry(static_cast<int>(i), baseName, contents)) << i;
            EXPECT_EQ(BytesOf(contents), originals[i])
                << "case " << i << " flags " << cases[i].flags;
        }

        // The stored forms that readers elsewhere undo themselves.
        TMemoryFile stored;
        ASSERT_TRUE(reader.LoadEntry(stored, PathOf("x"), 0));
        EXPECT_EQ(BytesOf(stored), originals[0]);
        ASSERT_TRUE(reader.LoadEntry(stored, PathOf("x"), 2));
        // LoadEntry does not undo the scrambling, so the key applied to the original has to give
        // the same bytes.
        EXPECT_EQ(BytesOf(stored), Scrambled(originals[2], passPhrase));
        ASSERT_TRUE(reader.LoadEntry(stored, PathOf("x"), 4));
        // Header scrambling covers the first 300 bytes, and the other 700 of this entry are stored
        // plain. In the 100-byte case above it covers the whole entry.
        EXPECT_EQ(BytesOf(stored), Scrambled(originals[4], passPhrase, 0, 300));
        ASSERT_TRUE(reader.LoadEntry(stored, PathOf("x"), 1));
        // Packed bytes are compared here, so the Deflate helper has to pack with the same settings
        // as the builder.
        EXPECT_EQ(BytesOf(stored), Deflate(originals[1]));
    }
}

TEST_F(ComposedFileTest, PngSizesAreScrambledWithTheKeyOfTheSourceBaseName)
{
    const TBytes png = MakePngLikeBytes();
    TComposedFile container;
    container.Reset(-1, eContainerSavegame, true);
    TReferenceMap references;
    wxFileName reference;
    // Two separate keys are at work: the container's pass phrase scrambles the index, while the
    // key for the picture sizes comes from "hall" alone. The stored picture would be the same
    // under another pass phrase.
    ASSERT_TRUE(container.AddFile(Source("hall.png", png), reference, references,
                                  eStoragePngSizeScrambled, false));
    ASSERT_TRUE(container.Build(PathOf(File("pictures.bin")), "game phrase", nullptr));

    // The key of "hall" is 5ab06702...; only bytes 16 to 23 differ from the source.
    TBytes expected = png;
    const char key[] = "5ab06702";
    for (size_t i = 0; i < 8; ++i) {
        // Eight key characters cover the width and the height exactly. Byte 18, for example, is
        // 0x02 of the width 640 and becomes 0x02 ^ 'b' = 0x60.
        expected[16 + i] ^= static_cast<uint8_t>(key[i]);
    }
    TComposedFile reader;
    ASSERT_TRUE(reader.Open(PathOf(File("pictures.bin")), "game phrase", -1));
    TMemoryFile stored;
    // LoadEntry leaves the sizes scrambled. A caller that wants the plain picture goes through
    // UnpackEntry with the base name, as the round-trip test does.
    ASSERT_TRUE(reader.LoadEntry(stored, reference, 0));
    EXPECT_EQ(BytesOf(stored), expected);
}

TEST_F(ComposedFileTest, PngSizeScramblingIsNotAppliedWhereItWouldCorruptTheEntry)
{
    const TBytes png = MakePngLikeBytes();
    // In each of these forms the stored bytes are no longer the plain picture, so bytes 16 to 23
    // of the entry do not hold its sizes as they stand.
    const uint32_t changedForms[] = {eStorageCompressed, eStorageScrambled, eStorageHeaderScrambled,
                                     eStorageChunked};
    for (uint32_t form : changedForms) {
        // Made anew for each form, so a warning from an earlier round cannot satisfy the check.
        TLogCapture log;
        TComposedFile container;
        container.Reset(-1, eContainerSavegame, true);
        TReferenceMap references;
        wxFileName reference;
        const wxFileName source = Source("hall.png", png);
        ASSERT_TRUE(container.AddFile(source, reference, references,
                                      form | eStoragePngSizeScrambled, false));
        ASSERT_TRUE(container.Build(PathOf(File("pictures.bin")), "phrase", nullptr));
        EXPECT_TRUE(log.Contains(wxLOG_Warning,
                                 "PNG size scrambling applies only to files stored as they are; "
                                 "it was not applied to '" +
                                     FullPath(source) + "'."));
        TComposedFile reader;
        ASSERT_TRUE(reader.Open(PathOf(File("pictures.bin")), "phrase", -1));
        // The PNG flag must be missing from the index as well as not applied. If it stayed, a
        // reader would XOR eight bytes that were never scrambled and damage the picture.
        EXPECT_EQ(reader.GetEntries()[0].flags, form) << form;
        TMemoryBuffer contents;
        ASSERT_TRUE(reader.UnpackEntry(0, "hall", contents));
        EXPECT_EQ(BytesOf(contents), png) << form;
    }

    // A source too short to hold the sizes is stored as it is, without the flag.
    TLogCapture log;
    TComposedFile container;
    container.Reset(-1, eContainerSavegame, true);
    TReferenceMap references;
    wxFileName reference;
    // The sizes end at byte 24, so a file of 20 bytes cannot contain them.
    const wxFileName shortSource = Source("tiny.png", MakeNoiseBytes(20));
    ASSERT_TRUE(
        container.AddFile(shortSource, reference, references, eStoragePngSizeScrambled, false));
    ASSERT_TRUE(container.Build(PathOf(File("tiny.bin")), "", nullptr));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Failed to read png file '" + FullPath(shortSource) +
                                              "'. Cannot encrypt header of png file in "
                                              "container."));
    TComposedFile reader;
    ASSERT_TRUE(reader.Open(PathOf(File("tiny.bin")), "", -1));
    // Adding and building both succeed in spite of the logged error: the file is kept, and only
    // the flag is dropped.
    EXPECT_EQ(reader.GetEntries()[0].flags, 0u);
    // The empty container's 14 bytes, one 16-byte record and the source unchanged.
    EXPECT_EQ(ReadWholeFile(File("tiny.bin")).size(), 14u + 16u + 20u);
}

TEST_F(ComposedFileTest, BufferEntriesKeepOnlyTheFlagsTheBufferWriterApplies)
{
    const TBytes text = MakeTextLikeBytes(2000);
    struct TCase
    {
        uint32_t flags;
        uint32_t stored;
    };
    // Compression and scrambling, 1 and 2, are kept for buffers, so the first case stores 3. The
    // chunked, header and PNG flags are taken off, which leaves 1 of the last case.
    const TCase cases[] = {{eStorageCompressed | eStorageScrambled, 3},
                           {eStorageChunked, 0},
                           {eStorageHeaderScrambled, 0},
                           {eStoragePngSizeScrambled | eStorageCompressed, 1}};
    for (const TCase& c : cases) {
        TLogCapture log;
        TMemoryBuffer buffer;
        buffer.Append(text.data(), static_cast<uint32_t>(text.size()));
        TComposedFile container;
        container.Reset(-1, eContainerSavegame, true);
        wxFileName reference;
        ASSERT_TRUE(container.AddBuffer(buffer, PathOf("orv_savedata.xml"), reference, c.flags));
        ASSERT_TRUE(container.Build(PathOf(File("save.bin")), "phrase", nullptr));
        // A buffer that loses a flag gives exactly one message, and one that keeps all its flags
        // gives none.
        EXPECT_EQ(log.Count(), c.flags == c.stored ? 0u : 1u);
        TComposedFile reader;
        ASSERT_TRUE(reader.Open(PathOf(File("save.bin")), "phrase", -1));
        // The index has to tell what was really done to the bytes. With a dropped flag still
        // recorded, the unpacking below would try to undo a step that never took place.
        EXPECT_EQ(reader.GetEntries()[0].flags, c.stored);
        EXPECT_EQ(reader.GetEntries()[0].unpackedSize, text.size());
        TMemoryBuffer contents;
        ASSERT_TRUE(reader.UnpackEntry(0, "orv_savedata", contents));
        EXPECT_EQ(BytesOf(contents), text) << c.flags;
    }
}

TEST_F(ComposedFileTest, AddFileFormsReferencesAndReusesEntriesOnlyWhenAsked)
{
    const wxFileName hall = Source("hall.png", MakeNoiseBytes(30));
    const wxFileName plain = Source("readme", MakeNoiseBytes(10));
    TComposedFile container;
    container.Reset(-1, eContainerMain, true);
    TReferenceMap references;
    wxFileName first;
    wxFileName second;
    ASSERT_TRUE(container.AddFile(hall, first, references, 0, true));
    // With the last argument true, a path that was added before gives back its earlier reference
    // and makes no new entry.
    ASSERT_TRUE(container.AddFile(hall, second, references, 0, true));
    EXPECT_EQ(container.GetEntryCount(), 1);
    EXPECT_EQ(first, second);
    // A reference is the file name, the letter of the container kind, the container number in
    // three places and the entry index in five. The number -1 fills its three places as -01.
    EXPECT_EQ(first.GetFullName(), "hall.png#v#-01#00000#");
    EXPECT_EQ(first.GetPath(), hall.GetPath());
    // With false the same path is stored a second time under the next index.
    ASSERT_TRUE(container.AddFile(hall, second, references, 0, false));
    EXPECT_EQ(container.GetEntryCount(), 2);
    EXPECT_EQ(second.GetFullName(), "hall.png#v#-01#00001#");
    // The map keeps one reference for each full path, so the later entry has taken the place of
    // the earlier one.
    EXPECT_EQ(references[hall.GetFullPath()], second.GetFullPath());
    ASSERT_TRUE(container.AddFile(plain, first, references, 0, false));
    // The dot is there even though the source has no extension, so the part before the first #
    // still has a name and an extension, here an empty one.
    EXPECT_EQ(first.GetFullName(), "readme.#v#-01#00002#");
    EXPECT_EQ(container.FindEntryByKey(plain.GetFullPath()), 2);
    EXPECT_EQ(container.FindEntryByKey("nothing"), -1);
    // Both sizes are known as soon as the file is added, before any Build.
    EXPECT_EQ(container.GetEntries()[2].storedSize, 10u);
    EXPECT_EQ(container.GetEntries()[2].unpackedSize, 10u);

    // A file that cannot be added leaves the reference alone; only named files are reported.
    TLogCapture log;
    const wxFileName missing = PathOf(File("missing.png"));
    wxFileName untouched = PathOf("kept.png");
    EXPECT_FALSE(container.AddFile(missing, untouched, references, 0, false));
    EXPECT_EQ(untouched.GetFullName(), "kept.png");
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Failed to load file '" + FullPath(missing) +
                                                "'. File was not added."));
    // The scratch directory itself exists but is not a file, so it is refused too.
    EXPECT_FALSE(container.AddFile(PathOf(m_scratch.Path()), untouched, references, 0, false));
    log.Clear();
    EXPECT_FALSE(container.AddFile(wxFileName(), untouched, references, 0, false));
    EXPECT_EQ(log.Count(), 0u);
    // The failed calls have used up no index, so the next file would become entry 3.
    EXPECT_EQ(container.GetEntryCount(), 3);

    // Reset empties the container and sets a new number and kind, so numbering starts again at
    // 00000. The reference map belongs to the caller and keeps what it holds.
    container.Reset(2, eContainerS, true);
    EXPECT_EQ(container.GetEntryCount(), 0);
    ASSERT_TRUE(container.AddFile(hall, first, references, 0, false));
    EXPECT_EQ(first.GetFullName(), "hall.png#s#002#00000#");
    // This only formats its arguments: the container has one entry, and index 12345 is accepted
    // all the same.
    EXPECT_EQ(container.FormatReference("ogg", 12345), "ogg#s#002#12345#");
}

TEST_F(ComposedFileTest, BuildNamesItsOutputAfterTheKind)
{
    struct TCase
    {
        int32_t kind;
        int32_t number;
        const char* name;
    };
    // Each case passes game.sav to Build, and the kind decides the extension. A number of 0 or
    // more is added in three digits, while -1 adds nothing. A savegame container keeps the
    // extension it is given, which is why other tests can build theirs as .bin files.
    const TCase cases[] = {{eContainerMain, -1, "game.orv"},   {eContainerS, 2, "game.vs002"},
                           {eContainerS, -1, "game.vs"},       {eContainerC, 0, "game.vc000"},
                           {eContainerVideo, 7, "game.vv007"}, {eContainerSavegame, -1, "game.sav"},
                           {eContainerI, 11, "game.vi011"},    {eContainerO, -1, "game.vo"}};
    for (const TCase& c : cases) {
        TComposedFile container;
        container.Reset(c.number, c.kind, true);
        ASSERT_TRUE(container.Build(PathOf(File("out/game.sav")), "", nullptr));
        EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(File("out/") + c.name))) << c.name;
    }
    // Open appends a number to the extension the same way.
    TComposedFile reader;
    EXPECT_TRUE(reader.Open(PathOf(File("out/game.vs")), "", 2));
    EXPECT_EQ(reader.GetPath().GetFullName(), "game.vs002");
}

TEST_F(ComposedFileTest, ContainersWithoutIndexHoldOnlyTheStoredBytes)
{
    const TBytes video = MakeNoiseBytes(1000, 8);
    TComposedFile container;
    // The last argument leaves out the index, so the file has no magic, count, records or tags,
    // only the bytes of its entry.
    container.Reset(3, eContainerVideo, false);
    TReferenceMap references;
    wxFileName reference;
    ASSERT_TRUE(container.AddFile(Source("intro.ogv", video), reference, references,
                                  eStorageHeaderScrambled, false));
    ASSERT_TRUE(container.Build(PathOf(File("movies.vv")), "video phrase", nullptr));
    // The number 3 has been added to the .vv extension. Only the first 300 of the 1000 bytes are
    // scrambled, and there is no index in front of them.
    EXPECT_EQ(ReadWholeFile(File("movies.vv003")), Scrambled(video, "video phrase", 0, 300));
}

TEST_F(ComposedFileTest, ListingNamesTheOutputAndEachEntry)
{
    const wxFileName a = Source("a.txt", {1, 2, 3});
    const wxFileName b = Source("b.txt", {4, 5});
    TComposedFile container;
    container.Reset(-1, eContainerSavegame, true);
    TReferenceMap references;
    wxFileName reference;
    ASSERT_TRUE(container.AddFile(a, reference, references, 0, false));
    ASSERT_TRUE(container.AddFile(b, reference, references, eStorageCompressed, false));
    FILE* listing = std::tmpfile();
    ASSERT_NE(listing, nullptr);
    ASSERT_TRUE(container.Build(PathOf(File("listed.bin")), "", listing));

    const std::string rule(80, '-');
    const std::string expected = "Container '" + File("listed.bin") + "'\n" + rule + "\n" +
                                 FullPath(a) + "\n" + FullPath(b) + "\n" + rule + "\n\n";
    // Build writes the listing but leaves the stream open at its end. The test rewinds it to read
    // the text and closes it afterwards.
    std::rewind(listing);
    // The ten spare bytes let a listing that is too long show up as a difference instead of being
    // cut off at the expected length.
    std::string text(expected.size() + 10, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), listing));
    std::fclose(listing);
    EXPECT_EQ(text, expected);

    // A container read from disk has no names: its lines give the place and form of each entry.
    TComposedFile reader;
    ASSERT_TRUE(reader.Open(PathOf(File("listed.bin")), "", -1));
    listing = std::tmpfile();
    reader.WriteListing(listing);
    std::rewind(listing);
    text.assign(400, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), listing));
    std::fclose(listing);
    // The offsets are file positions: 14 + 2 * 16 = 46, then 46 + 3 = 49. Two bytes grow to ten
    // when packed, since a zlib stream adds a header and a checksum to its data.
    EXPECT_EQ(text, "Container '" + File("listed.bin") + "'\n" + rule + "\n" +
                        "Entry 00000: offset 46, stored size 3, unpacked size 3, flags 0\n" +
                        "Entry 00001: offset 49, stored size 10, unpacked size 2, flags 1\n" +
                        rule + "\n\n");
}

TEST_F(ComposedFileTest, AFailedEntryIsStoredEmptyAndTheBuildReportsFailure)
{
    TLogCapture log;
    const TBytes first = MakeNoiseBytes(40, 1);
    const TBytes last = MakeNoiseBytes(60, 3);
    TComposedFile container;
    container.Reset(-1, eContainerSavegame, true);
    TReferenceMap references;
    wxFileName reference;
    ASSERT_TRUE(container.AddFile(Source("first.bin", first), reference, references, 0, false));
    // A chunked source that vanished before the build.
    const wxFileName vanishing = Source("vanishing.bin", MakeNoiseBytes(5000, 2));
    // AddFile records the path and the size, and the contents are read only during Build. That is
    // why the file can still go missing after it was added without trouble.
    ASSERT_TRUE(container.AddFile(vanishing, reference, references, eStorageChunked, false));
    ASSERT_TRUE(container.AddFile(Source("last.bin", last), reference, references, 0, false));
    ::unlink(FullPath(vanishing).c_str());

    // A false result does not mean that there is no output: a caller that must not keep a partial
    // container has to check the result and remove the file itself.
    EXPECT_FALSE(container.Build(PathOf(File("partly.bin")), "phrase", nullptr));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Failed to paste file '" + FullPath(vanishing) +
                                              "' into composed file '" + File("partly.bin") +
                                              "'."));
    // The container is still written, with the failed entry empty.
    EXPECT_EQ(ReadWholeFile(File("partly.bin")),
              MakeContainerBytes(
                  {{0, 40, 40, 0}, {40, 0, 0, eStorageChunked}, {40, 60, 60, 0}},
                  [&] {
                      // Only the first and the last source supply data. The failed entry takes no
                      // bytes, so it and the last entry share offset 40, and it keeps its chunked
                      // flag with both sizes set to 0.
                      TBytes data = first;
                      data.insert(data.end(), last.begin(), last.end());
                      return data;
                  }(),
                  "phrase", 3));
}

TEST_F(ComposedFileTest, ABuildThatCannotCreateItsOutputFailsAndKeepsTheOldFile)
{
    TLogCapture log;
    TComposedFile container;
    container.Reset(-1, eContainerSavegame, true);
    EXPECT_FALSE(container.Build(PathOf(File("no/such/dir/out.bin")), "", nullptr));
    EXPECT_TRUE(log.ContainsPart(wxLOG_Error, "Failed to create the composed file"));

    // An existing container is replaced only by a complete one.
    WriteWholeFile(File("kept.bin"), {1, 2, 3});
    TMemoryBuffer buffer;
    buffer.Append("abc", 3);
    wxFileName reference;
    // The failed Build above has not used up the container: it can take another entry and be built
    // to a different path.
    container.AddBuffer(buffer, PathOf("a.txt"), reference, 0);
    ASSERT_TRUE(container.Build(PathOf(File("kept.bin")), "", nullptr));
    EXPECT_EQ(ReadWholeFile(File("kept.bin")).size(), 14u + 16u + 3u);
    // Only kept.bin may be left. A second file here would be a temporary output that was not
    // renamed or removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_scratch.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ComposedFileTest, ASyncedBuildWritesTheSameBytesStraightToItsPath)
{
    const TBytes first = MakeNoiseBytes(100, 1);
    const TBytes second = MakeNoiseBytes(50, 2);
    TMemoryBuffer firstBuffer;
    TMemoryBuffer secondBuffer;
    firstBuffer.Append(first.data(), 100);
    secondBuffer.Append(second.data(), 50);
    TComposedFile container;
    container.Reset(-1, eContainerSavegame, true);
    wxFileName reference;
    container.AddBuffer(firstBuffer, PathOf("a.bin"), reference, 0);
    container.AddBuffer(secondBuffer, PathOf("b.bin"), reference, 0);
    // A longer file left under the name by an earlier run is written over, in place, and cut
    // to the container's length.
    WriteWholeFile(File(".out.bin.new"), MakeNoiseBytes(4000, 3));
    struct stat before
    {
    };
    // The inode has to be read before the build, as it is what shows later whether the file was
    // replaced.
    ASSERT_EQ(::stat(File(".out.bin.new").c_str(), &before), 0);
    ASSERT_TRUE(container.BuildSynced(PathOf(File(".out.bin.new")), "key"));
    // Comparing the whole file also checks its length: of the 4000 old bytes only 14 + 32 + 150 =
    // 196 may remain.
    EXPECT_EQ(ReadWholeFile(File(".out.bin.new")), MakeContainerBytes({first, second}, "key"));
    struct stat after
    {
    };
    ASSERT_EQ(::stat(File(".out.bin.new").c_str(), &after), 0);
    // A file renamed into place would have another inode, so an equal one shows that the existing
    // file itself was written.
    EXPECT_EQ(after.st_ino, before.st_ino);
    // Nothing was written beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_scratch.Path()),
                            std::filesystem::directory_iterator()),
              1);
    // A symbolic link under the name is not written through.
    WriteWholeFile(File("target.bin"), MakeNoiseBytes(40, 4));
    ASSERT_EQ(::symlink(File("target.bin").c_str(), File(".link.bin.new").c_str()), 0);
    {
        // The inner scope ends this capture before the next one is made below.
        TLogCapture quiet;
        EXPECT_FALSE(container.BuildSynced(PathOf(File(".link.bin.new")), "key"));
    }
    // MakeNoiseBytes gives the same bytes for the same length and seed, so the target's first
    // contents need not be kept in a variable.
    EXPECT_EQ(ReadWholeFile(File("target.bin")), MakeNoiseBytes(40, 4));

    TLogCapture log;
    EXPECT_FALSE(container.BuildSynced(PathOf(File("no/such/dir/out.bin")), "key"));
    EXPECT_TRUE(log.ContainsPart(wxLOG_Error, "Failed to create the composed file"));
}

// A write the disk refuses fails the build, whichever of its write calls it is: the stream's
// flush inside the seek back to the index and the index itself as well as the data. A build
// beside its output then leaves the output as it was and nothing next to it.
TEST_F(ComposedFileTest, AFailedWriteFailsTheBuild)
{
    const wxFileName source = Source("source.bin", MakeNoiseBytes(9000, 1));
    // Larger than a stream's buffer, so that the build writes its data in several calls.
    const TBytes data = MakeNoiseBytes(20000, 2);
    const TBytes previous = MakeNoiseBytes(500, 3);
    // Build is checked for leaving its old output alone. BuildSynced writes straight into its
    // output and can only be checked for reporting the failure.
    const struct
    {
        const char* name;
        bool synced;
    } builds[] = {{"beside the output", false}, {"synced", true}};
    for (const auto& build : builds) {
        const std::string output = File(build.synced ? ".out.bin.new" : "out.bin");
        // Stored as they are, the entries come out of each build unchanged.
        TMemoryBuffer buffer;
        buffer.Append(data.data(), static_cast<uint32_t>(data.size()));
        TComposedFile container;
        container.Reset(-1, eContainerSavegame, true);
        wxFileName reference;
        TReferenceMap references;
        ASSERT_TRUE(container.AddFile(source, reference, references, 0, false));
        ASSERT_TRUE(container.AddBuffer(buffer, PathOf("data.bin"), reference, 0));
        // Captures by reference and builds the same container again on each call. The bytes, and
        // with them the sequence of write calls, stay the same from run to run.
        const auto run = [&] {
            return build.synced ? container.BuildSynced(PathOf(output), "key")
                                : container.Build(PathOf(output), "key", nullptr);
        };

        TWriteFaultInjector injector(m_scratch.Path());
        bool built = false;
        // Run with 0 lets every write through and records where each one went. Numbers from 1
        // upwards choose the call that fails. A false result means that the injector cannot work
        // on this system, so the test is skipped.
        if (!injector.Run(0, [&] { built = run(); })) {
            GTEST_SKIP() << "the kernel does not let a thread's write calls be stopped";
        }
        ASSERT_TRUE(built) << build.name;
        const std::vector<int64_t> positions = injector.GetCallPositions();
        ASSERT_GE(positions.size(), 3u) << build.name;
        // The last write goes to the start of the file: the data is written first, and the head
        // with the index is filled in after it.
        EXPECT_EQ(positions.back(), 0) << build.name;

        // Goes through each write call of the good run in turn, so failures in the data, in the
        // flush before the seek and in the index are all covered.
        for (size_t failing = 1; failing <= positions.size(); ++failing) {
            // Put back before each round, because the good run has left a new container under this
            // name, and a synced build may have changed the file before it failed.
            WriteWholeFile(output, previous);
            TLogCapture log;
            ASSERT_TRUE(injector.Run(static_cast<int>(failing), [&] { built = run(); }));
            EXPECT_FALSE(built) << build.name << ", write call " << failing;
            EXPECT_TRUE(log.ContainsPart(wxLOG_Error, "composed file"))
                << build.name << ", write call " << failing;
            if (!build.synced) {
                EXPECT_EQ(ReadWholeFile(output), previous) << "write call " << failing;
                // The source and the output.
                EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_scratch.Path()),
                                        std::filesystem::directory_iterator()),
                          2)
                    << "write call " << failing;
            }
        }
        // Removed so that the next kind of build starts with only source.bin in the directory. A
        // leftover output would upset a count of 2.
        std::filesystem::remove(output);
    }
}

// One damaged container with the exact message that Open has to log for it. The name only labels a
// failed check.
struct TCorruptCase
{
    const char* name;
    TBytes bytes;
    const char* message; // "%s" stands for the full path
};

std::vector<TCorruptCase> CorruptContainers()
{
    const TBytes data = MakeNoiseBytes(100);
    // The 46 bytes of head and index are followed by exactly 60 + 40 = 100 bytes of data, so one
    // byte more in either entry would reach past the end of the file.
    const TBytes good = MakeContainerBytes({{0, 60, 60, 0}, {60, 40, 40, 0}}, data, "k", 2);
    TBytes wrongMagic = good;
    wrongMagic[3] = '2';
    // The index ends at byte 46, so 40 bytes stop inside the second record.
    TBytes truncatedIndex(good.begin(), good.begin() + 40);
    TBytes missingEnd = good;
    // The end tag takes up bytes 43 to 45. Flipping the lowest bit of byte 44 turns its N into an
    // O once the index is unscrambled, whatever the key is.
    missingEnd[44] ^= 1;
    // The count 0x80000001 is negative when read as a signed number. Two entries reach 60 + 41 =
    // 101 of 100 data bytes, and offset 101 is refused even with a size of 0. In 32 bits
    // 0xFFFFFFF0 + 0x20 wraps to 0x10 and would look valid, so the sum needs a wider type.
    return {
        {"empty", {}, "The file %s is not a composed file."},
        {"short", {'O', 'R', 'V', '3', 0, 0}, "The file %s is not a composed file."},
        {"wrong magic", wrongMagic, "The file %s is not a composed file."},
        {"count 100000", MakeContainerBytes({}, {}, "k", 100000),
         "Failed to initialize the composed file '%s'."},
        {"count with top bit", MakeContainerBytes({}, {}, "k", 0x80000001u),
         "Failed to initialize the composed file '%s'."},
        {"no index",
         {'O', 'R', 'V', '3', 0, 0, 0, 0},
         "Failed to initialize the composed file '%s'. Invalid header."},
        {"truncated index", truncatedIndex,
         "Failed to initialize the composed file '%s'. Invalid header."},
        {"count above records", MakeContainerBytes({{0, 10, 10, 0}}, data, "k", 2),
         "Failed to initialize the composed file '%s'. Invalid header."},
        {"missing END", missingEnd, "Failed to initialize the composed file '%s'. Invalid header."},
        {"entry past the end", MakeContainerBytes({{0, 60, 60, 0}, {60, 41, 41, 0}}, data, "k", 2),
         "Failed to initialize the composed file '%s'. Invalid header."},
        {"offset past the end", MakeContainerBytes({{101, 0, 0, 0}}, data, "k", 1),
         "Failed to initialize the composed file '%s'. Invalid header."},
        {"offset wrapping in 32 bits",
         MakeContainerBytes({{0xFFFFFFF0u, 0x20, 0x20, 0}}, data, "k", 1),
         "Failed to initialize the composed file '%s'. Invalid header."},
        {"huge stored size", MakeContainerBytes({{0, 0xFFFFFFFFu, 0, 0}}, data, "k", 1),
         "Failed to initialize the composed file '%s'. Invalid header."},
    };
}

TEST_F(ComposedFileTest, CorruptContainersAreRefusedWithNoEntriesLeft)
{
    for (const TCorruptCase& c : CorruptContainers()) {
        // A good container is opened first, so that the object holds an entry when the bad one is
        // refused.
        WriteWholeFile(File("good.bin"), MakeContainerBytes({MakeNoiseBytes(5)}, "k"));
        WriteWholeFile(File("bad.bin"), c.bytes);
        TComposedFile container;
        ASSERT_TRUE(container.Open(PathOf(File("good.bin")), "k", -1));
        ASSERT_EQ(container.GetEntryCount(), 1);

        TLogCapture log;
        EXPECT_FALSE(container.Open(PathOf(File("bad.bin")), "k", -1)) << c.name;
        // A refused Open also drops the entries of the container that was open before. The object
        // must not be used as if it still held them.
        EXPECT_EQ(container.GetEntryCount(), 0) << c.name;
        std::string expected = c.message;
        // The two characters of %s are replaced by the full path, which is how the message names
        // the file.
        expected.replace(expected.find("%s"), 2, File("bad.bin"));
        EXPECT_TRUE(log.Contains(wxLOG_Error, expected)) << c.name;
        TFile file;
        EXPECT_FALSE(container.OpenEntry(file, PathOf("x"), 0));
    }

    TLogCapture log;
    TComposedFile container;
    EXPECT_FALSE(container.Open(PathOf(File("missing.bin")), "", -1));
    EXPECT_TRUE(
        log.Contains(wxLOG_Error, "Failed to initialize the composed file '" + File("missing.bin") +
                                      "'. It cannot be opened: No such file or directory."));
}

TEST_F(ComposedFileTest, WrongPassPhrasesAndUnscrambledIndexes)
{
    const std::vector<TBytes> entries = {MakeNoiseBytes(7)};
    WriteWholeFile(File("scrambled.bin"), MakeContainerBytes(entries, "right"));
    WriteWholeFile(File("plain.bin"), MakeContainerBytes(entries, ""));
    TLogCapture log;
    TComposedFile container;
    // Scrambling carries no check of its own. A wrong phrase is noticed because the tags of the
    // index do not come out as HDR and END, so the message is the one for a damaged header.
    EXPECT_FALSE(container.Open(PathOf(File("scrambled.bin")), "wrong", -1));
    EXPECT_FALSE(container.Open(PathOf(File("scrambled.bin")), "", -1));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Failed to initialize the composed file '" +
                                              File("scrambled.bin") + "'. Invalid header."));
    // The same object opens the file after two refusals, so a failed Open leaves nothing behind
    // that stands in the way.
    EXPECT_TRUE(container.Open(PathOf(File("scrambled.bin")), "right", -1));
    EXPECT_TRUE(container.Open(PathOf(File("plain.bin")), "", -1));
    EXPECT_EQ(container.GetEntryCount(), 1);
}

TEST_F(ComposedFileTest, ContainersAbove2GiBAreRefused)
{
    WriteWholeFile(File("large.bin"), MakeContainerBytes(std::vector<TBytes>{}, ""));
    // The container at the start of the file is valid, so it is the length alone that gets it
    // refused. 0x80000000 is one more than a signed 32-bit number can hold.
    ASSERT_EQ(::truncate(File("large.bin").c_str(), int64_t{0x80000000}), 0); // sparse
    TLogCapture log;
    TComposedFile container;
    EXPECT_FALSE(container.Open(PathOf(File("large.bin")), "", -1));
    EXPECT_TRUE(log.ContainsPart(wxLOG_Error, "larger than 2 GiB"));
}

// Entries whose stored bytes do not unpack as their index says.
TEST_F(ComposedFileTest, EntriesThatDoNotUnpackAreRefusedCleanly)
{
    const TBytes text = MakeTextLikeBytes(3000);
    const TBytes packed = Deflate(text);
    const uint32_t packedSize = static_cast<uint32_t>(packed.size());
    // A bomb: 64 MiB of zeros in about 64 KiB, recorded as unpacking to 1000 bytes.
    const TBytes bomb = Deflate(TBytes(64 * 1024 * 1024, 0));
    const uint32_t bombSize = static_cast<uint32_t>(bomb.size());
    TBytes garbage = MakeNoiseBytes(200);
    // A chunk stream whose one chunk unpacks to more than the index says.
    TBytes chunked;
    // One chunk record with honest sizes and then an end record, so the stream takes up 8 +
    // packedSize + 8 bytes.
    AppendBigEndian(chunked, 3000);
    AppendBigEndian(chunked, packedSize);
    chunked.insert(chunked.end(), packed.begin(), packed.end());
    AppendBigEndian(chunked, kChunkEndMarker);
    AppendBigEndian(chunked, 0);
    const uint32_t chunkedSize = static_cast<uint32_t>(chunked.size());

    struct TCase
    {
        const char* name;
        TIndexRecord record;
        // A pointer, so that the larger blocks are not copied into each case. The vectors it
        // points to are locals that live until the test ends.
        const TBytes* data;
        const char* message;
    };
    // The sizes 2999 and 3001 lie on either side of the true 3000. Deflate cannot shrink data much
    // beyond 1000 to 1, so a ratio of 2000 can be refused from the index alone, and 0x40000001 is
    // one byte above 1 GiB. Taking 8 off chunkedSize cuts away the end record: ReadChunk reports
    // that as DataEnded without a message, but an entry has to have its end record.
    const TCase cases[] = {
        {"bad zlib data", {0, 200, 1000, eStorageCompressed}, &garbage, "could not be unpacked"},
        {"unpacks to more",
         {0, packedSize, 2999, eStorageCompressed},
         &packed,
         "could not be unpacked"},
        {"unpacks to less",
         {0, packedSize, 3001, eStorageCompressed},
         &packed,
         "could not be unpacked"},
        {"bomb", {0, bombSize, 1000, eStorageCompressed}, &bomb, "could not be unpacked"},
        {"impossible ratio",
         {0, packedSize, packedSize * 2000, eStorageCompressed},
         &packed,
         "more than its stored bytes can hold"},
        {"above 1 GiB",
         {0, chunkedSize, 0x40000001u, eStorageChunked},
         &chunked,
         "more than its stored bytes can hold"},
        {"impossible chunked ratio",
         {0, chunkedSize, chunkedSize * 2000, eStorageChunked},
         &chunked,
         "more than its stored bytes can hold"},
        {"chunks above the unpacked size",
         {0, chunkedSize, 2000, eStorageChunked},
         &chunked,
         "could not be unpacked"},
        {"chunks below the unpacked size",
         {0, chunkedSize, 4000, eStorageChunked},
         &chunked,
         "could not be unpacked"},
        {"chunk stream without end",
         {0, chunkedSize - 8, 3000, eStorageChunked},
         &chunked,
         "could not be unpacked"},
        {"garbage chunks", {0, 200, 0, eStorageChunked}, &garbage, "could not be unpacked"},
    };
    for (const TCase& c : cases) {
        WriteWholeFile(File("bad.bin"), MakeContainerBytes({c.record}, *c.data, "k", 1));
        TComposedFile container;
        // Open accepts all of these, because the stored bytes lie inside the file. Whether they
        // unpack to the recorded size is found out only by UnpackEntry.
        ASSERT_TRUE(container.Open(PathOf(File("bad.bin")), "k", -1)) << c.name;
        TLogCapture log;
        TMemoryBuffer contents;
        EXPECT_FALSE(container.UnpackEntry(0, "x", contents)) << c.name;
        EXPECT_TRUE(log.ContainsPart(wxLOG_Error, c.message)) << c.name;
    }

    // The same stream with a matching size, and with the 0 that older builders recorded.
    for (uint32_t unpackedSize : {3000u, 0u}) {
        WriteWholeFile(
            File("good.bin"),
            MakeContainerBytes({{0, chunkedSize, unpackedSize, eStorageChunked}}, chunked, "k", 1));
        TComposedFile container;
        ASSERT_TRUE(container.Open(PathOf(File("good.bin")), "k", -1));
        TMemoryBuffer contents;
        ASSERT_TRUE(container.UnpackEntry(0, "x", contents));
        EXPECT_EQ(BytesOf(contents), text);
    }
    TComposedFile container;
    TLogCapture log;
    TMemoryBuffer contents;
    // A container that was never opened has no entries, so even index 0 is refused, with a
    // message.
    EXPECT_FALSE(container.UnpackEntry(0, "x", contents));
    EXPECT_TRUE(log.ContainsPart(wxLOG_Error, "has no entry 0"));
}

TEST_F(ComposedFileTest, LoadEntryGivesStoredBytesWholeOrNothing)
{
    const TBytes first = MakeNoiseBytes(300, 1);
    WriteWholeFile(File("c.bin"), MakeContainerBytes({first, MakeNoiseBytes(20, 2)}, "k"));
    TComposedFile container;
    ASSERT_TRUE(container.Open(PathOf(File("c.bin")), "k", -1));
    TMemoryFile memory;
    // The second entry follows directly after these 300 bytes, so an equal result also shows that
    // loading stopped at the entry's end.
    ASSERT_TRUE(container.LoadEntry(memory, PathOf("a.bin#v#-01#00000#"), 0));
    EXPECT_EQ(BytesOf(memory), first);
    EXPECT_FALSE(container.LoadEntry(memory, PathOf("x"), 2));
    EXPECT_FALSE(container.LoadEntry(memory, PathOf("x"), -1));

    // The file shrank after the index was read: nothing partial is kept.
    ASSERT_EQ(::truncate(File("c.bin").c_str(), 14 + 32 + 100), 0);
    // The index in memory still says 300 bytes, but after 46 bytes of head and index only 100 are
    // left in the file.
    EXPECT_FALSE(container.LoadEntry(memory, PathOf("x"), 0));
    // The memory file held the 300 bytes of the earlier load. A failed load must leave neither
    // those nor the 100 bytes that could still be read.
    EXPECT_EQ(memory.GetLength(), 0);

    // Entries a memory file cannot hold are reported with their reference.
    WriteWholeFile(File("big.bin"), MakeContainerBytes({{0, 16 * 1024 * 1024, 0, 0}}, {}, "", 1));
    // Stretches the file to the 30 bytes of head and index plus the 16 MiB that the record claims.
    // Without this Open would refuse the entry as reaching past the end, and LoadEntry would not
    // be tested.
    ASSERT_EQ(::truncate(File("big.bin").c_str(), 30 + 16 * 1024 * 1024), 0);
    ASSERT_TRUE(container.Open(PathOf(File("big.bin")), "", -1));
    TLogCapture log;
    // The entry is exactly 16 * 1024 * 1024 = 16777216 bytes long, and this length is already
    // refused.
    EXPECT_FALSE(container.LoadEntry(memory, PathOf("music.ogg#v#-01#00000#"), 0));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Memory for memory file music.ogg#v#-01#00000# with "
                                          "length 16777216 could not be reserved"));
}

TEST_F(ComposedFileTest, ExtractEntryCopiesTheStoredBytesToATemporaryFile)
{
    const TBytes video = MakeNoiseBytes(700, 5);
    WriteWholeFile(File("c.bin"), MakeContainerBytes({MakeNoiseBytes(3), video}, "k"));
    TComposedFile container;
    ASSERT_TRUE(container.Open(PathOf(File("c.bin")), "k", -1));
    wxFileName extracted;
    // Entry 1 starts behind the 3 bytes of entry 0, so a copy that ignored the offset would be
    // noticed. The name and extension of the new file come from the arguments, as a container read
    // from disk holds no names.
    ASSERT_TRUE(container.ExtractEntry(1, extracted, "intro", "ogv"));
    EXPECT_EQ(extracted.GetFullName(), "intro.ogv");
    EXPECT_EQ(ReadWholeFile(FullPath(extracted)), video);
    // ExtractEntry leaves the file in place for its caller, who has to delete it when done.
    std::remove(FullPath(extracted).c_str());
    EXPECT_FALSE(container.ExtractEntry(2, extracted, "intro", "ogv"));
}

} // namespace
