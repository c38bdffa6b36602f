// Savegame files of the demo game: what a save writes, that no failure of any write step (nor a
// disk that fills up) harms the previous savegame, and that damaged savegames are refused or
// applied safely.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

#include "SavegameFixture.h"
#include "control/ManagedObject.h"
#include "control/TGText.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsTexts.h"
#include "data/TableIds.h"
#include "demo/DemoProject.h"
#include "game/Character.h"
#include "graphics/PictureMEM.h"
#include "script/LuaHost.h"
#include "storage/ComposedFile.h"
#include "storage/MemoryBuffer.h"
#include "storage/XMLStringWriter.h"

namespace {

// Saves, damages and reloads savegames of the running demo game through the game control. The
// tests save a known state, with the Lua global visits as its marker, and then either let the next
// write fail or pack an edited copy of the XML into a new container for slot 5 and load that.
// Failed writes are judged by the bytes and names in the savegame directory, loads by the log, the
// saved XML and the game's objects. The tests share the fixture's log and Lua state, so rounds
// clear the log before the step they check. Helpers outside the class build containers and edit
// the XML.
class DemoSavegameTest : public TSavegameFixture
{
protected:
    // Savegame 3 written from the beach, with a Lua global that passes through ScriptVariables.
    std::string SaveFirst()
    {
        // The value 3 is the marker of this save: later rounds give visits another value, so a
        // save that got through by mistake would change the bytes of the file.
        RunLuaString("visits = 3");
        Save(3);
        return ReadFile(SavegamePath("savegame03.dat"));
    }
    // The savegame XML of the running game as it stands, without gathering anything.
    std::string SavedXml()
    {
        // Writes straight into memory, so two calls can be compared as strings to tell whether a
        // load changed anything that a save would record. No file and no screenshot are involved.
        TXMLStringWriter writer;
        EXPECT_TRUE(m_project->SaveSavegame(writer));
        return std::string(reinterpret_cast<const char*>(writer.GetBuffer().GetData()),
                           writer.GetBuffer().GetLength());
    }
    // The state a failed save must leave behind.
    void ExpectUnharmed(const std::string& previous, const std::string& what)
    {
        // The comparison is byte for byte, so a file that was rewritten with other content fails
        // even if it would still load.
        EXPECT_EQ(ReadFile(SavegamePath("savegame03.dat")), previous) << what;
        // The list must hold this one name, so a temporary file left behind by the failed save
        // counts as harm. A test that uses this check must not put other files into the savegame
        // directory first.
        EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"savegame03.dat"}) << what;
        // The records that carry the Lua globals into the XML exist only for the time of a save. A
        // failing save has to remove them too, or they would still be in the game's data
        // afterwards.
        EXPECT_EQ(ScriptVariableCount(), 0) << what;
        EXPECT_TRUE(Game().GetLink(kGameCurrentScene).Equals(Control().GetScene())) << what;
    }
};

TEST_F(DemoSavegameTest, SaveWritesTheXmlAndThumbnailIntoAScrambledContainer)
{
    RunLuaString("visits = 3");
    Save(3);
    const std::string path = SavegamePath("savegame03.dat");
    const std::string bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 4), "ORV3");
    // The index is scrambled: the XML's entry is found only with the pass phrase.
    TComposedFile container;
    ASSERT_TRUE(container.Open(wxFileName(wxString::FromUTF8(path)), kSavegamePassPhrase, -1));
    ASSERT_EQ(container.GetEntryCount(), 2);
    EXPECT_EQ(bytes.find("T537"), std::string::npos);
    const std::string xml = ReadEntry(path, 0);
    EXPECT_NE(xml.find("The beach 5.3.2013, 14:07h"), std::string::npos);

    // The thumbnail is the frame scaled to 160 x 120: the sky at the top, the sand below.
    const std::string thumbnail = m_directory.File("thumbnail.png");
    WriteFile(thumbnail, ReadEntry(path, 1));
    const TImage picture = ReadPngFile(thumbnail);
    ASSERT_EQ(picture.width, 160);
    ASSERT_EQ(picture.height, 120);
    const TImage frame = PaintGameFrame();
    // The scale is 1024 / 160 = 6.4, so thumbnail pixel (10, 5) corresponds to (64, 32) in the
    // frame. The tolerance of 12 leaves room for the blending of neighbouring pixels when the
    // frame is scaled down.
    EXPECT_TRUE(IsNear(picture.At(10, 5), frame.At(64, 32), 12)) << Describe(picture.At(10, 5));
    EXPECT_TRUE(IsNear(picture.At(80, 110), frame.At(512, 733), 12))
        << Describe(picture.At(80, 110));
    EXPECT_EQ(ScriptVariableCount(), 0);
    EXPECT_FALSE(m_log.ContainsPart(wxLOG_Warning, "SaveGame"));

    // A bookmark holds the XML alone and needs no screenshot.
    Control().SaveGame(2);
    TComposedFile bookmark;
    ASSERT_TRUE(bookmark.Open(wxFileName(wxString::FromUTF8(SavegamePath("bookmark02.dat"))),
                              kSavegamePassPhrase, -1));
    EXPECT_EQ(bookmark.GetEntryCount(), 1);
    // The sign selects the kind of file: 2 asks for bookmark 2 and -3 for savegame 3, both written
    // above. Savegames 1 and 4 were not written, so -1 and -4 find nothing.
    EXPECT_TRUE(Control().SavegameExists(2));
    EXPECT_TRUE(Control().SavegameExists(-3));
    EXPECT_FALSE(Control().SavegameExists(-1));
    EXPECT_FALSE(Control().SavegameExists(-4));

    // An action part's load: nothing without a selected slot or a file, the bookmark otherwise.
    RunLuaString("visits = 7");
    Control().LoadSavegameFromAction(-1);
    Control().LoadSavegameFromAction(9);
    EXPECT_TRUE(m_log.Contains(wxLOG_Warning, "Could not load the savegame '" +
                                                  SavegamePath("bookmark09.dat") + "'."));
    // The probe returns visits as text at the time of the call, so the same function serves before
    // and after the load.
    RunLuaString("function probe() return tostring(visits) end");
    EXPECT_EQ(CallLuaStringHook("probe", TPoint{}), "7");
    Control().LoadSavegameFromAction(2);
    EXPECT_EQ(CallLuaStringHook("probe", TPoint{}), "3");
    EXPECT_FALSE(Control().IsLoadingSavegameFromAction());
    Control().DeleteSavegame(2);
    EXPECT_FALSE(Control().SavegameExists(2));
}

TEST_F(DemoSavegameTest, EveryFailedWriteStepKeepsThePreviousSavegame)
{
    const std::string previous = SaveFirst();
    ASSERT_FALSE(previous.empty());
    RunFrames(5);
    const struct
    {
        TSavegameWriteFault fault;
        const char* what;
        // The two snapshot steps share one message and the eight steps from the XML to the rename
        // share the other, so the warning tells which half of the save gave up.
        const char* warning;
    } cases[] = {
        {TSavegameWriteFault::eScreenshot, "screenshot", "SaveGame: Saving snapshot failed"},
        {TSavegameWriteFault::eThumbnail, "thumbnail", "SaveGame: Saving snapshot failed"},
        {TSavegameWriteFault::eXml, "xml", "SaveGame: Write to disk failed"},
        {TSavegameWriteFault::eDirectory, "directory", "SaveGame: Write to disk failed"},
        {TSavegameWriteFault::eTemporary, "temporary", "SaveGame: Write to disk failed"},
        {TSavegameWriteFault::eEntry0, "entry 0", "SaveGame: Write to disk failed"},
        {TSavegameWriteFault::eEntry1, "entry 1", "SaveGame: Write to disk failed"},
        {TSavegameWriteFault::eClose, "close", "SaveGame: Write to disk failed"},
        {TSavegameWriteFault::eSync, "sync", "SaveGame: Write to disk failed"},
        {TSavegameWriteFault::eRename, "rename", "SaveGame: Write to disk failed"},
    };
    for (const auto& step : cases) {
        // Eight of the cases expect the same text, so a warning left from the round before would
        // satisfy the check without this.
        m_log.Clear();
        // Makes the state differ from the file in each round: 4 in the first and 13 in the tenth,
        // against the 3 on disk. A save that replaced the file despite the fault would therefore
        // show in the byte comparison.
        RunLuaString("visits = visits + 1");
        SetSavegameWriteFault(step.fault);
        Save(3);
        // Switched off before the checks, so that the fault is confined to the one save.
        SetSavegameWriteFault(TSavegameWriteFault::eNone);
        EXPECT_TRUE(m_log.Contains(wxLOG_Warning, step.warning)) << step.what;
        ExpectUnharmed(previous, step.what);
    }
    // Without a screenshot at all, and with a slot of no size.
    m_log.Clear();
    TMSavegame slot(false, 3, 160, 120);
    Control().SaveGameTo(slot);
    TMSavegame flat(false, 3, 0, 120);
    // With a screenshot at hand, the width of 0 is the remaining reason for this save to fail. The
    // slot before it had the right size but no screenshot.
    CaptureScreenshot();
    Control().SaveGameTo(flat);
    // One warning for each of the two saves and no other message. The text check alone would pass
    // if just one of them had warned.
    EXPECT_EQ(m_log.Count(), 2u);
    EXPECT_TRUE(m_log.Contains(wxLOG_Warning, "SaveGame: Saving snapshot failed"));
    ExpectUnharmed(previous, "no screenshot");
}

TEST_F(DemoSavegameTest, ADiskThatFillsUpMidWriteKeepsThePreviousSavegame)
{
    const std::string previous = SaveFirst();
    // The fixed limits below go up to 12288 bytes, so the file has to be larger than that for each
    // of them to cut the write short.
    ASSERT_GT(previous.size(), 12288u);
    struct sigaction ignore
    {
    };
    // Going over the file size limit raises SIGXFSZ, whose default action ends the process.
    // Ignored, it lets the write fail with an error instead, which the save then meets much as it
    // would a full disk.
    ignore.sa_handler = SIG_IGN;
    struct sigaction saved
    {
    };
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &saved), 0);
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    // The limits stop the write at the first bytes, on and off multiples of 4096, and one byte
    // before the size of the previous file, where nearly everything has been written.
    for (const rlim_t limit : {rlim_t{1}, rlim_t{99}, rlim_t{4096}, rlim_t{5001}, rlim_t{8192},
                               rlim_t{12288}, rlim_t{previous.size() - 1}}) {
        m_log.Clear();
        RunLuaString("visits = 4");
        rlimit small = original;
        // Only the soft limit is lowered. The hard limit stays as it was, since a process without
        // privileges could not raise it again after the save.
        small.rlim_cur = limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        Save(3);
        // The limit applies to the whole process, so it is lifted before the checks, whose own
        // output may go to a file.
        setrlimit(RLIMIT_FSIZE, &original);
        EXPECT_TRUE(m_log.ContainsPart(wxLOG_Warning, "SaveGame: ")) << limit;
        ExpectUnharmed(previous, "limit " + std::to_string(limit));
    }
    sigaction(SIGXFSZ, &saved, nullptr);
}

// A savegame container holding the bytes as entry 0 (and a copy of the thumbnail as entry 1).
std::string PackSavegame(const std::string& xml, const std::string& thumbnail,
                         const std::string& directory, const char* passPhrase)
{
    TMemoryBuffer buffer;
    buffer.Append(xml.data(), static_cast<uint32_t>(xml.size()));
    TComposedFile container;
    container.Reset(-1, 4, true);
    wxFileName reference;
    // The order of the two calls gives the entries their numbers: the XML becomes entry 0 and the
    // picture entry 1, the order in which the tests read them with ReadEntry.
    container.AddBuffer(buffer, wxFileName("orv_savedata.xml"), reference, 2);
    TMemoryBuffer picture;
    picture.Append(thumbnail.data(), static_cast<uint32_t>(thumbnail.size()));
    container.AddBuffer(picture, wxFileName("orv_savepic5.png"), reference, 0);
    // Each call overwrites the same scratch file, which is why the bytes are returned rather than
    // the path.
    const std::string path = directory + "/packed.dat";
    // An EXPECT, since the ASSERT macros return without a value and do not compile in a function
    // that returns a string.
    EXPECT_TRUE(container.Build(wxFileName(wxString::FromUTF8(path)), passPhrase, nullptr));
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// Replaces the first match of the pattern's text in the XML.
std::string Replace(std::string xml, const std::string& from, const std::string& to)
{
    const size_t at = xml.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Calling replace at npos would throw std::out_of_range. Without a match the failure is
    // recorded and the text goes back unchanged.
    if (at != std::string::npos) {
        xml.replace(at, from.size(), to);
    }
    return xml;
}

TEST_F(DemoSavegameTest, DamagedSavegamesAreRefusedOrAppliedSafely)
{
    RunLuaString("visits = 3");
    // The shown text gives the savegame a text record, so that its XML has the T684 owner link
    // that two of the cases below damage.
    Control().ShowText(Find(eTexts, "Keeper greeting"), Control().GetCurrentCharacter(), 0,
                       TOrvaneObject(), TPoint{});
    Save(3);
    const std::string good = ReadFile(SavegamePath("savegame03.dat"));
    const std::string xml = ReadEntry(SavegamePath("savegame03.dat"), 0);
    const std::string thumbnail = ReadEntry(SavegamePath("savegame03.dat"), 1);
    ASSERT_FALSE(xml.empty());
    ASSERT_FALSE(thumbnail.empty());
    // This comes to 46, so the cut at 20 bytes falls inside the index, and the cut at 56 leaves
    // the index whole with ten bytes after it.
    const size_t indexEnd = 8 + 3 + 2 * 16 + 3;
    // The reference for the refused files. Those come first in the list, before the files that are
    // applied and may change the state, so it stays valid for all of them.
    const std::string before = SavedXml();
    std::string flipped = xml;
    // Breaks the markup while the container packed around it is intact, so the refusal has to come
    // from reading the XML and not from opening the file.
    flipped[flipped.size() / 2] = '<';
    const std::string scratch = m_directory.Path();
    struct TDamage
    {
        const char* what;
        std::string bytes;
        // The result expected from Load. Files with a bad link are still applied, and the game has
        // to cope with the link; the others must be turned down as a whole.
        bool applied;
    };
    const TDamage cases[] = {
        {"empty", "", false},
        {"cut in the magic", good.substr(0, 2), false},
        {"cut in the index", good.substr(0, 20), false},
        {"cut in entry 0", good.substr(0, indexEnd + 10), false},
        {"cut in entry 1", good.substr(0, good.size() - 10), false},
        {"wrong pass phrase", PackSavegame(xml, thumbnail, scratch, "WRONG"), false},
        {"flipped XML byte", PackSavegame(flipped, thumbnail, scratch, kSavegamePassPhrase), false},
        {"entry 0 not XML", PackSavegame("hello", thumbnail, scratch, kSavegamePassPhrase), false},
    };
    std::vector<TDamage> damages(std::begin(cases), std::end(cases));
    // Links (object id T13 in table T19) to records that are missing or of another table.
    const struct
    {
        const char* what;
        // Has to match the saved text exactly, attribute order and values included. In "469 a
        // text" the id stays 0 and the table goes from 4 to 14, so the link leads to a text where
        // a scene belongs.
        const char* from;
        const char* to;
    } links[] = {
        {"469 missing", "<T469 T21=\"F\" T13=\"0\" T19=\"4\"",
         "<T469 T21=\"F\" T13=\"999\" T19=\"4\""},
        {"469 a text", "<T469 T21=\"F\" T13=\"0\" T19=\"4\"",
         "<T469 T21=\"F\" T13=\"0\" T19=\"14\""},
        {"468 a scene", "<T468 T21=\"F\" T13=\"0\" T19=\"0\"",
         "<T468 T21=\"F\" T13=\"0\" T19=\"4\""},
        {"476 a scene", "<T476 T21=\"F\" T13=\"-1\" T19=\"-1\"",
         "<T476 T21=\"F\" T13=\"0\" T19=\"4\""},
        {"477 a scene", "<T477 T21=\"F\" T13=\"0\" T19=\"24\"",
         "<T477 T21=\"F\" T13=\"0\" T19=\"4\""},
        {"684 missing", "<T684 T21=\"F\" T13=\"0\" T19=\"0\"",
         "<T684 T21=\"F\" T13=\"999\" T19=\"0\""},
        {"684 a scene", "<T684 T21=\"F\" T13=\"0\" T19=\"0\"",
         "<T684 T21=\"F\" T13=\"0\" T19=\"4\""},
        {"624 missing", "<T624 T21=\"F\" T13=\"32\" T19=\"14\"",
         "<T624 T21=\"F\" T13=\"9999\" T19=\"14\""},
    };
    for (const auto& link : links) {
        // Each file carries a single damaged link, so a failure points to the one named in its
        // label.
        damages.push_back({link.what,
                           PackSavegame(Replace(xml, link.from, link.to), thumbnail, scratch,
                                        kSavegamePassPhrase),
                           true});
    }
    for (const TDamage& damaged : damages) {
        std::filesystem::remove_all(SavegamePath("savegame05.dat"));
        WriteFile(SavegamePath("savegame05.dat"), damaged.bytes);
        m_log.Clear();
        const bool applied = Load(5);
        EXPECT_EQ(applied, damaged.applied) << damaged.what;
        if (!applied) {
            EXPECT_TRUE(m_log.Contains(wxLOG_Warning, "Could not load the savegame '" +
                                                          SavegamePath("savegame05.dat") + "'."))
                << damaged.what;
        }
        // The game goes on; a refused file left the saved state as it was.
        RunFrames(2);
        if (!applied) {
            EXPECT_EQ(SavedXml(), before) << damaged.what;
        }
        // Checked for applied files too: a scene or character link that leads nowhere must not
        // leave the game without a scene or a current character.
        EXPECT_NE(Control().GetCurrentCharacter(), nullptr) << damaged.what;
        EXPECT_FALSE(Control().GetScene().IsNull()) << damaged.what;
        // A slot of the file shows no caption; one that does not open draws no thumbnail.
        TMSavegame slot(false, 5, 160, 120);
        slot.SetShown(true);
        Renderer().BeginFrame();
        Control().GetScene().MakeCurrent();
        slot.Draw();
        if (!applied) {
            EXPECT_EQ(slot.GetCaption(), wxString()) << damaged.what;
        }
    }
    // A directory of the name is no savegame.
    std::filesystem::remove_all(SavegamePath("savegame05.dat"));
    std::filesystem::create_directory(SavegamePath("savegame05.dat"));
    EXPECT_FALSE(Load(5));
    TMSavegame directory(false, 5, 160, 120);
    EXPECT_FALSE(directory.FileExists());
    Renderer().BeginFrame();
    Control().GetScene().MakeCurrent();
    directory.Draw();
    EXPECT_TRUE(directory.HasThumbnailFailed());
}

// An edited savegame whose two object texts are attached to the boat: the restore keeps the first
// with a warning and drops the other with its record. The kept text then stops, or goes with the
// boat's runtime object and comes back to the new one, safely. The savegame shows the beach or
// the lighthouse; it is loaded on the beach, whose boat takes the texts as they are restored.
TEST_F(DemoSavegameTest, TwoTextsAttachedToOneObjectRestoreAsOne)
{
    const TOrvaneObject boat = Find(eObjects, "Boat");
    const TOrvaneObject gull = Find(eObjects, "Gull");
    const TOrvaneObject beach = Find(eScenes, "Beach");
    const TOrvaneObject lighthouse = Find(eScenes, "Lighthouse");
    const TOrvaneObject line = Find(eTexts, kKeeperGreeting);
    const TOrvaneObject font = Control().GetCurrentCharacter()->GetLink(kCharacterFont);
    // Builds the start of the owner link as the savegame writes it, without the end of the tag.
    // The same form serves as search text and as replacement, so swapping the gull's for the
    // boat's changes just the id and the table.
    const auto attachedTo = [](const TOrvaneObject& object) {
        const TObjectLink link = object.GetObjectLink();
        return "<T684 T21=\"F\" T13=\"" + std::to_string(link.objectId) + "\" T19=\"" +
               std::to_string(link.tableId) + "\"";
    };
    const std::string dropped = "The savegame has a second text attached to the object '" +
                                boat.GetQualifiedName(3).utf8_string() +
                                "' (id: " + std::to_string(boat.GetObjectLink().objectId) +
                                "); it is dropped.";
    // Looks the boat up again on each call, because a change of scene replaces its runtime object
    // and a kept pointer would dangle. Null means either that the shown scene has no boat or that
    // the boat has no text.
    const auto boatText = [&]() -> TGText* {
        TManagedObject* runtime = Control().GetScene().FindObject(boat);
        return runtime == nullptr ? nullptr : runtime->GetOwnedText();
    };
    // Four rounds: each of the two saved scenes, once with the kept text stopped before the scene
    // changes and once with it left in place.
    for (const TOrvaneObject& saved : {lighthouse, beach}) {
        for (const bool stopFirst : {true, false}) {
            SCOPED_TRACE(saved.GetName().utf8_string() + (stopFirst ? ", stopped" : ", left"));
            Control().GetScene().ShowScene(saved, false);
            Control().ShowObjectText(line, boat, 0, font, TPoint{100, 100});
            Control().ShowObjectText(line, gull, 0, font, TPoint{200, 100});
            Save(4);
            const std::string xml = ReadEntry(SavegamePath("savegame04.dat"), 0);
            const std::string thumbnail = ReadEntry(SavegamePath("savegame04.dat"), 1);
            // Goes into slot 5, so the unedited savegame 4 stays as the save wrote it. From here
            // on both text records name the boat as their owner.
            WriteFile(SavegamePath("savegame05.dat"),
                      PackSavegame(Replace(xml, attachedTo(gull), attachedTo(boat)), thumbnail,
                                   m_directory.Path(), kSavegamePassPhrase));
            // Both texts are taken away before the load, so any object text found afterwards comes
            // from the savegame.
            Control().RemoveObjectText(boat);
            Control().RemoveObjectText(gull);
            Control().GetScene().ShowScene(beach, false);
            // Counts the active texts that do not belong to the two objects. The load must bring
            // this number back plus one, which shows that the record of the dropped text is gone
            // as well as its entry in the list.
            const int32_t othersActive = ActiveTextCount();

            m_log.Clear();
            ASSERT_TRUE(Load(5));
            // Counts the matches instead of asking whether there is one, as a warning given twice
            // would also be wrong.
            EXPECT_EQ(std::count_if(m_log.Messages().begin(), m_log.Messages().end(),
                                    [&](const TLoggedMessage& message) {
                                        return message.level == wxLOG_Warning &&
                                               message.text == dropped;
                                    }),
                      1);
            ASSERT_EQ(Control().GetObjectTexts().size(), 1u);
            THText* kept = Control().GetObjectTexts()[0];
            EXPECT_TRUE(kept->GetLink(kActiveTextOwner).Equals(boat));
            EXPECT_EQ(ActiveTextCount(), othersActive + 1);
            // With the beach saved, the boat is there and holds the kept text. With the lighthouse
            // saved, the load ends in a scene without the boat, so the text exists but has no
            // runtime object to hang on.
            EXPECT_EQ(boatText(), saved.Equals(beach) ? kept : nullptr);
            RunFrames(2);
            if (stopFirst) {
                Control().RemoveObjectText(boat);
                EXPECT_TRUE(Control().GetObjectTexts().empty());
            }
            // The boat's runtime object goes with the scene; a new one takes the kept text.
            Control().GetScene().ShowScene(lighthouse, false);
            Control().GetScene().ShowScene(beach, false);
            // In the rounds saved at the lighthouse that leave the text in place, this is the
            // first time after the load that the boat is there to take it. A text that was stopped
            // must not come back.
            EXPECT_EQ(boatText(), stopFirst ? nullptr : kept);
            RunFrames(2);
            // In the stopped rounds the text is already gone, so this also covers a removal that
            // finds nothing to remove.
            Control().RemoveObjectText(boat);
            EXPECT_TRUE(Control().GetObjectTexts().empty());
            EXPECT_EQ(boatText(), nullptr);
            // Runs the game on after the removal, so that a pointer to the removed text left in
            // the scene or its objects would be used and show up here.
            RunFrames(2);
        }
    }
}

} // namespace
