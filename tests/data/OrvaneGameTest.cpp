/*
 * Checks a whole TOrvaneGame through its project files and savegames. Populate fills a project,
 * SaveText turns it into text, Write puts the text into a file, and a load brings it back, either
 * into a new project or into the one that was saved. Results are compared as text, as record
 * counts per table and through single fields, while two recording classes catch the signals and
 * progress events on the way. The type groups are state that projects share, so several tests also
 * check that they end up built for the current version.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/event.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "GameProjectFixture.h"
#include "ProjectComparison.h"
#include "SavedText.h"
#include "data/DataGroup.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/LoadSaveProgressEvent.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/SignalMessage.h"
#include "data/Sprite.h"
#include "data/StaticTypeGroups.h"
#include "data/Table.h"
#include "data/TableIds.h"
#include "data/TypeGroup.h"
#include "storage/GpfFile.h"
#include "storage/ProjectFileReader.h"
#include "storage/XMLNames.h"
#include "storage/XMLStringWriter.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

// Makes a record and names it. A null parent with field -1 gives a loose record, one that hangs
// below no other. The returned object is a handle: values set through it later land in the
// project's record.
TOrvaneObject Create(TOrvane& project, int32_t tableId, const TOrvaneObject& parent,
                     int32_t parentField, const wxString& name)
{
    TOrvaneObject record;
    project.CreateObject(record, tableId, parent, parentField);
    record.SetName(name);
    return record;
}

// A project with records in every table, children under their parents, plain links and values
// in fields of both kinds of file.
void Populate(TOrvaneGame& project)
{
    TOrvaneObject game;
    project.GetGameObject(game);
    // The reader gives the game record an empty name, so a project saved once has one.
    game.SetName("");
    // 450 differs from the default of 600, so a load that skipped this field would show. The
    // quotes, ampersand and angle brackets below need escaping in XML and so test that on the way
    // out and back in.
    game.SetInt(kGameFadeDuration, 450, kWriteSilently);
    game.SetString(kGameSavegameDescription, "At the \"gate\" & <beyond>", kWriteSilently);
    game.SetPoint(kGameScrollPosition, TPoint{12, 34}, kWriteSilently);

    const TOrvaneObject none;
    // One loose record per table, named after the table's id, makes sure that no table is empty
    // when the tests compare counts or look for table elements.
    for (int32_t tableId = 0; tableId < kTableCount; ++tableId) {
        Create(project, tableId, none, -1, wxString::Format("Loose %d", tableId));
    }
    TOrvaneObject hall = Create(project, eScenes, game, kGameScenes, "Hall");
    TOrvaneObject cellar = Create(project, eScenes, game, kGameScenes, "Cellar");
    // The start scene and the current scene are different records, so a mix-up of the two fields
    // would change the saved text.
    game.SetLink(kGameStartScene, hall, false);
    game.SetLink(kGameCurrentScene, cellar, false);
    for (int i = 0; i < 3; ++i) {
        TOrvaneObject object =
            Create(project, eObjects, hall, kSceneObjects, wxString::Format("Lamp %d", i));
        // Each lamp gets an animation of its own, and all three are called Flicker. The animation
        // is the lamp's child through one field and is linked plainly from another, so both kinds
        // of link to one record get saved.
        TOrvaneObject animation =
            Create(project, eAnimations, object, kObjectAnimations, "Flicker");
        object.SetLink(kObjectShownAnimation, animation, false);
    }
    TOrvaneObject item = Create(project, eObjects, game, kGameItems, "Key");
    TOrvaneObject counter = Create(project, eValues, hall, kSceneValues, "Counter");
    counter.SetInt(kValueInteger, 41, kWriteSilently);
    counter.SetString(kValueString, "forty-one", kWriteSilently);
    TOrvaneObject hero = Create(project, eCharacters, game, kGameCharacters, "Hero");
    // A game with scenes names its first character, or its load fails.
    game.SetLink(kGameStartCharacter, hero, false);
    hero.SetBool(kCharacterVisible, true, kWriteSilently);
    hero.SetPoint(kCharacterPosition, TPoint{320, 200}, kWriteSilently);
    hero.SetInt(kCharacterDirection, 90, kWriteSilently);
    Create(project, eInterfaces, game, kGameInterfaces, "Inventory");
    TOrvaneObject action = Create(project, eActions, game, kGameKeyActions, "Open");

    // Running records of a game in progress.
    TOrvaneObject text;
    // The name comes from the loop over the tables above, so this finds a record only while eTexts
    // is table 14. A change to the table ids or to the name format must be followed here.
    project.FindObjectByName("Loose 14", eTexts, text);
    TOrvaneObject active;
    project.CreateSaveGameObject(active, eActiveTexts, text);
    project.CreateSaveGameObject(active, eActiveActions, action);
    TOrvaneObject flicker;
    // Three animations bear this name. Whichever of them the lookup returns will do, because the
    // tests compare whole texts and counts and do not ask for a certain one.
    project.FindObjectByName("Flicker", eAnimations, flicker);
    project.CreateSaveGameObject(active, eActiveAnimations, flicker);

    // The load drops picture records without a picture file, so every object's has one.
    TObjectVector objects;
    project.GetTableObjects(eObjects, objects, false);
    // This covers the loose object, the lamps and the key alike. GetLink returns a handle to the
    // object's picture record, so the sprite is stored in that record and not in the object.
    for (const TOrvaneObject* object : objects) {
        object->GetLink(kObjectPicture)
            .SetSprite(kSpritePicture, TSprite(wxFileName(object->GetName() + ".png")),
                       kWriteSilently);
    }
    // The vector holds pointers that the caller owns, so they have to be freed here. The records
    // themselves stay in the project.
    OwnedPointerVectorClear(objects);
}

// The position in the result is the table id, which lets a caller change the expected count of a
// single table before comparing.
std::vector<int32_t> RecordCounts(const TOrvane& project)
{
    std::vector<int32_t> counts;
    for (int32_t tableId = 0; tableId < project.GetTableCount(); ++tableId) {
        counts.push_back(project.GetObjectCount(tableId));
    }
    return counts;
}

// Keeps a copy of each signal in the order of arrival, so a test can check code and parameters
// once the load is over. Each signal is answered with code 0.
class TRecordingSlot : public TSignalSlot
{
public:
    void ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer) override
    {
        messages.push_back(message);
        answer.code = 0;
    }
    std::vector<TSignalMessage> messages;
};

// A copy of what a progress event carries. The event itself is deleted on arrival, so the tests
// need values that outlive it.
struct TProgress
{
    std::string text;
    int32_t tableId;
    bool flag;
    // The defaulted comparison covers text, table id and flag, and lets whole vectors of events be
    // compared in one EXPECT_EQ.
    bool operator==(const TProgress&) const = default;
};

// Takes the events posted to it instead of queueing them.
class TRecordingReceiver : public wxEvtHandler
{
public:
    // QueueEvent takes ownership of the event, so this override has to delete it, whatever its
    // type. Events are recorded at once and in order, without an event loop running.
    void QueueEvent(wxEvent* event) override
    {
        if (const auto* progress = dynamic_cast<const LoadSaveProgressEvent*>(event)) {
            events.push_back(TProgress{progress->GetText().utf8_string(), progress->GetTableId(),
                                       progress->GetFlag()});
        }
        delete event;
    }
    std::vector<TProgress> events;
};

// Whether the table is written to files of the current version of the kind.
bool StoredIn(const TTable& table, bool savegame)
{
    // The file object serves only as a description of kind and version. The answer comes from the
    // table's type group, the same source for savegames and project files, so the tests need no
    // list of their own of which tables go where.
    TGpfFile file;
    file.SetSavegame(savegame);
    file.SetVersions(kGameCurrentVersion, kGameCurrentVersion);
    return table.GetTypeGroup()->AppliesToFile(file);
}

// The table ids in the order the save writes them.
const std::vector<int32_t> kSaveOrder = {3,  16, 0,  25, 1,  2,  4,  5,  6,  7,  8,  9,
                                         10, 11, 12, 13, 31, 14, 15, 17, 18, 19, 20, 21,
                                         34, 22, 23, 24, 26, 35, 27, 28, 29, 30, 32, 33};

// The test framework makes a new fixture object for each test, so each starts with a freshly
// constructed game and not with the records of the test before.
class OrvaneGameTest : public TGameProjectFixture
{
protected:
    OrvaneGameTest() { m_project = std::make_unique<TOrvaneGame>(); }

    std::unique_ptr<TOrvaneGame> m_project;
};

// Walks all tables and leads each id through its tag and its plural name and back again. Two
// tables with the same tag or plural would make at least one of these round trips end at the wrong
// id.
TEST_F(OrvaneGameTest, CatalogueAgreesWithNamesTypeGroupsAndTags)
{
    ASSERT_EQ(m_project->GetTableCount(), kTableCount);
    for (int32_t tableId = 0; tableId < kTableCount; ++tableId) {
        TTable* table = nullptr;
        ASSERT_TRUE(m_project->GetTable(tableId, table));
        SCOPED_TRACE(table->GetEnumName().utf8_string());
        // The ScriptVariables group shares the table index of the Scripts group.
        EXPECT_EQ(table->GetTypeGroup()->GetTableIndex(),
                  tableId == eScriptVariables ? eScripts : tableId);
        EXPECT_EQ(m_project->GetTableIdByTag(table->GetTagId(), false), tableId);
        const wxString plural = m_project->GetTablePluralName(tableId, false);
        EXPECT_EQ(m_project->GetTableIdByPlural(plural, false), tableId);
        EXPECT_EQ(m_project->GetTableEName(tableId, false), "e" + plural);
        // Three tables of running records have a field that links to the record they run. For
        // every other table the field id must be -1.
        const int32_t expectedActiveLink = tableId == eActiveTexts        ? 624
                                           : tableId == eActiveActions    ? 625
                                           : tableId == eActiveAnimations ? 626
                                                                          : -1;
        EXPECT_EQ(table->GetActiveLinkField(), expectedActiveLink);
    }
    // Registration order until the first load or save sorts the tables.
    EXPECT_EQ(m_project->GetTablesInSaveOrder().front()->GetTableId(), eLoadings);
    EXPECT_EQ(GetXMLName(750), "T750");
    EXPECT_TRUE(AreTypeGroupsBuiltFor(kGameCurrentVersion));

    TOrvaneObject game;
    // Nothing was loaded or created before this, so the constructor alone must have made the game
    // record with its defaults, and must have done so without marking the project as modified.
    m_project->GetGameObject(game);
    EXPECT_EQ(game.GetInt(kGameFadeDuration), 600) << "the game record has its defaults";
    EXPECT_FALSE(m_project->IsModified());
}

TEST_F(OrvaneGameTest, SortingPutsTablesIntoTheSaveOrder)
{
    // Sorts the tables directly, without a load or save. The order is then compared id by id with
    // kSaveOrder, and each table's type group must report that its fields were shuffled too.
    m_project->SortTablesAndShuffleFields();
    std::vector<int32_t> order;
    for (const TTable* table : m_project->GetTablesInSaveOrder()) {
        order.push_back(table->GetTableId());
    }
    EXPECT_EQ(order, kSaveOrder);
    for (int32_t tableId = 0; tableId < kTableCount; ++tableId) {
        TTable* table = nullptr;
        m_project->GetTable(tableId, table);
        EXPECT_TRUE(table->GetTypeGroup()->IsShuffled());
    }
}

TEST_F(OrvaneGameTest, SavegameHasItsRootTheGameRecordFirstAndSavegameTablesInOrder)
{
    Populate(*m_project);
    // The two values are chosen to be recognisable: they must appear as T53 and T54 in the root of
    // the project file, and T53 must be missing from the savegame.
    m_project->SetRootAttributes(5, 7);
    const std::string savegame = SaveText(*m_project, true);
    EXPECT_NE(savegame.find("\r\n<T33 T17=\"158\">\r\n\t<T116 "), std::string::npos);
    EXPECT_EQ(savegame.find("T53="), std::string::npos);
    EXPECT_EQ(savegame.find("<T100"), std::string::npos);
    EXPECT_EQ(savegame.find("T117"), std::string::npos) << "project fields stay out";

    // Begins at the game record, so the first table has to come after it. Each table found then
    // moves the mark forward, which turns the loop into a check of the order as well as of
    // presence.
    size_t last = savegame.find("<T116 ");
    for (const int32_t tableId : kSaveOrder) {
        TTable* table = nullptr;
        m_project->GetTable(tableId, table);
        // The line break and the single tab tie the match to elements directly below the root, and
        // the space ends the tag, so that a search for T10 does not stop at T100.
        const std::string start = "\n\t<T" + std::to_string(table->GetTagId()) + " ";
        const size_t place = savegame.find(start);
        if (!StoredIn(*table, true)) {
            EXPECT_EQ(place, std::string::npos) << "table not in savegames " << tableId;
            continue;
        }
        ASSERT_NE(place, std::string::npos) << tableId;
        EXPECT_GT(place, last) << tableId;
        last = place;
    }

    const std::string project = SaveText(*m_project, false);
    EXPECT_NE(project.find("\r\n<T100 T53=\"5\" T54=\"7\" T17=\"158\">\r\n\t<T116 "),
              std::string::npos);
    EXPECT_EQ(project.find("<T532 "), std::string::npos) << "savegame-only tables stay out";
}

TEST_F(OrvaneGameTest, SaveWithoutGameRecordFails)
{
    // A project built on the base class directly has no game record, which a TOrvaneGame gets on
    // construction. The save must report this by returning false.
    class TBareProject : public TOrvane
    {
    public:
        TBareProject() : TOrvane(&::GetGameTypeGroup(), kGameCurrentVersion) {}
        // Builds nothing, so this project leaves the shared type groups as they are.
        void BuildTypeGroups(int32_t) override {}
    } bare;
    TXMLStringWriter writer;
    EXPECT_FALSE(bare.SaveSavegame(writer));
}

// Saves, loads into a new project and saves again. Equal text shows that nothing was lost, added
// or reordered among what the file stores; the counts after it cover the tables that the file
// leaves out and the text therefore cannot show.
TEST_F(OrvaneGameTest, ProjectSaveLoadSaveIsByteIdentical)
{
    Populate(*m_project);
    m_project->SetRootAttributes(3, 4);
    const std::string first = SaveText(*m_project, false);
    const wxFileName file = Write("game.xml", first);

    TOrvaneGame loaded;
    ASSERT_TRUE(LoadGame(loaded, file));
    // FirstDifferentLine gives an empty string when the texts agree and otherwise the place to
    // look at, which reads better in a failure than two whole files.
    EXPECT_EQ(FirstDifferentLine(first, SaveText(loaded, false)), "");
    EXPECT_EQ(loaded.GetRootAttribute53(), 3);
    EXPECT_FALSE(loaded.IsModified());

    // Tables that project files of this version do not store come back empty, all others whole.
    std::vector<int32_t> expected = RecordCounts(*m_project);
    for (int32_t tableId = 0; tableId < kTableCount; ++tableId) {
        TTable* table = nullptr;
        loaded.GetTable(tableId, table);
        if (!StoredIn(*table, false)) {
            expected[static_cast<size_t>(tableId)] = 0;
        }
    }
    EXPECT_EQ(RecordCounts(loaded), expected);

    // Children read before their parents' links are wired after the read.
    TOrvaneObject lamp;
    ASSERT_TRUE(loaded.FindObjectByName("Lamp 1", eObjects, lamp));
    EXPECT_EQ(lamp.GetParent().GetName(), "Hall");
    EXPECT_EQ(lamp.GetParentField(), kSceneObjects);
    EXPECT_TRUE(loaded.GetPendingParentEntries().empty());
    // A length of -1 stands for an index that is sorted throughout, with no unsorted entries left
    // at its end from the reading.
    EXPECT_EQ(loaded.GetLinkIndex().GetSortedPartLength(), -1);
}

// A project file is read in two passes. The first takes the game record and the Loadings table,
// the second everything else, and the second must not read again what the first has already taken.
TEST_F(OrvaneGameTest, StartupPassReadsGameRecordAndLoadingsOnly)
{
    Populate(*m_project);
    const wxFileName file = Write("game.xml", SaveText(*m_project, false));

    TOrvaneGame loaded;
    ASSERT_TRUE(
        loaded.LoadFile(file, "", kFileKindProject, eReadStartup, nullptr, nullptr, nullptr));
    TOrvaneObject game;
    loaded.GetGameObject(game);
    EXPECT_EQ(game.GetInt(kGameFadeDuration), 450);
    for (int32_t tableId = 0; tableId < kTableCount; ++tableId) {
        // Comparing the two conditions checks both directions at once: Loadings must have records,
        // and every other table must have none.
        EXPECT_EQ(loaded.GetObjectCount(tableId) > 0, tableId == eLoadings) << tableId;
    }

    // The main pass adds the rest and leaves the game record as the start-up pass left it.
    game.SetInt(kGameFadeDuration, 7, kWriteSilently);
    const int32_t loadings = loaded.GetObjectCount(eLoadings);
    ASSERT_TRUE(loaded.LoadGame(file, "", eReadMain, true, nullptr, nullptr));
    EXPECT_EQ(game.GetInt(kGameFadeDuration), 7);
    // An unchanged count shows that the main pass did not add the Loadings records a second time.
    EXPECT_EQ(loaded.GetObjectCount(eLoadings), loadings);
    EXPECT_EQ(loaded.GetObjectCount(eScenes), m_project->GetObjectCount(eScenes));
}

// The same project is saved and loaded with recorders attached. The save announces every table,
// even those that a project file does not store, while the load announces only what it meets in
// the file.
TEST_F(OrvaneGameTest, ProgressArrivesOncePerTableInOrder)
{
    Populate(*m_project);
    TRecordingReceiver saveEvents;
    const wxFileName file = Write("game.xml", SaveText(*m_project, false, &saveEvents));

    // One event with table id -1 opens the save. With the 36 ids of kSaveOrder after it, 37 events
    // are expected.
    std::vector<TProgress> expectedSave = {{"ProgressSave%s", -1, true}};
    for (const int32_t tableId : kSaveOrder) {
        expectedSave.push_back({"ProgressSave%s", tableId, true});
    }
    EXPECT_EQ(saveEvents.events, expectedSave);

    TOrvaneGame loaded;
    TRecordingSlot slot;
    TRecordingReceiver loadEvents;
    ASSERT_TRUE(LoadGame(loaded, file, "", &slot, &loadEvents));

    // One signal per table element of the file, counting the tables begun before it, with the
    // table count.
    std::vector<int32_t> begun;
    for (const TSignalMessage& message : slot.messages) {
        EXPECT_EQ(message.code, 256);
        EXPECT_EQ(message.param2, kTableCount);
        begun.push_back(message.param1);
    }
    int32_t projectTables = 0;
    for (int32_t tableId = 0; tableId < kTableCount; ++tableId) {
        TTable* table = nullptr;
        loaded.GetTable(tableId, table);
        // The result of StoredIn counts as 0 or 1, so the sum is the number of table elements that
        // the project file has.
        projectTables += StoredIn(*table, false);
    }
    // The expected parameters are 0, 1, 2 and so on up to one less than the number of stored
    // tables, since each signal counts the tables begun before its own.
    std::vector<int32_t> counting(static_cast<size_t>(projectTables));
    for (size_t i = 0; i < counting.size(); ++i) {
        counting[i] = static_cast<int32_t>(i);
    }
    EXPECT_EQ(begun, counting);

    // One opening event, two closing events and at least one in between make four. The check also
    // stops the test before front, end()[-2] and the loop below could reach outside the vector.
    ASSERT_GE(loadEvents.events.size(), 4u);
    EXPECT_EQ(loadEvents.events.front(), (TProgress{"ProgressLoad", -2, false}));
    EXPECT_EQ(loadEvents.events.end()[-2], (TProgress{"ProgressUpdateVersion", -2, false}));
    EXPECT_EQ(loadEvents.events.back(), (TProgress{"ProgressLoadFinalizing", -2, false}));
    std::vector<int32_t> tables;
    // Skips the first event and the last two, which were checked above. With four events, only the
    // one at position 1 is looked at.
    for (size_t i = 1; i + 2 < loadEvents.events.size(); ++i) {
        EXPECT_EQ(loadEvents.events[i].text, "ProgressLoad%s");
        // Events with a negative id belong to no table and are left out of the order check.
        if (loadEvents.events[i].tableId >= 0) {
            tables.push_back(loadEvents.events[i].tableId);
        }
    }
    // Compares places in kSaveOrder and not the ids themselves: table 16 has to come before table
    // 0. Neighbours with the same id would pass as sorted, which is why the number of events is
    // checked as well.
    EXPECT_TRUE(std::is_sorted(tables.begin(), tables.end(), [](int32_t a, int32_t b) {
        return std::find(kSaveOrder.begin(), kSaveOrder.end(), a) <
               std::find(kSaveOrder.begin(), kSaveOrder.end(), b);
    }));
    EXPECT_EQ(tables.size(), counting.size());
}

// Loads a savegame back into the project that wrote it, after play has changed values, removed
// records and added one. All of that must be undone.
TEST_F(OrvaneGameTest, SavegameSaveRestoreSaveIsByteIdentical)
{
    Populate(*m_project);
    // The project text is taken as well, before any change, because fields that a savegame
    // restores can also appear in the project file.
    const std::string project = SaveText(*m_project, false);
    const std::string saved = SaveText(*m_project, true);
    const wxFileName file = Write("slot1.sav", saved);

    // The game goes on: savegame fields change, running records come and go.
    TOrvaneObject game;
    m_project->GetGameObject(game);
    game.SetString(kGameSavegameDescription, "later", kWriteSilently);
    game.SetPoint(kGameScrollPosition, TPoint{0, 0}, kWriteSilently);
    TOrvaneObject hero;
    m_project->FindObjectByName("Hero", eCharacters, hero);
    hero.SetPoint(kCharacterPosition, TPoint{1, 2}, kWriteSilently);
    TOrvaneObject counter;
    m_project->FindObjectByName("Counter", eValues, counter);
    counter.SetInt(kValueInteger, 99, kWriteSilently);
    // Noted before the table is emptied, so the load has to create these records again to reach
    // the same count.
    const int32_t activeTexts = m_project->GetObjectCount(eActiveTexts);
    m_project->ClearSavegameOnlyTable(eActiveTexts);
    TOrvaneObject variable;
    // A second script variable next to the loose one. The savegame does not hold it, so the load
    // must remove it and bring the count back to 1.
    m_project->CreateObject(variable, eScriptVariables, TOrvaneObject(), -1);

    ASSERT_TRUE(m_project->LoadSavegame(file, ""));
    EXPECT_EQ(FirstDifferentLine(saved, SaveText(*m_project, true)), "");
    EXPECT_EQ(FirstDifferentLine(project, SaveText(*m_project, false)), "");
    // The handle was taken before the load and still reads the right record after it.
    EXPECT_EQ(hero.GetPoint(kCharacterPosition), (TPoint{320, 200}));
    EXPECT_EQ(m_project->GetObjectCount(eActiveTexts), activeTexts);
    EXPECT_EQ(m_project->GetObjectCount(eScriptVariables), 1) << "the loose one of Populate";
    EXPECT_TRUE(AreTypeGroupsBuiltFor(kGameCurrentVersion));
}

// A record made during play as the child of a savegame field, in a table that savegames do not
// store, cannot be read back from the savegame: a new start's project has no such record, or
// another one of that id. The savegame does not name it, and so reads without a warning.
TEST_F(OrvaneGameTest, ASavegameNamesNoChildItDoesNotHold)
{
    Populate(*m_project);
    TOrvaneObject game;
    m_project->GetGameObject(game);
    TOrvaneObject hall;
    ASSERT_TRUE(m_project->FindObjectByName("Hall", eScenes, hall));
    // A plain link to a scene serves as the counterpart: it must survive the load, while the link
    // to the child that the savegame leaves out must come back null.
    game.SetLink(kGameCurrentScene, hall, false);
    const TOrvaneObject made = Create(*m_project, eActions, game, kGameDialogAction, "Chosen");
    // Creating the record with this parent and field already fills the game record's link field.
    // Without that link the save would have nothing to leave out, and the test would prove
    // nothing.
    ASSERT_TRUE(game.GetLink(kGameDialogAction).Equals(made));
    const std::string saved = SaveText(*m_project, true);
    const wxFileName file = Write("slot1.sav", saved);

    // As in a new start, the project has no such record.
    ASSERT_TRUE(m_project->DeleteObject(made));
    // Capturing starts after the deletion, so only messages from the load itself are looked at.
    TLogCapture log;
    ASSERT_TRUE(m_project->LoadSavegame(file, ""));
    EXPECT_FALSE(log.ContainsPart(wxLOG_Warning, "no such record")) << saved;
    EXPECT_TRUE(game.GetLink(kGameDialogAction).IsNull());
    EXPECT_TRUE(game.GetLink(kGameCurrentScene).Equals(hall)) << "a plain link stays";
    // Saved again, the savegame is the same.
    EXPECT_EQ(FirstDifferentLine(saved, SaveText(*m_project, true)), "");
}

// Tries several broken savegames on one project and compares its state with a snapshot after each.
// As the cases share the project, anything left behind by one would also upset those that follow.
TEST_F(OrvaneGameTest, FailedSavegameLoadLeavesTheProjectAsItWas)
{
    Populate(*m_project);
    const std::string saved = SaveText(*m_project, true);
    TOrvaneObject hero;
    m_project->FindObjectByName("Hero", eCharacters, hero);
    // Moves the hero after the savegame text was taken. The broken files thus hold 320, 200 while
    // the project holds 1, 2, and a load that kept part of what it read would give itself away.
    hero.SetPoint(kCharacterPosition, TPoint{1, 2}, kWriteSilently);
    const std::string projectBefore = SaveText(*m_project, false);
    const std::string savegameBefore = SaveText(*m_project, true);
    const std::vector<int32_t> countsBefore = RecordCounts(*m_project);

    // Each breaks the file after everything else was read.
    const size_t end = saved.rfind("</T33>");
    ASSERT_NE(end, std::string::npos);
    const std::string head = saved.substr(0, end);
    struct TCase
    {
        const char* name;
        std::string text;
    };
    const TCase cases[] = {
        {"cut off", saved.substr(0, end - 5)},
        {"wrong table id", head + "\t<T532 T18=\"0\" T19=\"3\">\r\n\t</T532>\r\n</T33>\r\n"},
        {"not XML", head + "\t<T532 <<<\r\n</T33>\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const wxFileName file = Write("broken.sav", c.text);
        {
            TLogCapture log;
            EXPECT_FALSE(m_project->LoadSavegame(file, ""));
            // The message names the file without its extension, hence broken and not broken.sav.
            EXPECT_TRUE(log.Contains(wxLOG_Error, "Failed to load gpf file broken"));
        }
        EXPECT_EQ(FirstDifferentLine(savegameBefore, SaveText(*m_project, true)), "");
        EXPECT_EQ(FirstDifferentLine(projectBefore, SaveText(*m_project, false)), "");
        EXPECT_EQ(RecordCounts(*m_project), countsBefore);
        EXPECT_EQ(hero.GetPoint(kCharacterPosition), (TPoint{1, 2}));
        EXPECT_TRUE(AreTypeGroupsBuiltFor(kGameCurrentVersion));
    }
}

TEST_F(OrvaneGameTest, OlderSavegameEndsWithCurrentTypeGroupsAndNoLegacyValues)
{
    Populate(*m_project);
    // The text below is written by hand but uses the ids of these two live records, so that its
    // interface record and the link in its list both refer to something the project has.
    TOrvaneObject inventory;
    ASSERT_TRUE(m_project->FindObjectByName("Inventory", eInterfaces, inventory));
    TOrvaneObject hall;
    ASSERT_TRUE(m_project->FindObjectByName("Hall", eScenes, hall));
    // Version 110 keeps a list of plain links in an interface field that later versions dropped.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<T33 T17=\"110\">\n"
                             "<T116 T13=\"1\" T14=\"1\" T537=\"old\"/>\n"
                             "<T102 T18=\"9\" T52=\"-1\" T19=\"1\">\n"
                             "<T137 T13=\"" +
                             std::to_string(inventory.GetObjectLink().objectId) +
                             "\">\n"
                             "<T608><T15 T21=\"F\" T13=\"" +
                             std::to_string(hall.GetObjectLink().objectId) +
                             "\" T19=\"4\" T36=\"F\"/></T608>\n"
                             "</T137>\n"
                             "</T102>\n"
                             "</T33>\n";
    const wxFileName file = Write("old.sav", text);

    ASSERT_TRUE(m_project->LoadSavegame(file, ""));
    TOrvaneObject game;
    m_project->GetGameObject(game);
    // Shows that the old savegame was really read. Without this, the checks for missing legacy
    // values would also pass on a load that did nothing.
    EXPECT_EQ(game.GetString(kGameSavegameDescription), "old");
    EXPECT_TRUE(AreTypeGroupsBuiltFor(kGameCurrentVersion));
    EXPECT_FALSE(inventory.GetDataGroup()->HasLegacyValues());
    EXPECT_FALSE(game.GetDataGroup()->HasLegacyValues());
    // The legacy list's link went with its value.
    for (const TLinkIndexEntry& entry : m_project->GetLinkIndex().Entries()) {
        EXPECT_NE(entry.fieldId, kInterfaceLegacyList);
    }

    // A second project that reads the same savegame for its header leaves the groups current.
    {
        // The type groups do not belong to one project, so this load switches them for m_project
        // too. They must be current again once it is over.
        TOrvaneGame header;
        EXPECT_TRUE(header.LoadSavegame(file, ""));
    }
    EXPECT_TRUE(AreTypeGroupsBuiltFor(kGameCurrentVersion));
    // T608 is the element of the legacy list in the text above. A new savegame must not write it
    // any more.
    EXPECT_EQ(SaveText(*m_project, true).find("T608"), std::string::npos);
}

// A load that fails halfway does not take back what it read, but it must still finish its
// bookkeeping: parents are set, no pending entries remain, and the link index is sorted.
TEST_F(OrvaneGameTest, FailedProjectLoadWiresWhatWasReadAndSortsTheLinkIndex)
{
    Populate(*m_project);
    const std::string text = SaveText(*m_project, false);
    // Cut inside the Objects table: scenes and their child links were read, some objects too.
    const size_t objects = text.find("\n\t<T107 ");
    // The cut has to leave Lamp 0 complete, because the test looks it up at the end. If records
    // are added to Populate or grow in the file, 2000 characters may no longer reach that far.
    ASSERT_NE(objects, std::string::npos);
    const wxFileName whole = Write("game.xml", text);
    const wxFileName cut = Write("cut.xml", text.substr(0, objects + 2000));

    TOrvaneGame loaded;
    // The start-up pass reads the undamaged file, so the failure can only come from the main pass
    // on the cut one.
    ASSERT_TRUE(
        loaded.LoadFile(whole, "", kFileKindProject, eReadStartup, nullptr, nullptr, nullptr));
    EXPECT_FALSE(loaded.LoadGame(cut, "", eReadMain, true, nullptr, nullptr));
    EXPECT_TRUE(loaded.GetPendingParentEntries().empty());
    EXPECT_EQ(loaded.GetLinkIndex().GetSortedPartLength(), -1);
    std::vector<TLinkIndexEntry> entries = loaded.GetLinkIndex().Entries();
    const auto less = [](const TLinkIndexEntry& a, const TLinkIndexEntry& b) {
        return TLinkIndexEntry::Compare(a, b) < 0;
    };
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), less));
    // adjacent_find sees only equal neighbours. It finds every duplicate here because the entries
    // were shown to be sorted just before.
    EXPECT_EQ(std::adjacent_find(entries.begin(), entries.end()), entries.end());
    TOrvaneObject lamp;
    ASSERT_TRUE(loaded.FindObjectByName("Lamp 0", eObjects, lamp));
    EXPECT_EQ(lamp.GetParent().GetName(), "Hall");
}

TEST_F(OrvaneGameTest, MissingFilesAreReportedAndChangeNothing)
{
    Populate(*m_project);
    const std::vector<int32_t> counts = RecordCounts(*m_project);
    // Only the name is made, inside the scratch directory; nothing is ever written to it in this
    // test.
    const wxFileName missing(m_scratch.File("missing.xml"));
    {
        TLogCapture log;
        EXPECT_FALSE(m_project->LoadFile(missing, "", kFileKindProject, eReadStartup, nullptr,
                                         nullptr, nullptr));
        EXPECT_TRUE(log.ContainsPart(wxLOG_Error, "missing.xml"));
    }
    {
        TLogCapture log;
        EXPECT_FALSE(m_project->LoadSavegame(missing, ""));
        EXPECT_TRUE(log.ContainsPart(wxLOG_Error, "missing.xml"));
    }
    EXPECT_FALSE(m_project->LoadGame(missing, "", eReadMain, true, nullptr, nullptr));
    // A load that fails must not leave the process in another working directory, or relative paths
    // used later would lead elsewhere.
    EXPECT_EQ(wxGetCwd(), m_directory);
    EXPECT_EQ(RecordCounts(*m_project), counts);
}

TEST_F(OrvaneGameTest, SetupParentsWiresFoundChildrenAndDropsTheEntries)
{
    TOrvaneObject game;
    m_project->GetGameObject(game);
    TOrvaneObject scene = Create(*m_project, eScenes, TOrvaneObject(), -1, "Scene");
    TOrvaneObject object = Create(*m_project, eObjects, TOrvaneObject(), -1, "Object");
    // Of the three entries only this first one can be wired. The second names an object id that
    // does not exist, the third a table id beyond the last table. Neither may stop the pass or
    // stay behind as pending.
    m_project->AddParentEntry(scene.GetObjectLink(), object.GetObjectLink(), kSceneObjects);
    m_project->AddParentEntry(scene.GetObjectLink(), TObjectLink(77, eObjects), kSceneObjects);
    m_project->AddParentEntry(scene.GetObjectLink(), TObjectLink(0, 99), kSceneObjects);
    m_project->SetupParents();
    EXPECT_TRUE(object.GetParent().Equals(scene));
    EXPECT_EQ(object.GetParentField(), kSceneObjects);
    EXPECT_TRUE(m_project->GetPendingParentEntries().empty());
}

TEST_F(OrvaneGameTest, FixUpOrdersOutfitAnimationsByDirectionAndNamesItemAnimations)
{
    TOrvaneObject outfit = Create(*m_project, eOutfits, TOrvaneObject(), -1, "Coat");
    // A new outfit can already have walk animations. They are deleted so that the list holds just
    // the three made below and the expected order is complete.
    TObjectVector defaults;
    outfit.GetLinkList(kOutfitWalkAnimations, 0, defaults);
    for (const TOrvaneObject* animation : defaults) {
        m_project->DeleteObject(*animation);
    }
    OwnedPointerVectorClear(defaults);
    struct TAnimation
    {
        const char* name;
        int32_t direction;
        int32_t sortIndex;
    };
    // Direction decides first, so both animations with 0 come before east with 90. Between those
    // two the old sort index decides, 2 before 9, which puts north b first. By sort index alone,
    // east with 5 would land in the middle.
    const TAnimation animations[] = {{"east", 90, 5}, {"north a", 0, 9}, {"north b", 0, 2}};
    for (const TAnimation& a : animations) {
        TOrvaneObject animation =
            Create(*m_project, eAnimations, outfit, kOutfitWalkAnimations, a.name);
        animation.SetInt(kAnimationDirection, a.direction, kWriteSilently);
        animation.SetSortIndex(a.sortIndex);
    }
    TOrvaneObject game;
    m_project->GetGameObject(game);
    TOrvaneObject item = Create(*m_project, eObjects, game, kGameItems, "Lantern");
    // The animation has no parent and is tied to the item only by the link below. The fix-up must
    // follow that link to give it the item's name.
    TOrvaneObject shown = Create(*m_project, eAnimations, TOrvaneObject(), -1, "unnamed");
    item.SetLink(kObjectShownAnimation, shown, false);

    EXPECT_TRUE(m_project->FixUpAfterLoad());
    TObjectVector sorted;
    outfit.GetLinkList(kOutfitWalkAnimations, 1, sorted);
    std::vector<std::pair<std::string, int32_t>> order;
    for (const TOrvaneObject* animation : sorted) {
        // Name and sort index are read together, as the fix-up must also number the animations
        // anew: 2, 9 and 5 become 0, 1 and 2 in the new order.
        order.emplace_back(animation->GetName().utf8_string(), animation->GetSortIndex());
    }
    OwnedPointerVectorClear(sorted);
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"north b", 0}, {"north a", 1}, {"east", 2}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(shown.GetName(), "Lantern");
}

} // namespace
