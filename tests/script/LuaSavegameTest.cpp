// The game's Lua globals in savegames: what is stored (and what is left out) and how it comes
// back, the depth limit with its warning, and records that only a damaged or crafted savegame
// holds, which must restore without harm and without repeating work.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "data/FieldsScripts.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "script/LuaHost.h"
#include "script/LuaSavegame.h"
#include "storage/MemoryBuffer.h"
#include "storage/XMLStringWriter.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

class LuaSavegameTest : public ScriptTest
{
protected:
    ~LuaSavegameTest() override { Project().ClearSavegameOnlyTable(eScriptVariables); }

    // The top-level record of the global, or a null handle.
    TOrvaneObject FindGlobalRecord(const char* name)
    {
        TObjectVector records;
        Project().GetTableObjects(eScriptVariables, records, false);
        TOrvaneObject found;
        for (const TOrvaneObject* record : records) {
            if (record->GetBool(kScriptVariableIsGlobal) && record->GetName() == name) {
                found = *record;
            }
        }
        OwnedPointerVectorClear(records);
        return found;
    }

    // A record as a savegame holds it; a null parent makes it a global.
    TOrvaneObject AddRecord(const TOrvaneObject& parent, const wxString& name, int32_t keyType,
                            int32_t valueType, const wxString& text)
    {
        TOrvaneObject record;
        if (parent.IsNull()) {
            Project().CreateSaveGameObject(record, eScriptVariables, TOrvaneObject());
        } else {
            Project().CreateObject(record, eScriptVariables, parent, kScriptVariableEntries);
        }
        record.SetName(name);
        record.SetInt(kScriptVariableKeyType, keyType, kWriteSilently);
        record.SetInt(kScriptVariableValueType, valueType, kWriteSilently);
        record.SetString(kScriptVariableText, text, kWriteSilently);
        record.SetBool(kScriptVariableIsGlobal, parent.IsNull(), kWriteSilently);
        return record;
    }

    int32_t RecordCount() { return Project().GetObjectCount(eScriptVariables); }

    // Writes the project's savegame to a file and loads it back, as saving and loading a game
    // do; the size of the file written.
    size_t SaveAndLoadSavegame()
    {
        TXMLStringWriter writer;
        EXPECT_TRUE(Project().SaveSavegame(writer));
        const TMemoryBuffer& text = writer.GetBuffer();
        const TBytes bytes(text.GetData(), text.GetData() + text.GetLength());
        const std::string path = m_scratch.File("slot.sav");
        WriteWholeFile(path, bytes);
        Project().ClearSavegameOnlyTable(eScriptVariables);
        EXPECT_TRUE(Project().LoadSavegame(wxFileName(path), ""));
        return bytes.size();
    }

    TScratchDirectory m_scratch;
};

constexpr int32_t kNumber = LUA_TNUMBER;
constexpr int32_t kString = LUA_TSTRING;
constexpr int32_t kBoolean = LUA_TBOOLEAN;
constexpr int32_t kTable = LUA_TTABLE;

TEST_F(LuaSavegameTest, GlobalsComeBackAsTheyWereSaved)
{
    Do("half = 2.5 big = 1e300 text = 'äö€' yes = true no = false "
       "nested = {list = {1, 'two', {three = 3}}, [2.7] = 'key', [-3.9] = 'negative'} "
       "temp = {_temporary_ = true, x = 1} flagged = {_temporary_ = false} "
       "meta = setmetatable({}, {__index = {_temporary_ = 1}}) "
       "fn = function() end co = coroutine.create(fn) "
       "print = function() end");
    TLogCapture capture;
    SaveLuaGlobals(Project());
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(FindGlobalRecord("half").GetString(kScriptVariableText), "2.5");
    EXPECT_EQ(FindGlobalRecord("big").GetString(kScriptVariableText), "1e+300");
    EXPECT_EQ(FindGlobalRecord("yes").GetString(kScriptVariableText), "true");
    EXPECT_EQ(FindGlobalRecord("nested").GetInt(kScriptVariableValueType), kTable);
    // Any value of "_temporary_" but nil leaves a table out.
    for (const char* absent : {"temp", "flagged", "meta", "fn", "co", "print", "eGame", "game"}) {
        EXPECT_TRUE(FindGlobalRecord(absent).IsNull()) << absent;
    }

    Do("half, big, text, yes, no, nested = nil");
    RestoreLuaGlobals(Project());
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(Eval("return half"), "2.5");
    EXPECT_EQ(Eval("return big"), "1e+300");
    EXPECT_EQ(Eval("return text"), "äö€");
    EXPECT_EQ(Eval("return tostring(yes) .. tostring(no)"), "truefalse");
    EXPECT_EQ(Eval("return nested.list[1] .. nested.list[2] .. nested.list[3].three"), "1two3");
    EXPECT_EQ(Eval("return nested[2] .. ' ' .. nested[-3]"), "key negative");
    // What was not saved keeps its value; built-ins are never overwritten.
    EXPECT_EQ(Eval("return type(fn) .. type(print) .. temp.x"), "functionfunction1");
}

TEST_F(LuaSavegameTest, DeepAndSelfReferencingTablesAreCutAtNineLevelsWithAWarning)
{
    Do("deep = {} local t = deep for i = 2, 12 do t.next = {level = i} t = t.next end "
       "loop = {} loop.me = loop");
    TLogCapture capture;
    SaveLuaGlobals(Project());
    const std::string warning =
        "' was not saved because there are more than 10 nested levels. Either fix possible "
        "cyclic reference or use '_temporary_' field to avoid table being stored in savegames.";
    EXPECT_TRUE(capture.Contains(wxLOG_Warning, "The whole lua table 'deep" + warning));
    EXPECT_TRUE(capture.Contains(wxLOG_Warning, "The whole lua table 'loop" + warning));
    // Each keeps its global's table and nine tables below it, the last without contents; the
    // deep tables 2 to 9 also keep their "level".
    EXPECT_EQ(RecordCount(), (1 + 9 + 8) + (1 + 9));

    Do("deep, loop = nil");
    RestoreLuaGlobals(Project());
    EXPECT_EQ(Eval("local t, n = deep, 1 while t.next do t = t.next n = n + 1 end return n"), "10");
    EXPECT_EQ(Eval("return deep.next.next.next.next.next.next.next.next.level"), "9");
    EXPECT_EQ(Eval("return next(deep.next.next.next.next.next.next.next.next.next)"), "nil");
    EXPECT_EQ(Eval("return loop.me.me.me.me.me.me.me.me.me.me"), "nil");
    EXPECT_EQ(Eval("return type(loop.me.me.me.me.me.me.me.me.me)"), "table");
}

TEST_F(LuaSavegameTest, SavingLeavesTheStackAndKeysTruncatedToIntegers)
{
    Do("keys = {[2.7] = 'a', [1e10 + 0.5] = 'b', [1/0] = 'inf', [2^70] = 'huge', [true] = 'x'}");
    TStackCheck stack(L());
    SaveLuaGlobals(Project());
    EXPECT_TRUE(stack.Unchanged());
    Do("keys = nil");
    RestoreLuaGlobals(Project());
    EXPECT_TRUE(stack.Unchanged());
    EXPECT_EQ(Eval("return keys[2] .. keys[10000000000]"), "ab");
    EXPECT_EQ(Eval("local n = 0 for _ in pairs(keys) do n = n + 1 end return n"), "2");
}

TEST_F(LuaSavegameTest, CraftedRecordsRestoreWithoutHarm)
{
    const TOrvaneObject none;
    // A table among whose entries are itself and its parent.
    TOrvaneObject cyclic = AddRecord(none, "cyclic", kString, kTable, "");
    TOrvaneObject child = AddRecord(cyclic, "child", kString, kTable, "");
    AddRecord(child, "value", kString, kNumber, "5");
    child.SetLink(kScriptVariableEntries, child, false);
    child.SetLink(kScriptVariableEntries, cyclic, false);
    // A chain a thousand deep.
    TOrvaneObject link = AddRecord(none, "chain", kString, kTable, "");
    for (int i = 0; i < 1000; ++i) {
        link = AddRecord(link, "down", kString, kTable, "");
    }
    // Built-in names, bad numbers and types, keys of other kinds, an entry of another table.
    AddRecord(none, "print", kString, kString, "overwritten");
    AddRecord(none, "eGame", kString, kNumber, "7");
    AddRecord(none, "badNumber", kString, kNumber, "two");
    AddRecord(none, "commaNumber", kString, kNumber, "2,5");
    AddRecord(none, "fromNumberKey", kNumber, kString, "global by name");
    AddRecord(none, "oddType", kString, 6, "x");
    AddRecord(none, "maybe", kString, kBoolean, "True");
    TOrvaneObject mixed = AddRecord(none, "mixed", kString, kTable, "");
    AddRecord(mixed, "nan", kNumber, kString, "nan");
    AddRecord(mixed, "1.5", kNumber, kString, "one and a half");
    AddRecord(mixed, "boolKey", kBoolean, kString, "x");
    AddRecord(mixed, "notANumber", kNumber, kString, "y");
    TOrvaneObject beach;
    Project().FindObjectByName("Beach", eScenes, beach);
    mixed.SetLink(kScriptVariableEntries, beach, false);

    TStackCheck stack(L());
    TLogCapture capture;
    RestoreLuaGlobals(Project());
    EXPECT_TRUE(stack.Unchanged());
    EXPECT_EQ(Eval("return cyclic.child.value"), "5");
    EXPECT_EQ(Eval("local n = 0 for _ in pairs(cyclic.child) do n = n + 1 end return n"), "1");
    EXPECT_EQ(Eval("local t, n = chain, 0 while next(t) do t = t.down n = n + 1 end return n"),
              "9");
    EXPECT_EQ(Eval("return type(print) .. ' ' .. eGame"), "function -1");
    EXPECT_EQ(Eval("return tostring(badNumber) .. tostring(commaNumber) .. tostring(oddType)"),
              "nilnilnil");
    EXPECT_EQ(Eval("return fromNumberKey"), "global by name");
    EXPECT_EQ(Eval("return maybe"), "false");
    EXPECT_EQ(Eval("local n = 0 for k, v in pairs(mixed) do n = n + 1 end return n .. mixed[1.5]"),
              "1one and a half");
    // A strict metatable's refusal is logged, and the other globals come back all the same.
    Do("maybe = nil setmetatable(_G, {__newindex = function(t, k, v) if k == 'maybe' then "
       "error('strict') end "
       "rawset(t, k, v) end})");
    capture.Clear();
    RestoreLuaGlobals(Project());
    EXPECT_TRUE(capture.ContainsPart(wxLOG_Warning, "The lua variable 'maybe' could not be "
                                                    "restored: "));
    EXPECT_EQ(Eval("return cyclic.child.value"), "5");
    Do("setmetatable(_G, nil)");
}

TEST_F(LuaSavegameTest, TemporaryLookupsThroughMetatablesAreProtected)
{
    Do("raising = setmetatable({x = 1}, {__index = function() error('lookup refused') end})");
    TLogCapture capture;
    SaveLuaGlobals(Project());
    EXPECT_TRUE(capture.ContainsPart(
        wxLOG_Warning, "Could not look up '_temporary_' in the lua table 'raising': "));
    // Saved all the same.
    EXPECT_FALSE(FindGlobalRecord("raising").IsNull());
}

// Savegames whose tables list an entry again: k times in a row at each of nine levels, nine
// levels of three tables of which each lists all three tables of the level below, or a chain
// whose tables list themselves and the global's table. A saved game never holds any of them.
// Each entry is restored once, where it is first listed, with one warning for the whole file;
// restoring it once per listing would make k^8 or 3^8 tables.
TEST_F(LuaSavegameTest, EntriesListedMoreThanOnceAreRestoredOnceWithOneWarning)
{
    enum class TShape
    {
        Repeated,
        Shared,
        Cyclic
    };
    struct TCase
    {
        const char* label;
        TShape shape;
        int perLevel;
        int tables; // the tables reachable from the global once it is restored
    };
    const TCase cases[] = {
        {"each entry three times", TShape::Repeated, 3, 9},
        {"three shared entries per level", TShape::Shared, 3, 1 + 3 * 8},
        {"tables listing themselves and the global", TShape::Cyclic, 1, 9},
        // A savegame of 20 to 30 KB, the demo's own records a few of them; read once per
        // listing, its deepest table would be made 30^8 times.
        {"each entry thirty times", TShape::Repeated, 30, 9},
    };
    Do("function countTables(t) local n = 1 for _, v in pairs(t) do "
       "if type(v) == 'table' then n = n + countTables(v) end end return n end");
    const TOrvaneObject none;
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.label);
        TOrvaneObject top = AddRecord(none, "crafted", kString, kTable, "");
        std::vector<TOrvaneObject> above{top};
        for (int level = 2; level <= 9; ++level) {
            std::vector<TOrvaneObject> tables;
            if (test.shape != TShape::Shared) {
                tables.push_back(AddRecord(above[0], "down", kString, kTable, ""));
                for (int repeat = 1; repeat < test.perLevel; ++repeat) {
                    above[0].SetLink(kScriptVariableEntries, tables[0], false);
                }
                if (test.shape == TShape::Cyclic) {
                    tables[0].SetLink(kScriptVariableEntries, tables[0], false);
                    tables[0].SetLink(kScriptVariableEntries, top, false);
                }
            } else {
                for (const char* key : {"a", "b", "c"}) {
                    tables.push_back(AddRecord(above[0], key, kString, kTable, ""));
                }
                for (size_t other = 1; other < above.size(); ++other) {
                    for (const TOrvaneObject& table : tables) {
                        above[other].SetLink(kScriptVariableEntries, table, false);
                    }
                }
            }
            above = tables;
        }
        AddRecord(above[0], "leaf", kString, kBoolean, "true");
        const size_t size = SaveAndLoadSavegame();
        if (test.perLevel == 30) { // the file is as big as the label says
            EXPECT_GT(size, 18000u);
            EXPECT_LT(size, 30000u);
        }
        // The repeats are still there after the file was read.
        TObjectVector entries;
        FindGlobalRecord("crafted").GetLinkList(kScriptVariableEntries, 0, entries);
        EXPECT_EQ(entries.size(), static_cast<size_t>(test.perLevel));
        OwnedPointerVectorClear(entries);

        // Every table made while restoring stays in the Lua heap until the collector runs again.
        TLogCapture capture;
        lua_gc(L(), LUA_GCSTOP, 0);
        const int heapBefore = lua_gc(L(), LUA_GCCOUNT, 0);
        RestoreLuaGlobals(Project());
        const int heapGrowth = lua_gc(L(), LUA_GCCOUNT, 0) - heapBefore;
        lua_gc(L(), LUA_GCRESTART, 0);
        EXPECT_LT(heapGrowth, 16) << "kilobytes";
        EXPECT_EQ(Eval("return countTables(crafted)"), std::to_string(test.tables));
        const std::string path = test.shape == TShape::Shared ? "a" : "down";
        std::string deepest = "crafted";
        for (int level = 2; level <= 9; ++level) {
            deepest += "." + path;
        }
        EXPECT_EQ(Eval("return " + deepest + ".leaf"), "true");
        EXPECT_EQ(capture.Count(), 1u);
        EXPECT_TRUE(capture.Contains(wxLOG_Warning,
                                     "The savegame lists some Lua table entries more than once; "
                                     "each was restored only where it is first listed."));
        Project().ClearSavegameOnlyTable(eScriptVariables);
        Do("crafted = nil");
    }
}

} // namespace
