// Object access from scripts: paths and tuples resolved on the demo project with every message
// of a bad path, the table field lists, and the object userdata's text, collection and type
// check.
#include <gtest/gtest.h>
#include <string>

#include "ScriptFixture.h"
#include "data/FieldDefinition.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "script/ObjectPath.h"
#include "script/ObjectUserdata.h"
#include "support/LogCapture.h"

namespace {

using ObjectAccessTest = ScriptTest;

// Each row starts with a fresh handle and a fresh log capture, so neither a record nor a message
// can carry over from one path to the next. A row pins three separate things: the returned bool,
// the record the handle ends on, and the last message logged.
TEST_F(ObjectAccessTest, PathsAndTuplesNameRecordsOrSayWhyNot)
{
    TOrvaneObject beach;
    Project().FindObjectByName("Beach", eScenes, beach);
    // The object id is read from the project, so the tuple holds whatever id Beach has there. The
    // table id is written out and must stay equal to that of eScenes.
    const std::string beachTuple = "(4," + std::to_string(beach.GetObjectLink().objectId) + ")";
    struct TCase
    {
        // A std::string and not a const char*, because beachTuple is only built at run time.
        std::string path;
        // The record's name, "game" for the game record, "" for a null handle.
        const char* found;
        // Kept apart from found, since a null handle doesn't mean failure: "()" and "(-1,-1)"
        // return true and leave the handle null, while an empty path returns false with the same
        // null handle.
        bool result;
        // 0 means that nothing at all may be logged, so a row can't expect the wxWidgets level
        // that has this value.
        wxLogLevel level;
        // Left empty beside a level, it means that only the level is checked, as in the row for
        // the tuple (4,99999).
        std::string message;
    };
    const TCase cases[] = {
        {"Scenes[Beach]", "Beach", true, 0, ""},
        {"Scenes[Beach].T136[Boat]", "Boat", true, 0, ""},
        {"Scenes[Beach].T136[Gull].T171", "Gull flight", true, 0, ""},
        {"Game", "game", true, 0, ""},
        {"Game.T121.T136[Door]", "Door", true, 0, ""},
        {"Game.T117[Lighthouse].T136[Lamp]", "Lamp", true, 0, ""},
        {beachTuple, "Beach", true, 0, ""},
        {"(-1,7)", "game", true, 0, ""},
        {"(-1,-1)", "", true, 0, ""},
        {"()", "", true, 0, ""},
        {"", "", false, 0, ""},
        {"(4,99999)", "", false, wxLOG_Warning, ""},
        {"Nothing[x]", "", false, wxLOG_Error, "Path must start with a valid table-name."},
        {"Game[x]", "", false, wxLOG_Error,
         "Table \"Game\" must not be indexed. There is only one game-object."},
        {"Scenes", "", false, wxLOG_Error,
         "Table is missing \"index\". You must give an object-name or a number in "
         "square-brackets."},
        {"Scenes[Beach", "", false, wxLOG_Error, "Missing closing bracket."},
        {"Scenes[Nowhere]", "", false, wxLOG_Warning,
         "Can't find object \"Nowhere\" in table \"Scenes\"."},
        {"Scenes[Beach]T136", "", false, wxLOG_Error,
         "Expecting '.' before next field-name in path."},
        {"Scenes[Beach].T999", "", false, wxLOG_Error, "Unknown data-field \"T999\"."},
        {"Scenes[Beach].T171", "", false, wxLOG_Error, "Unknown data-field \"T171\"."},
        {"Game.T121[Beach]", "", false, wxLOG_Error, "Field \"T121\" must not be indexed."},
        {"Scenes[Beach].T136", "", false, wxLOG_Error,
         "Field is missing \"index\". You must give an object-name or a number in "
         "square-brackets."},
        {"Scenes[Beach].T136[Boat", "", false, wxLOG_Error, "Missing closing bracket."},
        {"Scenes[Beach].T136[Nobody]", "", false, wxLOG_Warning,
         "Can't find object \"Nobody\" in field \"T136\"."},
        {"Game.T126", "", false, wxLOG_Error, "Field \"T126\" is not a link-field."},
        // Names beyond ASCII reach the messages as written.
        {"Scenes[Beach].T\xC3\xBCr", "", false, wxLOG_Error, "Unknown data-field \"T\xC3\xBCr\"."},
        {"Scenes[Beach].T136[B\xC3\xB6t]", "", false, wxLOG_Warning,
         "Can't find object \"B\xC3\xB6t\" in field \"T136\"."},
        // An empty link leads to no record, which has no fields.
        {"Scenes[Beach].T136[Boat].T171.T235", "", false, wxLOG_Error,
         "Unknown data-field \"T235\"."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path);
        TLogCapture capture;
        TOrvaneObject handle;
        // The rows hold UTF-8 bytes, so the path is converted explicitly; otherwise the rows with
        // names beyond ASCII would depend on the locale.
        EXPECT_EQ(FindObjectByPathOrTuple(wxString::FromUTF8(c.path), handle, true), c.result);
        // The null test comes first, so that GetName is only asked of a handle that has a record.
        // The game record is reduced to a fixed word, which keeps its real name out of the table.
        const std::string found = handle.IsNull()         ? ""
                                  : handle.Equals(Game()) ? "game"
                                                          : handle.GetName().utf8_string();
        EXPECT_EQ(found, c.found);
        if (c.level == 0) {
            EXPECT_EQ(capture.Count(), 0u);
        } else {
            // Guards the back() calls below against an empty list. Being an ASSERT, it ends the
            // whole test, so later rows don't run after such a failure.
            ASSERT_GE(capture.Count(), 1u);
            // Only the last message counts, because a path can log more than one: an unknown table
            // name first draws a warning from the data model and then the parser's own error.
            EXPECT_EQ(capture.Messages().back().level, c.level);
            if (!c.message.empty()) {
                EXPECT_EQ(capture.Messages().back().text, c.message);
            }
        }
    }
}

// The third argument only silences the warnings about objects that don't exist. Malformed paths
// are logged even when it is false, as the misspelt table name shows.
TEST_F(ObjectAccessTest, WarningsOnlyWhenAskedAndTheWalkStopsWhereItFailed)
{
    TLogCapture capture;
    TOrvaneObject handle;
    EXPECT_FALSE(FindObjectByPathOrTuple("Scenes[Nowhere]", handle, false));
    EXPECT_FALSE(FindObjectByPathOrTuple("Scenes[Beach].T136[Nobody]", handle, false));
    EXPECT_FALSE(FindObjectByPathOrTuple("(4,99999)", handle, false));
    // Must stay ahead of the next lookup, which logs into the same capture.
    EXPECT_EQ(capture.Count(), 0u);
    // An unknown table is named by the data model as well.
    EXPECT_FALSE(FindObjectByPathOrTuple("Sceens[Beach]", handle, false));
    EXPECT_TRUE(capture.Contains(wxLOG_Warning, "Invalid table name (plural): Sceens"));
    EXPECT_TRUE(capture.Contains(wxLOG_Error, "Path must start with a valid table-name."));

    // The walk goes from Beach to Boat and fails at T999, so the handle keeps Boat, the last
    // record reached. The check below on "(-1,-1)" builds on that leftover value.
    ASSERT_FALSE(ParseObjectPath("Scenes[Beach].T136[Boat].T999", handle, true));
    EXPECT_EQ(handle.GetName(), "Boat");
    // "(-1,-1)" leaves the handle alone.
    EXPECT_TRUE(FindObjectByPathOrTuple("(-1,-1)", handle, true));
    EXPECT_EQ(handle.GetName(), "Boat");
}

TEST_F(ObjectAccessTest, FieldListsOfEveryTable)
{
    // Starts at -1 because that is the game's table id; kTableCount is one past the last valid id,
    // as the two null checks after the loop confirm.
    for (int32_t tableId = -1; tableId < kTableCount; ++tableId) {
        EXPECT_NE(GetTableFields(tableId), nullptr) << tableId;
    }
    EXPECT_EQ(GetTableFields(-2), nullptr);
    EXPECT_EQ(GetTableFields(kTableCount), nullptr);
    const TFieldList* scenes = GetTableFields(eScenes);
    // ASSERT and not EXPECT, since the next line dereferences the same lookup.
    ASSERT_NE(FindFieldInList(*scenes, 136), nullptr);
    EXPECT_EQ(FindFieldInList(*scenes, 136)->GetValueType(), eValueLinkList);
    // Field 171 exists, but in another table, which is why the path "Scenes[Beach].T171" is
    // refused as an unknown field.
    EXPECT_EQ(FindFieldInList(*scenes, 171), nullptr);
    // Takes the project away from the path parser, after which field lists are null and paths
    // fail. It has to stay at the end, because everything above needs the project.
    SetPathParserProject(nullptr);
    EXPECT_EQ(GetTableFields(eScenes), nullptr);
    TOrvaneObject handle;
    EXPECT_FALSE(FindObjectByPathOrTuple("Scenes[Beach]", handle, true));
}

TEST_F(ObjectAccessTest, ObjectUserdataTellsItsRecordAndOutlivesIt)
{
    TOrvaneObject boat;
    FindObjectByPathOrTuple("Scenes[Beach].T136[Boat]", boat, true);
    // Pushes the userdata on the Lua stack; lua_setglobal then pops it, so the stack is level
    // again.
    PushObjectUserdata(L(), boat);
    lua_setglobal(L(), "boat");
    // The expected text is the name followed by table id and object id, with 6 as the table id of
    // Boat.
    const std::string boatText = "Boat (6," + std::to_string(boat.GetObjectLink().objectId) + ")";
    EXPECT_EQ(Eval("return tostring(boat)"), boatText);
    EXPECT_EQ(Eval("return getmetatable(boat) == getmetatable(game)"), "true");
    // The methods live in a table of their own: neither the metatable nor its finalizer is in
    // reach of a script.
    EXPECT_EQ(Eval("return boat.__index == nil and boat.__gc == nil and "
                   "getmetatable(boat).__gc == nil"),
              "true");

    TOrvaneObject copy;
    // Index -1 is the top of the stack, so each value is pushed, checked and popped before the
    // next one. A missing pop would make the later checks look at the wrong value.
    lua_getglobal(L(), "boat");
    EXPECT_TRUE(IsObjectUserdata(L(), -1));
    EXPECT_TRUE(ToObjectUserdata(L(), copy, -1));
    EXPECT_TRUE(copy.Equals(boat));
    lua_pop(L(), 1);
    lua_pushnumber(L(), 1);
    EXPECT_FALSE(IsObjectUserdata(L(), -1));
    EXPECT_FALSE(ToObjectUserdata(L(), copy, -1));
    lua_pop(L(), 1);

    // A deleted record leaves an empty object.
    Project().DeleteObject(boat);
    // The Lua global still holds its userdata here, so the text shows that the object looks its
    // record up when asked and doesn't keep the name.
    EXPECT_EQ(Eval("return tostring(boat)"), "---Empty---");
    // pcall returns false and the message, and select(2, ...) keeps the message. The function is
    // named '?' because a call through pcall gives Lua no name for it.
    EXPECT_EQ(Eval("return select(2, pcall(getmetatable(game).__tostring, 5))"),
              "bad argument #1 to '?' (Orvane.TOrvaneObject expected, got number)");
    // io.stdout is a userdata too, but of another type, so a check for "is a userdata" alone would
    // not pass here.
    EXPECT_EQ(Eval("return select(2, pcall(getmetatable(game).__tostring, io.stdout))"),
              "bad argument #1 to '?' (Orvane.TOrvaneObject expected, got userdata)");
    // Dropping the last reference and collecting at once runs the finalizer after the record was
    // deleted, while the test is still running.
    Do("boat = nil collectgarbage()");
}

} // namespace
