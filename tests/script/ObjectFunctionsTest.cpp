// The object userdata's functions on records of the demo project: every typed getter over a
// record of its field type, setValue across Lua types and field types with the listeners it
// tells, the identity functions, getObject and getTime as commands, and the sprite userdata.
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "data/EventHandler.h"
#include "data/FieldDefinition.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/TableIds.h"
#include "data/ValueTypes.h"
#include "script/ObjectPath.h"
#include "script/ObjectUserdata.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"

namespace {

// A Lua function that writes any value as text: tables with their keys sorted, userdata by
// tostring.
const char* const kDump = R"(
function dump(v)
  if type(v) ~= "table" then return tostring(v) end
  local keys = {}
  for k in pairs(v) do keys[#keys + 1] = k end
  table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
  local parts = {}
  for _, k in ipairs(keys) do parts[#parts + 1] = tostring(k) .. "=" .. dump(v[k]) end
  return "{" .. table.concat(parts, ",") .. "}"
end)";

// Notes the field id of every change it is told of, in order. Kind and handle are dropped, so a
// test can tell how many changes came and for which fields, but not for which record.
class RecordingListener : public TEventHandlerInterface
{
public:
    void OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle) override
    {
        (void)kind;
        (void)handle;
        changes.push_back(fieldId);
    }
    std::vector<int32_t> changes;
};

class ObjectFunctionsTest : public ScriptTest
{
protected:
    // The base class is constructed first, so the Lua state is ready, and dump is a global
    // function in every test of this fixture.
    ObjectFunctionsTest() { Do(kDump); }

    // The first field of the value type in any table but the game's, with a new record of that
    // table made as the global "rec".
    int32_t MakeRecordWithField(int32_t valueType, TOrvaneObject& record)
    {
        // Starts at 0 and so passes over the game's table, whose id is -1. The game is a single
        // record, and the tests need a new one.
        for (int32_t tableId = 0; tableId < kTableCount; ++tableId) {
            const TFieldList* fields = GetTableFields(tableId);
            for (const auto& field : *fields) {
                // The first match wins, so which table and field a test works on follows from the
                // order of tables and fields. Callers must use the returned id and not assume one.
                if (field->GetValueType() == valueType) {
                    Project().CreateObject(record, tableId, TOrvaneObject(), -1);
                    // The setValue test looks for this name in its error texts, so the two must
                    // change together.
                    record.SetName("Probe");
                    // Replaces the "rec" of an earlier call, so scripts work on the record made
                    // last.
                    PushObjectUserdata(L(), record);
                    lua_setglobal(L(), "rec");
                    return field->GetFieldId();
                }
            }
        }
        // Marks the test as failed but doesn't stop it; the caller goes on with the id -1 and a
        // record that was never created.
        ADD_FAILURE() << "no field of type " << valueType;
        return -1;
    }
};

// Values are stored through the C++ setters and read through Lua, so a fault in setValue can't
// hide one in a getter.
TEST_F(ObjectFunctionsTest, EveryGetterReadsItsFieldType)
{
    struct TCase
    {
        int32_t type;
        const char* getter;
        // A plain function pointer is enough because the lambdas capture nothing; they get the
        // record and the field id as arguments.
        void (*set)(TOrvaneObject&, int32_t);
        // The text that dump gives, with keys sorted by name, so a rect reads height, width, x, y
        // and not in the order of its C++ members.
        std::string expected;
    };
    // The single getFloat drops the fraction: -2.75 comes back as -2, where rounding would give
    // -3. The list getter getFloats keeps fractions, as the last row shows.
    const TCase cases[] = {
        {eValueBool, "getBool", [](TOrvaneObject& r, int32_t f) { r.SetBool(f, true, 2); }, "true"},
        {eValueInt, "getInt", [](TOrvaneObject& r, int32_t f) { r.SetInt(f, -17, 2); }, "-17"},
        {eValueFloat, "getFloat", [](TOrvaneObject& r, int32_t f) { r.SetFloat(f, -2.75f, 2); },
         "-2"},
        {eValueString, "getStr",
         [](TOrvaneObject& r, int32_t f) { r.SetString(f, wxString::FromUTF8("Käpt'n"), 2); },
         "Käpt'n"},
        {eValuePath, "getPath",
         [](TOrvaneObject& r, int32_t f) { r.SetPath(f, wxFileName("sounds", "a.ogg"), 2); },
         "sounds/a.ogg"},
        {eValuePoint, "getPoint",
         [](TOrvaneObject& r, int32_t f) {
             r.SetPoint(f, TPoint{3, -4}, 2);
         },
         "{x=3,y=-4}"},
        {eValueRect, "getRect",
         [](TOrvaneObject& r, int32_t f) {
             r.SetRect(f, TRect{1, 2, 30, 40}, 2);
         },
         "{height=40,width=30,x=1,y=2}"},
        {eValueSprite, "getSprite",
         [](TOrvaneObject& r, int32_t f) {
             // Only path and position are set, so the other values in the expected text, such as
             // pause=-1, are what a new sprite starts with.
             TSprite sprite(wxFileName("pics", "gull.png"));
             sprite.SetPosition(TPoint{5, 6}, -1);
             r.SetSprite(f, sprite, 2);
         },
         "{path=pics/gull.png,pause=-1,position={x=5,y=6},transparency=-1,transpcolor=0}"},
        {eValuePointList, "getPoints",
         [](TOrvaneObject& r, int32_t f) {
             r.SetPointList(f, {{1, 2}, {3, 4}}, 2);
         },
         "{1={x=1,y=2},2={x=3,y=4}}"},
        {eValueRectList, "getRects",
         [](TOrvaneObject& r, int32_t f) {
             r.SetRectList(f, {{1, 2, 3, 4}}, 2);
         },
         "{1={height=4,width=3,x=1,y=2}}"},
        {eValueSpriteList, "getSprites",
         [](TOrvaneObject& r, int32_t f) {
             r.SetSpriteList(f, {TSprite(wxFileName("a.png")), TSprite(wxFileName("b.png"))}, 2);
         },
         "{1={path=a.png,pause=-1,position={x=0,y=0},transparency=-1,transpcolor=0},"
         "2={path=b.png,pause=-1,position={x=0,y=0},transparency=-1,transpcolor=0}}"},
        {eValueIntList, "getInts",
         [](TOrvaneObject& r, int32_t f) {
             r.SetIntList(f, {7, -8, 9}, 2);
         },
         "{1=7,2=-8,3=9}"},
        {eValueFloatList, "getFloats",
         [](TOrvaneObject& r, int32_t f) {
             // Both numbers are exact in binary, so widening them from float to Lua's number adds
             // no stray digits to the text.
             r.SetFloatList(f, {0.5f, -2.25f}, 2);
         },
         "{1=0.5,2=-2.25}"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.getter);
        TOrvaneObject record;
        const int32_t field = MakeRecordWithField(c.type, record);
        c.set(record, field);
        const std::string id = std::to_string(field);
        // The field id is pasted into the script as a number literal. The check after it sends the
        // same digits in quotes and expects no return value, which select('#') tells apart from a
        // nil.
        EXPECT_EQ(Eval("return dump(rec:" + std::string(c.getter) + "(" + id + "))"), c.expected);
        // A field id that is no number gives no value at all.
        EXPECT_EQ(Eval("return select('#', rec:" + std::string(c.getter) + "('" + id + "'))"), "0");
    }
}

// The steps share one script state and build on each other: boat is renamed, found under its new
// name and deleted, while the Lua globals taken at the start stay in use throughout.
TEST_F(ObjectFunctionsTest, LinksParentsNamesAndIdentity)
{
    Do("boat = getObject('Scenes[Beach].T136[Boat]') beach = getObject('Scenes[Beach]')");
    EXPECT_EQ(Eval("return boat:getName()"), "Boat");
    EXPECT_EQ(Eval("return boat:getParent():getName()"), "Beach");
    // A path that starts with '.' is resolved from the object itself and not from a table name.
    EXPECT_EQ(Eval("return beach:getObject('.T136[Boat]'):getName()"), "Boat");
    // The object id isn't fixed, so it is read back from the same call. What this pins is the
    // table id and that the result has just these two keys.
    EXPECT_EQ(Eval("return dump(beach:getId())"),
              "{id=" + Eval("return beach:getId().id") + ",tableId=4}");
    EXPECT_EQ(Eval("return game:getLink(T121):getName()"), "Beach");
    EXPECT_EQ(Eval("return #game:getLinks(T117)"), std::to_string(Game().GetListSize(117)));
    // Lua lists count from 1, so this is the first link of the field.
    EXPECT_EQ(Eval("return game:getLinks(T117)[1]:getName()"), "Beach");
    EXPECT_EQ(Eval("return tostring(emptyObject:isEmpty()) .. tostring(boat:isEmpty())"),
              "truefalse");
    EXPECT_EQ(Eval("return tostring(boat:isAnyObject())"), "false");
    // A failing step answers the record reached, with the reason logged.
    {
        TLogCapture capture;
        // The chained getName would raise an error on nil, so this also shows that a failed walk
        // still returns an object, here boat itself.
        EXPECT_EQ(Eval("return boat:getObject('.T999'):getName()"), "Boat");
        EXPECT_TRUE(capture.Contains(wxLOG_Error, "Unknown data-field \"T999\"."));
    }
    // An argument that is no string gives no return value at all, which differs from returning an
    // empty object.
    EXPECT_EQ(Eval("return select('#', boat:getObject(5))"), "0");
    // The second call passes a number and is ignored without an error; the lookup below still
    // finds the name Dinghy.
    Do("boat:setName('Dinghy') boat:setName(7)");
    EXPECT_EQ(Eval("return getObject('Scenes[Beach].T136[Dinghy]'):getName()"), "Dinghy");
    // Cleared with notification; a deleted record leaves an empty object.
    Do("game:clearLink(T121)");
    EXPECT_EQ(Eval("return game:getLink(T121):isEmpty()"), "true");
    TOrvaneObject boat;
    // The ASSERT keeps DeleteObject from being called with a handle that found nothing.
    ASSERT_TRUE(FindObjectByPathOrTuple("Scenes[Beach].T136[Dinghy]", boat, true));
    Project().DeleteObject(boat);
    EXPECT_EQ(Eval("return tostring(boat)"), "---Empty---");
    // Reading from an object whose record is gone raises no error; getInt answers -1.
    EXPECT_EQ(Eval("return boat:getInt(T126)"), "-1");
    // Called with a dot and not a colon, so the 5 lands in the place of the object and meets the
    // type check.
    EXPECT_EQ(Eval("return select(2, pcall(beach.getName, 5))"),
              "bad argument #1 to '?' (Orvane.TOrvaneObject expected, got number)");
}

// Each row writes its value twice to a fresh record with a listener attached. The first write
// checks the result or the error, the second that an equal value leaves the listener's count
// unchanged.
TEST_F(ObjectFunctionsTest, SetValueWritesByLuaAndFieldTypeAndTellsOnlyChanges)
{
    struct TCase
    {
        int32_t type;
        // Lua source and not a value: it is pasted into the call, so a string needs its own quotes
        // and a row can call getObject.
        const char* value;
        // What the getter reads afterwards, or the error's end.
        const char* getter;
        // When this is empty the read-back is skipped and the getter of the row is never called.
        std::string expected;
        bool fails;
    };
    // An int field takes 3.5 as 4 and -2.5 as -2, so numbers are rounded and not cut, while point
    // coordinates are cut: 1.9 gives 1 and -1.9 gives -1. A single point may lack y, which becomes
    // 0, but inside a list such a point ends the reading. The number 0 counts as true, as in Lua.
    // Nil, functions and coroutines pass without an error, whereas a foreign userdata raises one.
    const TCase cases[] = {
        {eValueInt, "3.5", "getInt", "4", false},
        {eValueInt, "-2.5", "getInt", "-2", false},
        {eValueInt, "true", "getInt", "", true},
        {eValueInt, "'5'", "getInt", "", true},
        {eValueFloat, "0.25", "getFloats", "", false},
        {eValueBool, "0", "getBool", "true", false},
        {eValueBool, "false", "getBool", "false", false},
        {eValueString, "'Leuchtturm'", "getStr", "Leuchtturm", false},
        {eValueString, "12", "getStr", "", true},
        {eValuePath, "'music\\\\theme.ogg'", "getPath", "music/theme.ogg", false},
        {eValuePoint, "{x = 1.9, y = -1.9}", "getPoint", "{x=1,y=-1}", false},
        {eValuePoint, "{x = 7}", "getPoint", "{x=7,y=0}", false},
        {eValueRect, "{x = 1, y = 2, width = 3, height = 4}", "getRect",
         "{height=4,width=3,x=1,y=2}", false},
        {eValueSprite, "{path = 'b.png', position = {x = 2, y = 3}}", "getSprite",
         "{path=b.png,pause=-1,position={x=2,y=3},transparency=-1,transpcolor=0}", false},
        // Written up to the first element that cannot be read.
        {eValuePointList, "{{x = 1, y = 2}, {x = 3}, {x = 5, y = 6}}", "getPoints", "{1={x=1,y=2}}",
         false},
        {eValueRectList, "{{x = 1, y = 2, width = 3, height = 4}}", "getRects",
         "{1={height=4,width=3,x=1,y=2}}", false},
        {eValueSpriteList, "{{path = 'c.png'}}", "getSprites",
         "{1={path=c.png,pause=-1,position={x=0,y=0},transparency=-1,transpcolor=0}}", false},
        {eValueIntList, "{1, 2}", "getInts", "", true},
        {eValueLink, "'Scenes[Beach]'", "getLink", "Beach", false},
        {eValueLink, "getObject('Scenes[Lighthouse]')", "getLink", "Lighthouse", false},
        {eValueLink, "'Scenes[Nowhere]'", "getLink", "", true},
        {eValueLinkList, "{'Scenes[Beach]', getObject('Scenes[Lighthouse]')}", "getLinks", "",
         false},
        {eValueLinkList, "{'Scenes[Nowhere]'}", "getLinks", "", true},
        {eValueInt, "nil", "getInt", "", false},
        {eValueInt, "print", "getInt", "", false},
        {eValueInt, "coroutine.create(function() end)", "getInt", "", false},
        {eValueInt, "io.stdout", "getInt", "", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.value));
        TOrvaneObject record;
        const int32_t field = MakeRecordWithField(c.type, record);
        RecordingListener listener;
        // Attached only after the record has been created and named, so those steps don't show up
        // among the recorded changes.
        record.AddListener(&listener, kChangeFieldValue);
        const std::string id = std::to_string(field);
        const std::string call = "rec:setValue(" + id + ", " + c.value + ")";
        // pcall turns a raised error into text, so success and failure both arrive as one string.
        const std::string result =
            Eval("local ok, e = pcall(function() " + call + " end) return ok and 'ok' or e");
        if (c.fails) {
            // Ends in "(e" because the table name that follows starts with e and differs with the
            // field type, as in "(eGame,1)".
            const std::string prefix = "test:1: call to setValue on object Probe (e";
            // rfind with position 0 can only match at the very start, which makes this a test for
            // the prefix.
            EXPECT_EQ(result.rfind(prefix, 0), 0u) << result;
            // Looks for the object id and the end of the sentence anywhere in the text, so more
            // lines may follow the line break.
            EXPECT_NE(result.find("," + Eval("return rec:getId().id") + ") failed\n"),
                      std::string::npos)
                << result;
            // A refused write must not reach listeners, not even for a value that was partly read.
            EXPECT_TRUE(listener.changes.empty());
        } else {
            EXPECT_EQ(result, "ok");
            if (!c.expected.empty()) {
                // getLink returns an object, whose text would contain an id, so its name is
                // compared; other results go through dump.
                const std::string read =
                    std::string(c.getter) == "getLink"
                        ? Eval("return rec:getLink(" + id + "):getName()")
                        : Eval("return dump(rec:" + std::string(c.getter) + "(" + id + "))");
                EXPECT_EQ(read, c.expected);
            }
            // Writing the same value again tells nobody.
            const size_t told = listener.changes.size();
            EXPECT_EQ(
                Eval("local ok, e = pcall(function() " + call + " end) return ok and 'ok' or e"),
                "ok");
            // Compares the count before and after the second write only. How many changes the
            // first write reported is not checked.
            EXPECT_EQ(listener.changes.size(), told);
        }
        // The listener is local to this pass of the loop while the record lives on in the project,
        // so it must be removed before it goes out of scope. An ASSERT or an early exit above
        // would skip this.
        record.RemoveListener(&listener);
    }
    // The id must be a number.
    EXPECT_EQ(Eval("return select(2, pcall(game.setValue, game, 'T126', 1))"),
              "call to setValue on object " + Game().GetName().utf8_string() +
                  " (eGame,1) failed, first argument is not a number.\n");
}

TEST_F(ObjectFunctionsTest, GetObjectAndGetTimeAreCommands)
{
    {
        TLogCapture capture;
        // The false turns off the warning, and the result is an empty object and not nil, so
        // scripts can call methods on it without a check.
        EXPECT_EQ(Eval("return tostring(getObject('Scenes[Nowhere]', false))"), "---Empty---");
        // Has to come before the "Game[x]" call, which logs an error into the same capture.
        EXPECT_EQ(capture.Count(), 0u);
        EXPECT_EQ(Eval("return tostring(getObject('(-1,-1)'))"), "---Empty---");
        // The table id -1 is enough to name the game; the object id 5 beside it doesn't matter.
        EXPECT_EQ(Eval("return getObject('(-1,5)'):getId().tableId"), "-1");
        EXPECT_EQ(Eval("return tostring(getObject('Game[x]'))"), "---Empty---");
        EXPECT_TRUE(capture.Contains(
            wxLOG_Error, "Table \"Game\" must not be indexed. There is only one game-object."));
    }
    // Time moves only through Advance from here on, so the expected milliseconds are exact.
    TManualClock clock;
    // The process-wide timer restarts on the test's clock.
    Eval("return getTime({flags = 1, reset = true})");
    clock.Advance(250);
    EXPECT_EQ(Eval("return getTime()"), "250");
    // The short flag name works like the long one. The call answers the time up to the reset, 250,
    // and the next call shows 0 because the timer then started anew.
    EXPECT_EQ(Eval("return getTime({flags = 1, r = true})"), "250");
    EXPECT_EQ(Eval("return getTime()"), "0");
    clock.Advance(40);
    // Only the 40 since the last reset are reported, and a key that the command doesn't know is
    // passed over without an error.
    EXPECT_EQ(Eval("return getTime({flags = 1, reset = false, unknownKey = 3})"), "40");
}

TEST_F(ObjectFunctionsTest, SpritesKeepPathAndPosition)
{
    // The argument must be a string, but it doesn't become the path: the new sprite describes
    // itself as empty.
    Do("s = createSprite('anything')");
    EXPECT_EQ(Eval("return tostring(s)"), "Sprite: Empty");
    // After C++ and Lua have each resolved their escapes, the path holds one backslash, which
    // getPath returns as a forward slash. The position loses its fractions, 3.7 to 3 and -2.2 to
    // -2, and the number given to setPath is ignored.
    Do("s:setPath('pics\\\\gull.png') s:setPosition({x = 3.7, y = -2.2}) s:setPath(5)");
    EXPECT_EQ(Eval("return s:getPath()"), "pics/gull.png");
    EXPECT_EQ(Eval("return dump(s:getPosition())"), "{x=3,y=-2}");
    // A missing coordinate becomes 0; the x of 3 set before is not kept.
    Do("s:setPosition({y = 9})");
    EXPECT_EQ(Eval("return dump(s:getPosition())"), "{x=0,y=9}");
    EXPECT_EQ(Eval("return tostring(s)"),
              "Sprite: path pics/gull.png, width 0, height 0, pos (0,9)");
    EXPECT_EQ(Eval("return s:getWidth() + s:getHeight()"), "0");
    EXPECT_EQ(Eval("return select(2, pcall(createSprite))"),
              "bad argument #1 to '?' (string expected, got no value)");
    // The game object is a userdata as well, so this shows that sprite methods tell the two types
    // apart.
    EXPECT_EQ(Eval("return select(2, pcall(s.getPath, game))"),
              "bad argument #1 to '?' (Orvane.TSprite expected, got userdata)");
    EXPECT_EQ(Eval("return s.__gc == nil and getmetatable(s).__gc == nil"), "true");
    // Forces the sprite's finalizer to run inside the test and not only when the Lua state closes.
    Do("s = nil collectgarbage()");
}

} // namespace
