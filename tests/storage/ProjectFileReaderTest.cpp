// The reader's driver: storage forms, load modes, progress, broken inputs and entity handling.
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ProjectReaderFixture.h"
#include "data/DataGroup.h"
#include "data/OrvaneObject.h"
#include "data/Table.h"
#include "storage/ProjectFileReader.h"
#include "storage/StorageFlags.h"
#include "support/LogCapture.h"

using namespace test_schema;
using namespace reader_test;

namespace {

// Plain, compressed and chunked, each with and without scrambling. Tests that loop over this list
// require the same result from every form.
constexpr TStorage kAllStorages[] = {TStorage::Plain,      TStorage::Scrambled,
                                     TStorage::Compressed, TStorage::CompressedScrambled,
                                     TStorage::Chunked,    TStorage::ChunkedScrambled};

// Collects from the finished records what the reader should have queued while reading: the
// parent's link, the record's own link and the field of the parent. Records without a parent are
// left out, as are ids for which the project has no table.
std::vector<TLinkIndexEntry> ParentEntriesOf(TOrvane& project)
{
    std::vector<TLinkIndexEntry> entries;
    for (int32_t tableId = 0; tableId < project.GetTableCount(); ++tableId) {
        TTable* table = nullptr;
        if (!project.GetTable(tableId, table)) {
            continue;
        }
        for (const TOrvaneObject* record : table->GetRecords()) {
            if (record->GetParentLink() != kNullObjectLink) {
                entries.push_back(
                    {record->GetParentLink(), record->GetObjectLink(), record->GetParentField()});
            }
        }
    }
    return entries;
}

// The walk over the tables and the reader's queue need not have the same order, so both sides are
// sorted before they are compared. The parameter is a copy, which leaves the project's own list
// untouched.
std::vector<TLinkIndexEntry> Sorted(std::vector<TLinkIndexEntry> entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return TLinkIndexEntry::Compare(a, b) < 0; });
    return entries;
}

// In wxWidgets a smaller level number is more serious, so "at least a warning" means less than or
// equal to wxLOG_Warning, and errors are counted too.
size_t CountAtLeast(const TLogCapture& log, wxLogLevel level)
{
    return static_cast<size_t>(
        std::count_if(log.Messages().begin(), log.Messages().end(),
                      [level](const TLoggedMessage& message) { return message.level <= level; }));
}

// Text for failure output. Each message is cut to 200 bytes, because a message that wrongly quotes
// a huge document would otherwise flood the report.
std::string AllMessages(const TLogCapture& log)
{
    std::string text;
    for (const TLoggedMessage& message : log.Messages()) {
        text += message.text.substr(0, 200) + "\n";
    }
    return text;
}

} // namespace

// Adds nothing to the fixture; it gives the tests of this suite their name.
class ProjectFileReaderTest : public TProjectReaderFixture
{
};

TEST_F(ProjectFileReaderTest, ReadsBackWhatTheWriterWroteInEveryStorageForm)
{
    FillSource();
    // This text is the reference for the whole test. Each form stores it, reads it into another
    // project and writes that project out again, and the result must match byte for byte.
    const std::string text = WriteDocument(Source(), false);
    const std::vector<TLinkIndexEntry> parents = Sorted(ParentEntriesOf(Source()));
    for (TStorage storage : kAllStorages) {
        SCOPED_TRACE(StorageName(storage));
        // A fresh project for each form, so that records left by the previous one can't hide
        // something the reader failed to read.
        m_target = std::make_unique<TReaderProject>();
        TLogCapture log;
        ASSERT_TRUE(
            Read(Target(), Store(text, storage), StorageFlags(storage), eReadSavegame, false));
        EXPECT_EQ(CountAtLeast(log, wxLOG_Warning), 0u);
        EXPECT_EQ(WriteDocument(Target(), false), text);
        // The index built up during the read must equal one computed afterwards from the finished
        // records.
        EXPECT_EQ(LinkIndexAsSet(Target()), RecomputeLinkIndex(Target()));
        // Parent links are queued during the read, and the queue is still there afterwards to be
        // compared with the source's relations.
        EXPECT_EQ(Sorted(Target().GetPendingParentEntries()), parents);
        EXPECT_EQ(Target().buildCount, 0) << "a file of the current version rebuilds nothing";
    }
}

TEST_F(ProjectFileReaderTest, StartupPassStopsAfterLoadingsAndMainPassReadsTheRest)
{
    FillSource();
    // Enough items after the Loadings table that the document runs far past the first slice.
    for (int i = 0; i < 1500; ++i) {
        TOrvaneObject item;
        Source().CreateObject(item, kItems, TOrvaneObject(), -1);
        item.SetString(kItemLabel, "an item that makes the document longer", kWriteSilently);
    }
    const std::string text = WriteDocument(Source(), false);
    // These two sizes give the test its meaning. The Loadings table ends before byte 40000, so
    // with chunks of 30000 it lies in the first two, while the damage at 150000 is several chunks
    // further on.
    ASSERT_LT(text.find("</T351>"), size_t{40000});
    ASSERT_GT(text.size(), size_t{200000});
    // Whatever lies beyond the slices the start-up pass needs is never parsed.
    std::string damaged = text;
    // The replacement is 20 characters long like the text it overwrites, so the document keeps its
    // length.
    damaged.replace(150000, 20, "<<<< not xml >>>> <<");

    for (TStorage storage : kAllStorages) {
        SCOPED_TRACE(StorageName(storage));
        m_target = std::make_unique<TReaderProject>();
        TLogCapture log;
        // This read succeeds on a document that isn't well-formed, which is only possible if it
        // stops before reaching the damage.
        ASSERT_TRUE(Read(Target(), Store(damaged, storage, 30000), StorageFlags(storage),
                         eReadStartup, false));
        EXPECT_EQ(CountAtLeast(log, wxLOG_Warning), 0u);
        EXPECT_EQ(Target().GetObjectCount(kLoadingsTable), 2);
        // The rooms come before the Loadings table in the file, so the start-up pass runs over
        // them and must leave them out rather than merely not reach them.
        EXPECT_EQ(Target().GetObjectCount(kRooms), 0);
        EXPECT_EQ(Target().GetObjectCount(kItems), 0);
        TOrvaneObject game;
        Target().GetGameObject(game);
        EXPECT_EQ(game.GetInt(kGameScore), 42);

        // The main pass keeps the game record as the start-up pass left it.
        game.SetInt(kGameScore, 7, kWriteSilently);
        // The main pass gets the intact text and the same project. The file says 42, so a score of
        // 7 afterwards shows that the game record was not read again; the Loadings must still
        // number two, not four.
        ASSERT_TRUE(
            Read(Target(), Store(text, storage, 30000), StorageFlags(storage), eReadMain, false));
        EXPECT_EQ(game.GetInt(kGameScore), 7);
        EXPECT_EQ(Target().GetObjectCount(kLoadingsTable), 2);
        // The score is put back to the file's value so that the whole document can be compared,
        // which also shows that the two passes together missed and doubled nothing.
        game.SetInt(kGameScore, 42, kWriteSilently);
        EXPECT_EQ(WriteDocument(Target(), false), text);
    }
}

TEST_F(ProjectFileReaderTest, ProgressIsReportedOncePerTableInFileOrder)
{
    FillSource();
    const std::string text = WriteDocument(Source(), false);
    TRecordingSignalSlot signals;
    TRecordingEventHandler events;
    ASSERT_TRUE(Read(Target(), text, 0, eReadSavegame, false, nullptr, &signals, &events));

    // The savegame-only table is not in project files.
    const std::vector<int32_t> fileTables = {kRooms, kLoadingsTable, kItems, kParts};
    // One message for each table, which holds while the document is small enough that no message
    // is repeated between slices.
    ASSERT_EQ(signals.messages.size(), fileTables.size());
    for (size_t i = 0; i < signals.messages.size(); ++i) {
        EXPECT_EQ(signals.messages[i].code, 256);
        // The first parameter counts the tables from 0 in file order and is not a table id; the
        // second is a total that comes from the project.
        EXPECT_EQ(signals.messages[i].param1, static_cast<int32_t>(i));
        EXPECT_EQ(signals.messages[i].param2, Target().TableCountForProgress());
    }
    const auto received = events.Drain();
    // One event more than there are tables: the first has table id -1 and comes before any table,
    // so event i belongs to entry i - 1 of the list.
    ASSERT_EQ(received.size(), fileTables.size() + 1);
    EXPECT_EQ(received[0].tableId, -1);
    for (size_t i = 0; i < received.size(); ++i) {
        // The text still has its %s, since the event passes the table separately as an id.
        EXPECT_EQ(received[i].text, "ProgressLoad%s");
        EXPECT_TRUE(received[i].flag);
        if (i > 0) {
            EXPECT_EQ(received[i].tableId, fileTables[i - 1]);
        }
    }
}

// A table may hold most of a game, so the receiver hears the progress again before each further
// slice of text; a stop answered to any of them ends the read before the next slice. The read
// still counts as done, without a message: the receiver asked for it.
TEST_F(ProjectFileReaderTest, ProgressIsToldAgainBetweenSlicesAndAStopEndsTheReadThere)
{
    FillSource();
    // The items run over several of the reader's 2 MiB slices.
    for (int i = 0; i < 40000; ++i) {
        TOrvaneObject item;
        Source().CreateObject(item, kItems, TOrvaneObject(), -1);
        item.SetString(kItemLabel, "an item that makes the document longer", kWriteSilently);
    }
    const std::string text = WriteDocument(Source(), false);
    // With slices of 2 MiB, over 5 MiB of text needs at least three, so there must be repeats to
    // stop at.
    ASSERT_GT(text.size(), size_t{5} * 1024 * 1024);
    const int32_t items = Source().GetObjectCount(kItems);
    const std::vector<int32_t> fileTables = {kRooms, kLoadingsTable, kItems, kParts};

    for (TStorage storage : kAllStorages) {
        SCOPED_TRACE(StorageName(storage));
        // Chunks of 1 MiB: several of them before the items end.
        const std::string stored = Store(text, storage, size_t{1024} * 1024);
        m_target = std::make_unique<TReaderProject>();
        // The first read never stops and shows where the first repeat comes. The second read gets
        // the same bytes, so that position holds for it too.
        TRecordingSignalSlot all;
        ASSERT_TRUE(
            Read(Target(), stored, StorageFlags(storage), eReadSavegame, false, nullptr, &all));
        EXPECT_EQ(Target().GetObjectCount(kItems), items);
        // Each table's beginning, and between them repeats of the progress of the table read.
        ASSERT_GT(all.messages.size(), fileTables.size());
        // Number of tables begun so far. A message either starts the next table, with param1 equal
        // to this count, or repeats the current one, with one less. The sequence 0, 1, 2, 2, 3 is
        // valid and has its first repeat at the fourth message.
        int32_t begun = 0;
        size_t firstRepeat = 0;
        for (size_t i = 0; i < all.messages.size(); ++i) {
            const TSignalMessage& message = all.messages[i];
            EXPECT_EQ(message.code, 256);
            EXPECT_EQ(message.param2, Target().TableCountForProgress());
            ASSERT_TRUE(message.param1 == begun || message.param1 == begun - 1) << i;
            if (message.param1 == begun) {
                ++begun;
            } else if (firstRepeat == 0) {
                // Counted from 1, which makes it the number of messages up to and including the
                // repeat and leaves 0 free to mean that none was found.
                firstRepeat = i + 1;
            }
        }
        EXPECT_EQ(begun, static_cast<int32_t>(fileTables.size()));
        ASSERT_GT(firstRepeat, size_t{0});

        // A stop at the first repeat leaves the items read so far, and the tables after them
        // unread.
        m_target = std::make_unique<TReaderProject>();
        TRecordingSignalSlot stopping;
        stopping.stopAt = firstRepeat;
        TLogCapture log;
        ASSERT_TRUE(Read(Target(), stored, StorageFlags(storage), eReadSavegame, false, nullptr,
                         &stopping));
        // A stop asked for by the receiver is not an error, so nothing at all may be logged, not
        // even a warning.
        EXPECT_EQ(log.Messages().size(), 0u);
        // No further message follows the one that was answered with a stop.
        EXPECT_EQ(stopping.messages.size(), firstRepeat);
        // Some items but not all of them: the repeat came while the items were being read, and
        // records finished before the stop stay in the project.
        EXPECT_GT(Target().GetObjectCount(kItems), 0);
        EXPECT_LT(Target().GetObjectCount(kItems), items);
        EXPECT_EQ(Target().GetObjectCount(kParts), 0);
    }
}

TEST_F(ProjectFileReaderTest, VersionsVersionResultAndRootAttributes)
{
    // Starts at a value that no file here has, so the 158 below must have been stored by the
    // reader.
    int32_t version = -1;
    const std::string current =
        "<T100 T17=\"158\" T53=\"7\" T54=\"8\"><T601 T19=\"0\" T18=\"999\" T52=\"12\">"
        "<T611 T13=\"3\"/></T601></T100>";
    ASSERT_TRUE(Read(Target(), current, 0, eReadSavegame, false, &version));
    EXPECT_EQ(version, 158);
    // Version 158 is the current one, so no type groups are built; the file of version 110 below
    // makes the project build them for that version.
    EXPECT_EQ(Target().buildCount, 0);
    EXPECT_EQ(Target().GetRootAttribute53(), 7);
    EXPECT_EQ(Target().GetRootAttribute54(), 8);
    TTable* rooms = nullptr;
    ASSERT_TRUE(Target().GetTable(kRooms, rooms));
    EXPECT_EQ(rooms->GetExtraAttribute(), 12);
    // The only room has id 3, so the next free one is 4. The 999 in the file would waste ids, and
    // a number that was too low could hand out one already in use.
    EXPECT_EQ(rooms->GetNextFreeObjectId(), 4) << "T18 is not trusted";

    // An older file is read with the type groups of its version; the rooms of version 110 still
    // have a counter, which lives in the legacy block.
    m_target = std::make_unique<TReaderProject>();
    const std::string older = "<T100 T17=\"110\"><T601 T19=\"0\"><T611 T13=\"0\" T30=\"4\"/>"
                              "</T601></T100>";
    ASSERT_TRUE(Read(Target(), older, 0, eReadSavegame, false, &version));
    EXPECT_EQ(version, 110);
    EXPECT_EQ(Target().lastBuildVersion, 110);
    TOrvaneObject room;
    ASSERT_TRUE(Target().ResolveLink(TObjectLink(0, kRooms), room, true));
    // The current type has no place for the counter, so the value has to be kept in the legacy
    // block and is still found through the ordinary field access.
    EXPECT_TRUE(room.GetDataGroup()->HasLegacyValues());
    EXPECT_EQ(room.GetInt(kRoomCounter), 4);
}

TEST_F(ProjectFileReaderTest, BrokenInputsFailWithTheirMessages)
{
    const std::string prefix = kPrefix;
    const std::string parseError = "Failed to parse xml of project file. File is corrupt.";
    const std::string uncompressError = "Failed to uncompress buffer of project file. File is "
                                        "corrupt.";
    // A well-formed document that the storage cases below cut short, repack or mislabel, so that
    // each of them fails for the damage alone.
    const std::string document = Document(false, "<T601 T19=\"0\"><T611 T13=\"0\"/></T601>");
    const std::string chunked = Store(document, TStorage::Chunked);
    const std::string packed = Deflate(document);
    const std::string compressed = Store(document, TStorage::Compressed);

    struct TCase
    {
        const char* name;
        std::string stored;
        // Given separately from the bytes, so that a case can claim a storage form its data
        // doesn't have.
        uint32_t flags;
        // Chooses which root element is expected: T33 for a savegame, T100 for a project file.
        bool savegame;
        // Each of these must be logged as an error; further messages don't fail the case.
        std::vector<std::string> errors;
    };
    // ChunkHeader takes the unpacked size first and the packed size second. The limit of 2 MiB is
    // 2097152 bytes and is inclusive: a header with exactly that size gets past the check and
    // fails only because three bytes follow instead of 2097152, while one byte more is refused for
    // its size. The unpacked size has the same limit, which 0x200001 exceeds by one.
    const std::vector<TCase> cases = {
        {"project root in a savegame",
         Document(false, ""),
         0,
         true,
         {prefix + "Expected tag T33 but found T100"}},
        {"no version", "<T100/>", 0, false, {prefix + "Missing file version."}},
        {"newer version",
         Document(false, "", "159"),
         0,
         false,
         {prefix + "The file has version 159, but this program reads files up to version 158 "
                   "only."}},
        {"savegame too old",
         Document(true, "", "46"),
         0,
         true,
         {prefix + "The savegame has version 46, but savegames older than version 47 cannot be "
                   "read."}},
        {"unknown table",
         Document(false, "<T700 T19=\"0\"/>"),
         0,
         false,
         {prefix + "Failed to get table T700 (identifier -2)."}},
        {"legacy table name the project lacks",
         Document(true, "<TextsSave T19=\"24\"/>"),
         0,
         true,
         {prefix + "Failed to get table TextsSave (identifier 24)."}},
        {"table id differs",
         Document(false, "<T601 T19=\"5\"/>"),
         0,
         false,
         {prefix + "Table eRooms has invalid identifier. Expected identifier 5 but found 0."}},
        {"record without object id",
         Document(false, "<T601 T19=\"0\"><T611 T12=\"Hall\"/></T601>"),
         0,
         false,
         {prefix + "Record 'Hall' of table eRooms has no valid object identifier.",
          prefix + "Found invalid end tag. Excepted T601 (id: 601) but found T611 (id: 611)."}},
        {"sprite with a path child",
         Document(false, "<T601 T19=\"0\"><T611 T13=\"0\"><T7 T7=\"a.png\"><T7/></T7></T611>"
                         "</T601>"),
         0,
         false,
         {prefix + "Failed to read sprite. Expected tag T8 but found T7."}},
        {"sprite with a foreign child",
         Document(false, "<T601 T19=\"0\"><T611 T13=\"0\"><T7 T7=\"a.png\"><T12/></T7></T611>"
                         "</T601>"),
         0,
         false,
         {prefix + "Failed to read sprite. Expected tag T8 but found T12.",
          prefix + "Found invalid end tag. Excepted T8 (id: 8) or T7 (id: 7) but found T12 (id: "
                   "12)."}},
        {"element without an XML name",
         Document(false, "<T601 T19=\"0\"><T611 T13=\"0\"><T8><item/></T8></T611></T601>"),
         0,
         false,
         {prefix + "Found unknown tag: item."}},
        {"not well-formed", "<T100 T17=\"158\"><T601", 0, false, {parseError}},
        {"document cut short", document.substr(0, document.size() - 7), 0, false, {parseError}},
        {"empty file", "", 0, false, {parseError}},
        {"chunked data without end record",
         chunked.substr(0, chunked.size() - 8),
         eStorageChunked,
         false,
         {"The chunked data of the project file ends without its end record. File is corrupt."}},
        {"chunk header cut short",
         std::string("\0\0\0", 3),
         eStorageChunked,
         false,
         {"Invalid chunk, file is corrupt."}},
        {"packed chunk over 2 MiB",
         ChunkHeader(10, 2097153) + "abc",
         eStorageChunked,
         false,
         {"Invalid chunk size, compressed chunk size is 2097153, maximum chunk size is 2097152. "
          "File is corrupt."}},
        {"packed chunk of exactly 2 MiB passes the size check",
         ChunkHeader(10, 2097152) + "abc",
         eStorageChunked,
         false,
         {"Invalid chunk size, expected chunk size is 2097152, read chunk size is 3. File is "
          "corrupt."}},
        {"unpacked chunk over 2 MiB",
         ChunkHeader(0x200001, packed.size()) + packed,
         eStorageChunked,
         false,
         {uncompressError}},
        {"chunk unpacks to less than its header says",
         ChunkHeader(document.size() + 5, packed.size()) + packed + kChunkEndRecord,
         eStorageChunked,
         false,
         {uncompressError}},
        {"compressed stream cut short",
         compressed.substr(0, compressed.size() / 2),
         eStorageCompressed,
         false,
         {uncompressError}},
        {"compressed flag on plain text", document, eStorageCompressed, false, {uncompressError}},
        {"only the header scrambled",
         document,
         eStorageHeaderScrambled,
         false,
         {prefix + "Project data whose first 300 bytes alone are scrambled cannot be read."}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        // A new project for each case, because a failed read may have left part of its records
        // behind.
        m_target = std::make_unique<TReaderProject>();
        TLogCapture log;
        EXPECT_FALSE(Read(Target(), test.stored, test.flags, eReadSavegame, test.savegame));
        for (const std::string& error : test.errors) {
            EXPECT_TRUE(log.Contains(wxLOG_Error, error)) << error;
        }
    }
}

TEST_F(ProjectFileReaderTest, UnknownTableTagIsReportedAsInvalidDescriptionFirst)
{
    TLogCapture log;
    EXPECT_FALSE(ReadText(Target(), Document(false, "<T700 T19=\"0\"/>"), eReadSavegame, false));
    // One unknown tag gives at least two messages: the lookup of the table warns first, then the
    // reader reports its own error. The order matters here because it is the order in which a user
    // sees them.
    ASSERT_GE(log.Count(), 2u);
    EXPECT_EQ(log.Messages()[0].level, wxLOG_Warning);
    EXPECT_EQ(log.Messages()[0].text, "Invalid table description: 700");
}

TEST_F(ProjectFileReaderTest, ExternalEntitiesAreNeverLoaded)
{
    // A text found nowhere else in the test, so its appearance in a message proves that the file
    // was opened and read.
    const std::string secret = "TOP-SECRET-CONTENT";
    // The file really exists and is readable, so a refusal can't be mistaken for a missing file.
    const std::string secretPath = m_scratch.File("secret.txt");
    WriteWholeFile(secretPath, TBytes(secret.begin(), secret.end()));
    // A general entity takes effect where the document refers to it, in an attribute or in
    // content. The parameter entity below takes effect inside the document type itself, before any
    // element is read, so it needs its own case.
    const std::string general =
        "<!DOCTYPE T33 [<!ENTITY x SYSTEM \"file://" + secretPath + "\">]>\n";
    const std::string parameter =
        "<!DOCTYPE T33 [<!ENTITY % p SYSTEM \"file://" + secretPath + "\"> %p;]>\n";
    const std::string room = "<T601 T19=\"0\"><T611 T13=\"0\" T4=\"&x;\"/></T601>";
    const std::string content = "<T601 T19=\"0\"><T611 T13=\"0\">&x;</T611></T601>";
    const std::vector<std::string> documents = {
        general + "<T33 T17=\"158\">" + room + "</T33>",
        general + "<T33 T17=\"158\">" + content + "</T33>",
        parameter + "<T33 T17=\"158\">" + content + "</T33>",
        "<!DOCTYPE T33 SYSTEM \"file://" + secretPath + "\">\n<T33 T17=\"158\">" + content +
            "</T33>",
    };
    for (const std::string& text : documents) {
        SCOPED_TRACE(text.substr(0, 60));
        m_target = std::make_unique<TReaderProject>();
        TOrvaneObject hall;
        Target().CreateObject(hall, kRooms, TOrvaneObject(), -1);
        // A title that must survive the read. A substituted entity or a half-applied record would
        // replace it.
        hall.SetString(kRoomTitle, "before", kWriteSilently);
        TLogCapture log;
        const bool read = ReadText(Target(), text, eReadSavegame, true);
        EXPECT_EQ(hall.GetString(kRoomTitle), "before");
        // The log is searched as well, since a parser message may quote the text around an error.
        for (const TLoggedMessage& message : log.Messages()) {
            EXPECT_EQ(message.text.find(secret), std::string::npos) << message.text;
        }
        // An external DTD is simply not loaded; an entity that would be read fails the load.
        if (text.find("ENTITY") != std::string::npos) {
            EXPECT_FALSE(read);
        }
    }
}

TEST_F(ProjectFileReaderTest, InternalEntitiesAndCharacterReferencesAreSubstituted)
{
    const std::string text = "<!DOCTYPE T100 [<!ENTITY who \"Ada\">]>\n"
                             "<T100 T17=\"158\"><T601 T19=\"0\">"
                             "<T611 T13=\"0\" T4=\"&who; &amp; &#x42;&lt;\"/></T601></T100>";
    // Entities declared inside the document are allowed, unlike external ones. The value comes out
    // piece by piece: &who; gives Ada, &amp; gives &, &#x42; gives B and &lt; gives <.
    ASSERT_TRUE(ReadText(Target(), text, eReadSavegame, false));
    TOrvaneObject room;
    ASSERT_TRUE(Target().ResolveLink(TObjectLink(0, kRooms), room, true));
    EXPECT_EQ(room.GetString(kRoomTitle), "Ada & B<");
}

TEST_F(ProjectFileReaderTest, DocumentsInOtherEncodingsReadAgainAndAfterTheShutdownCleanUp)
{
    // The encoding handler of a Latin-1 document is in use until its parser is freed; freeing the
    // handlers during a read would break this or a later read.
    const std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                             "<T100 T17=\"158\"><T601 T19=\"0\">"
                             "<T611 T13=\"0\" T4=\"Gr\xFC\xDF"
                             "e\"/></T601></T100>";
    // The first read sets up the encoding handler, the second uses the library again as it stands,
    // and the third starts after everything global has been released.
    for (int read = 0; read < 3; ++read) {
        SCOPED_TRACE(read);
        if (read == 2) {
            // Called between two reads, when no parser is alive that could still be using a
            // handler.
            ReleaseProjectReaderGlobals();
        }
        m_target = std::make_unique<TReaderProject>();
        ASSERT_TRUE(ReadText(Target(), text, eReadSavegame, false));
        TOrvaneObject room;
        ASSERT_TRUE(Target().ResolveLink(TObjectLink(0, kRooms), room, true));
        // FC and DF in Latin-1 are C3 BC and C3 9F in UTF-8. The final e stands in its own literal
        // because it is a hex digit and would otherwise be taken as part of the escape before it.
        EXPECT_EQ(room.GetString(kRoomTitle), wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F"
                                                                 "e"));
    }
    // External entities stay refused after the library was prepared again.
    const std::string external = "<!DOCTYPE T100 [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>\n"
                                 "<T100 T17=\"158\"><T601 T19=\"0\">"
                                 "<T611 T13=\"0\">&x;</T611></T601></T100>";
    m_target = std::make_unique<TReaderProject>();
    TLogCapture log;
    // Releasing the globals also drops whatever setting refuses external entities, so the next
    // read has to install it again.
    EXPECT_FALSE(ReadText(Target(), external, eReadSavegame, false));
    EXPECT_TRUE(log.ContainsPart(wxLOG_Error, "external entities are never loaded"));
}

TEST_F(ProjectFileReaderTest, EntityExpansionBombFailsQuickly)
{
    std::string declarations = "<!ENTITY a0 \"lollollollollollollollollollol\">";
    // Each level refers ten times to the one below, so a10 stands for 10^10 copies of a0, from a
    // declaration of well under a kilobyte per level.
    for (int level = 1; level <= 10; ++level) {
        declarations += "<!ENTITY a" + std::to_string(level) + " \"";
        for (int copy = 0; copy < 10; ++copy) {
            declarations += "&a" + std::to_string(level - 1) + ";";
        }
        declarations += "\">";
    }
    const std::string head = "<!DOCTYPE T33 [" + declarations + "]>\n<T33 T17=\"158\">";
    // The reference is tried in an attribute and in content, since the parser expands the two at
    // different points.
    for (const std::string& body :
         {std::string("<T601 T19=\"0\"><T611 T13=\"0\" T4=\"&a10;\"/></T601>"),
          std::string("<T601 T19=\"0\"><T611 T13=\"0\">&a10;</T611></T601>")}) {
        m_target = std::make_unique<TReaderProject>();
        TLogCapture log;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ReadText(Target(), head + body + "</T33>", eReadSavegame, true));
        // Full expansion would take far longer than this, so the time limit separates an early
        // refusal from one that comes after the work is done.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_TRUE(log.Contains(wxLOG_Error, "Failed to parse xml of project file. File is "
                                              "corrupt."));
    }
}

TEST_F(ProjectFileReaderTest, TextsBeyondLibxml2sDefaultLimitsReadBack)
{
    // libxml2 refuses an attribute value over 10,000,000 bytes, and the wait for the end of a tag
    // that long, unless the read lifts its limits; a savegame keeps a script's strings that way.
    std::string title;
    // The repeated piece has markup characters, a three-byte character, a tab and a line break. A
    // parser turns a raw tab or line break in an attribute into a space, so they only come back if
    // the writer escapes them.
    while (title.size() < 11000000) {
        title += "Gull <&\"> \xE2\x82\xAC \t\n";
    }
    TOrvaneObject hall;
    Source().CreateObject(hall, kRooms, TOrvaneObject(), -1);
    hall.SetString(kRoomTitle, wxString::FromUTF8(title), kWriteSilently);
    const std::string text = WriteDocument(Source(), true);
    // Escaping makes the text longer than the title, so the stored value is over the parser's
    // limit as well.
    ASSERT_GT(text.size(), title.size());
    // The savegame's form, and the two a project's reader feeds in other ways.
    for (TStorage storage : {TStorage::Scrambled, TStorage::Compressed, TStorage::Chunked}) {
        SCOPED_TRACE(StorageName(storage));
        m_target = std::make_unique<TReaderProject>();
        TOrvaneObject before;
        // The savegame is read into a project that already has a room, made with the same call as
        // the one in the source.
        Target().CreateObject(before, kRooms, TOrvaneObject(), -1);
        TLogCapture log;
        ASSERT_TRUE(Read(Target(), Store(text, storage, 1u << 20), StorageFlags(storage),
                         eReadSavegame, true));
        EXPECT_EQ(CountAtLeast(log, wxLOG_Warning), 0u);
        TOrvaneObject read;
        ASSERT_TRUE(Target().ResolveLink(hall.GetObjectLink(), read, true));
        // Compared as a plain condition, because a failing EXPECT_EQ would print both texts of 11
        // million bytes.
        EXPECT_TRUE(read.GetString(kRoomTitle).utf8_string() == title);
    }
}

// Only a document type declaration can declare entities, so a document with one is read under
// all of libxml2's limits; every document is bounded in depth and in what the log quotes of it.
TEST_F(ProjectFileReaderTest, HostileDocumentsFailQuicklyWithTheirReason)
{
    // One byte over the 10,000,000 that libxml2 allows by default.
    const std::string longValue(10000001, 'x');
    // Opening tags only. The read has to give up at the depth limit of 256, long before it reaches
    // the last of them.
    std::string deep;
    for (int level = 0; level < 200000; ++level) {
        deep += "<T611>";
    }
    // This document has no document type, so the name limit is lifted and the tag gets as far as
    // the table lookup. That fails, and the message quotes only the first 100 characters followed
    // by dots.
    const std::string longName(60000, 'N');
    struct TCase
    {
        const char* name;
        std::string text;
        // Matched as a part of the message, since the parser's own wording may follow it.
        std::string reason;
    };
    const std::vector<TCase> cases = {
        {"a long value after a document type",
         "<!DOCTYPE T33>\n<T33 T17=\"158\"><T601 T19=\"0\"><T611 T13=\"0\" T4=\"" + longValue +
             "\"/></T601></T33>",
         "The XML parser stopped at line 2: "},
        {"elements nested 200,000 deep", Document(true, "<T601 T19=\"0\"><T611 T13=\"0\">" + deep),
         "Error reading project file. The elements nest deeper than 256 levels, which no project "
         "file or savegame does."},
        {"a tag's name beyond libxml2's default limit", Document(true, "<" + longName + "/>"),
         "Error reading project file. Failed to get table " + std::string(100, 'N') +
             "... (identifier -2)."},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        m_target = std::make_unique<TReaderProject>();
        TLogCapture log;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ReadText(Target(), test.text, eReadSavegame, true));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_TRUE(log.ContainsPart(wxLOG_Error, test.reason)) << AllMessages(log);
        // One failure, said once or twice, not once per element.
        EXPECT_LE(log.Count(), 3u) << AllMessages(log);
        for (const TLoggedMessage& message : log.Messages()) {
            // The inputs run to megabytes, so this bound shows that no message carries a long
            // value or name in full.
            EXPECT_LT(message.text.size(), 400u);
        }
    }
}

TEST_F(ProjectFileReaderTest, CompressedTextFillingWholeSlicesIsReadToItsEnd)
{
    // When a slice of inflated text ends exactly where the text ends, zlib reports the end of the
    // stream only on a further call; the read must make it and not take the data for cut short.
    for (size_t size : {size_t{2097152}, size_t{51200}}) {
        SCOPED_TRACE(size);
        std::string text = Document(false, "<T601 T19=\"0\"><T611 T13=\"0\"/></T601>");
        // The comment marks take 7 characters, so the filler is the wanted size less the document
        // and those 7. It stands before the root element, where it changes the length of the text
        // but not what is read.
        text.insert(text.find("<T100"), "<!--" + std::string(size - text.size() - 7, 'x') + "-->");
        ASSERT_EQ(text.size(), size);
        m_target = std::make_unique<TReaderProject>();
        // The smaller size goes with the start-up read and the larger with the full read, so that
        // both kinds of slice end exactly at the end of the text.
        EXPECT_TRUE(Read(Target(), Store(text, TStorage::Compressed), eStorageCompressed,
                         size == 51200 ? eReadStartup : eReadSavegame, false));
    }
}
