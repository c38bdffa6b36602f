/*
 * Builds a filled project, turns it into document text, stores that text in one of six forms and
 * feeds the bytes through a file to the project reader. A test usually calls FillSource, then
 * WriteDocument on the source project or Document for hand-made records, then Store, then Read
 * into the target. Store and StorageFlags take the same storage form, so the bytes and the flags
 * given to the reader agree when both get the same value. The field index lives outside the
 * fixture, which empties it around the life of its two projects.
 */
#include "ProjectReaderFixture.h"

#include <algorithm>
#include <zlib.h>

#include "data/DataGroup.h"
#include "data/FieldIndex.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/Table.h"
#include "data/ValueSlot.h"
#include "storage/GpfFile.h"
#include "storage/MemoryBuffer.h"
#include "storage/PassPhraseKey.h"
#include "storage/ProjectFileReader.h"
#include "storage/StorageFlags.h"
#include "storage/XMLStringWriter.h"

using namespace test_schema;
using namespace reader_test;

namespace reader_test {

const char* StorageName(TStorage storage)
{
    switch (storage) {
    case TStorage::Plain:
        return "plain";
    case TStorage::Scrambled:
        return "scrambled";
    case TStorage::Compressed:
        return "compressed";
    case TStorage::CompressedScrambled:
        return "compressed and scrambled";
    case TStorage::Chunked:
        return "chunked";
    case TStorage::ChunkedScrambled:
        return "chunked and scrambled";
    }
    // Reached only by a value outside the enumerators. With no default label, compilers can warn
    // when a new form lacks a case.
    return "?";
}

// The combined forms are the bitwise OR of a packing flag and the scrambling flag. A new form
// needs a matching case here and in Store, or the reader is told to undo something that was not
// done.
uint32_t StorageFlags(TStorage storage)
{
    switch (storage) {
    case TStorage::Plain:
        return 0;
    case TStorage::Scrambled:
        return eStorageScrambled;
    case TStorage::Compressed:
        return eStorageCompressed;
    case TStorage::CompressedScrambled:
        return eStorageCompressed | eStorageScrambled;
    case TStorage::Chunked:
        return eStorageChunked;
    case TStorage::ChunkedScrambled:
        return eStorageChunked | eStorageScrambled;
    }
    return 0;
}

namespace {

// XORs in place with a 16-byte key that repeats, so byte 17 uses key[1] again and a second call
// restores the input. The length stays the same. Each call starts at key[0], which is why every
// chunk in Store is scrambled from the start of the key.
void Scramble(std::string& bytes)
{
    const std::string key = DeriveEncryptionKey(kPassPhrase);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % 16]);
    }
}

} // namespace

std::string Deflate(const std::string& bytes)
{
    // compressBound gives the worst-case size, so compress has room even for data that grows. It
    // takes the capacity in length and leaves the real size there, and the resize below cuts off
    // the unused zero bytes.
    std::string packed(compressBound(bytes.size()), '\0');
    uLongf length = packed.size();
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &length,
                       reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()),
              Z_OK);
    packed.resize(length);
    return packed;
}

// Gives eight bytes, the unpacked size first, each number with its highest byte first whatever the
// host's byte order. An unpacked size of 4000 (0x0FA0) becomes 00 00 0F A0.
std::string ChunkHeader(uint32_t unpackedSize, uint32_t packedSize)
{
    std::string header;
    for (uint32_t value : {unpackedSize, packedSize}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    }
    return header;
}

std::string Store(const std::string& text, TStorage storage, size_t chunkSize)
{
    std::string stored;
    switch (storage) {
    case TStorage::Plain:
        return text;
    case TStorage::Scrambled:
        stored = text;
        Scramble(stored);
        return stored;
    case TStorage::Compressed:
    case TStorage::CompressedScrambled:
        stored = Deflate(text);
        // Scrambling comes after compression, so a reader has to unscramble before it inflates.
        if (storage == TStorage::CompressedScrambled) {
            Scramble(stored);
        }
        return stored;
    case TStorage::Chunked:
    case TStorage::ChunkedScrambled:
        // Each piece is its own zlib stream: 9000 bytes with a chunkSize of 4000 give pieces of
        // 4000, 4000 and 1000. chunkSize must be above 0, or offset never advances. Empty text
        // skips the loop and leaves just the end record.
        for (size_t offset = 0; offset < text.size(); offset += chunkSize) {
            const std::string piece = text.substr(offset, chunkSize);
            std::string packed = Deflate(piece);
            if (storage == TStorage::ChunkedScrambled) {
                Scramble(packed);
            }
            // The header stays unscrambled even in the scrambled form. The packed size can be
            // taken after scrambling because that keeps the length.
            stored += ChunkHeader(static_cast<uint32_t>(piece.size()),
                                  static_cast<uint32_t>(packed.size()));
            stored += packed;
        }
        return stored + kChunkEndRecord;
    }
    return stored;
}

} // namespace reader_test

// TReaderProject lists this struct as its first base, so the group is built before TTestProject
// and destroyed after it. The table added with its address therefore never outlives it.
TLoadingsTypeGroup::TLoadingsTypeGroup() : loadings(kLoadingElement, 45, 2, -1, -1, -1, -1) {}

// Calls BuildLoadings directly, not BuildTypeGroups, so buildCount stays 0 and lastBuildVersion
// stays -1 until a build is asked for after construction.
TReaderProject::TReaderProject()
{
    ReserveTables(kLoadingsTable + 1);
    AddTable(kLoadingsTag, kLoadingsTable, "eLoadings", "Loading", "Loadings", &loadings, -1);
    BuildLoadings(kCurrentVersion);
    // Must stay a reference, since the rotation has to change the project's own order and not a
    // copy.
    std::vector<TTable*>& order = GetTablesInSaveOrder();
    // Moves the last entry to second place and shifts the rest back by one: A B C L becomes A L B
    // C. It relies on the Loadings table being last at this point and on at least one table before
    // it.
    std::rotate(order.begin() + 1, order.end() - 1, order.end());
}

// Counts the call and notes its version before building, then rebuilds the base project's groups
// and the Loadings group for the same file version. Leaving out BuildLoadings would keep that
// group at its earlier version.
void TReaderProject::BuildTypeGroups(int32_t fileVersion)
{
    ++buildCount;
    lastBuildVersion = fileVersion;
    TTestProject::BuildTypeGroups(fileVersion);
    BuildLoadings(fileVersion);
}

void TReaderProject::BuildLoadings(int32_t fileVersion)
{
    loadings.BeginBuild(fileVersion, kCurrentVersion);
    loadings.AddField(TFieldDefinition::InitFull(kLoadingDelay, eValueInt, 2, -1, -1, -1, -1));
}

TRecordingEventHandler::TRecordingEventHandler()
{
    // The handler binds to itself, so the captured this is valid whenever the lambda runs. The
    // values are copied out because a queued event is deleted once it has been handled.
    Bind(kEvtLoadSaveProgress, [this](LoadSaveProgressEvent& event) {
        m_events.push_back(TEventCopy{event.GetText(), event.GetTableId(), event.GetFlag()});
    });
}

// Runs the queue by hand, so no event loop is needed. The pending list is null until something has
// been queued, hence the null test.
std::vector<TRecordingEventHandler::TEventCopy> TRecordingEventHandler::Drain()
{
    // Each call handles one queued event.
    while (m_pendingEvents != nullptr && !m_pendingEvents->IsEmpty()) {
        ProcessPendingEvents();
    }
    std::vector<TEventCopy> events;
    // Leaves m_events empty, so a later Drain returns only what arrived since this one.
    events.swap(m_events);
    return events;
}

// The index is emptied before either project exists, so nothing left by an earlier test mixes with
// their fields. The members m_names and m_scratch are already constructed when this body runs.
TProjectReaderFixture::TProjectReaderFixture()
{
    ClearFieldIndex();
    m_source = std::make_unique<TReaderProject>();
    m_target = std::make_unique<TReaderProject>();
}

TProjectReaderFixture::~TProjectReaderFixture()
{
    // Members would otherwise be destroyed after this body, and so after the index is cleared. The
    // explicit resets make both projects go first.
    m_target.reset();
    m_source.reset();
    ClearFieldIndex();
}

// Fills only the source project; the target stays as constructed. Objects are created before
// anything names them as parent or link target, so the rooms come first, then items, parts and
// finally most of the links.
void TProjectReaderFixture::FillSource()
{
    TReaderProject& project = Source();
    project.SetRootAttributes(7, 8);
    TOrvaneObject game;
    project.GetGameObject(game);
    game.SetInt(kGameScore, 42, kWriteSilently);
    // The reader gives the game record an empty name, whatever the file says.
    game.SetName("");

    TOrvaneObject hall;
    project.CreateObject(hall, kRooms, TOrvaneObject(), -1);
    // Holds a two-byte UTF-8 letter and characters that XML must escape, so the name survives only
    // if encoding and escaping both work.
    hall.SetName(wxString::FromUTF8("Hall \xC3\xBC & <more>"));
    TOrvaneObject cellar;
    project.CreateObject(cellar, kRooms, TOrvaneObject(), -1);
    cellar.SetName("Cellar");

    hall.SetFloat(kRoomScale, 1.5f, kWriteSilently);
    hall.SetBool(kRoomVisible, true, kWriteSilently);
    hall.SetString(kRoomTitle, "Tom & Jerry <\"quoted\"> 'x'\tend\n", kWriteSilently);
    hall.SetPoint(kRoomOrigin, TPoint{3, -4}, kWriteSilently);
    hall.SetRect(kRoomArea, TRect{20, 10, 10, 10}, kWriteSilently);
    TSprite picture(wxFileName("pics/hall.png"));
    picture.SetText("caption");
    picture.SetPause(120);
    picture.SetTransparency(eTransparencyColorKey, 0xFF00FF);
    picture.SetPosition(TPoint{5, 6}, 0);
    hall.SetSprite(kRoomPicture, picture, kWriteSilently);
    hall.SetIntList(kRoomCodes, TIntList{1, -2, 300000}, kWriteSilently);
    StringListValue(hall.GetValue(kRoomWords, eValueStringList)) = TStringList{"alpha", "b&c", ""};
    PathListValue(hall.GetValue(kRoomFiles, eValuePathList)) =
        TPathList{wxFileName("models/a.x"), wxFileName("textures/b c.png")};
    hall.SetFloatList(kRoomWeights, TFloatList{0.5f, -1.25f}, kWriteSilently);
    // The second rectangle has width 0, written with its right edge before its left one.
    hall.SetRectList(kRoomAreas, TRectList{{0, 0, 5, 5}, {7, 8, 0, 3}}, kWriteSilently);
    hall.SetPointList(kRoomPoints, TPointList{{1, 2}, kPolygonSeparator, {3, 4}}, kWriteSilently);
    TSprite first(wxFileName("frames/1.png"));
    first.SetPosition(TPoint{1, 1}, 0);
    TSprite second(wxFileName("frames/2.png"));
    second.SetTransparency(eTransparencyAlpha, 0);
    second.SetPause(40);
    hall.SetSpriteList(kRoomFrames, TSpriteList{first, second}, kWriteSilently);
    hall.SetPath(kRoomFile, wxFileName("sounds/door.ogg"), kWriteSilently);
    cellar.SetInt(kRoomLevel, -3, kWriteSilently);

    TOrvaneObject sword;
    project.CreateObject(sword, kItems, hall, kRoomItems);
    sword.SetName("Sword");
    TOrvaneObject shield;
    project.CreateObject(shield, kItems, hall, kRoomItems);
    shield.SetName("Shield");
    sword.SetString(kItemLabel, "sharp", kWriteSilently);
    sword.SetLink(kItemHome, hall, false);
    // The two links on this field lead to different tables, an item and a room.
    sword.SetLink(kItemFriends, shield, false);
    sword.SetLink(kItemFriends, cellar, false);
    for (const char* name : {"Blade", "Hilt"}) {
        TOrvaneObject part;
        project.CreateObject(part, kParts, sword, kItemParts);
        part.SetName(name);
        part.SetInt(kPartSize, 5, kWriteSilently);
        part.SetLinkAny(kPartTarget, false);
    }
    TOrvaneObject core;
    // Core sits in the same table and under the same sword as Blade and Hilt, but in another
    // parent field, so the field is what tells them apart.
    project.CreateObject(core, kParts, sword, kItemCore);
    core.SetName("Core");
    core.SetLink(kPartTarget, shield, false);

    hall.SetLink(kRoomFavourite, sword, false);
    hall.SetLink(kRoomVisits, cellar, false);
    hall.SetLink(kRoomVisits, sword, false);
    // The game record is written before all tables, so these links name objects whose records come
    // later in the document.
    game.SetLink(kGameHero, sword, false);
    game.SetLink(kGameFavourites, hall, false);
    game.SetLink(kGameFavourites, cellar, false);

    for (int32_t delay : {250, 500}) {
        TOrvaneObject loading;
        project.CreateObject(loading, kLoadingsTable, TOrvaneObject(), -1);
        loading.SetName(wxString::Format("Loading %d", delay));
        loading.SetInt(kLoadingDelay, delay, kWriteSilently);
    }
}

// Drives the writer in a fixed order: versions, root start, root attributes, closing of the start
// tag, game record, tables, root end. Attributes 53 and 54 go into project documents only.
std::string TProjectReaderFixture::WriteDocument(TOrvane& project, bool savegame)
{
    TXMLStringWriter writer;
    writer.SetSavegame(savegame);
    writer.SetVersions(kCurrentVersion, kCurrentVersion);
    writer.StartElement(savegame ? kSavegameRoot : kProjectRoot);
    if (!savegame) {
        writer.WriteAttribute(53, TXMLAttributeValue::FromInt(project.GetRootAttribute53()));
        writer.WriteAttribute(54, TXMLAttributeValue::FromInt(project.GetRootAttribute54()));
    }
    writer.WriteAttribute(17, TXMLAttributeValue::FromInt(kCurrentVersion));
    writer.CloseStartTag(true);
    TOrvaneObject game;
    project.GetGameObject(game);
    project.GetGameTypeGroup()->CollectFields(savegame, false, true);
    game.GetDataGroup()->Write(writer);
    for (TTable* table : project.GetTablesInSaveOrder()) {
        // Selects the fields for the file kind just before the table is written, as was done for
        // the game record above.
        table->GetTypeGroup()->CollectFields(savegame, false, true);
        table->Write(writer);
    }
    writer.EndElement(savegame ? kSavegameRoot : kProjectRoot);
    // Finish comes before the buffer is read. The bytes are then copied with an explicit length,
    // because the buffer belongs to the local writer.
    EXPECT_TRUE(writer.Finish());
    const TMemoryBuffer& buffer = writer.GetBuffer();
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

// The root names are the letter T followed by kSavegameRoot or kProjectRoot. Neither inner nor
// version is escaped or checked, so a test can pass malformed records or an odd version.
std::string TProjectReaderFixture::Document(bool savegame, const std::string& inner,
                                            const std::string& version)
{
    const std::string root = savegame ? "T33" : "T100";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " T17=\"" + version + "\">" +
           inner + "</" + root + ">";
}

// Takes the flags apart from the bytes, so a test can also pair them wrongly. Each call uses the
// same file name in the scratch directory. The result is the reader's own, and the optional
// pointers are handed on unchanged, null by default.
bool TProjectReaderFixture::Read(TReaderProject& project, const std::string& stored, uint32_t flags,
                                 int32_t mode, bool savegame, int32_t* version,
                                 TSignalSlot* signalReceiver, wxEvtHandler* eventReceiver)
{
    const std::string path = m_scratch.File("input.bin");
    WriteWholeFile(path, TBytes(stored.begin(), stored.end()));
    TGpfFile file;
    // EXPECT and not ASSERT, since ASSERT macros return without a value and so need a void
    // function. A failed open is recorded and the parse still runs.
    EXPECT_TRUE(file.OpenRead(wxFileName(wxString::FromUTF8(path))));
    file.SetFlags(flags);
    file.SetSavegame(savegame);
    TProjectFileReader reader(project);
    return reader.ParseProjectFile(file, kPassPhrase, savegame ? kSavegameRoot : kProjectRoot, mode,
                                   version, signalReceiver, eventReceiver,
                                   project.TableCountForProgress());
}
