// Lua values and the data model's: points, rectangles and sprites read with their truncation and
// rounding and what a failed read leaves, the lists with their element rules and the Lua errors
// they ask for, the pushers read back, and texts that are not UTF-8.
#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "ScriptFixture.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "script/LuaText.h"
#include "script/LuaValues.h"

namespace {

using LuaValuesTest = ScriptTest;

// The four fields are taken in the order x, y, width, height, and the first one that is nil ends
// the read with false. A value of the wrong type is no failure: '7' converts to 7, while 'seven',
// true and a table count as 0. With {y = 2} the read already stops at x, so y stays 0 although the
// table has it. An error from an __index function also ends as a plain false.
TEST_F(LuaValuesTest, PointsAndRectanglesTruncateAndKeepWhatWasReadBeforeAFailure)
{
    struct TCase
    {
        const char* table;
        bool read;
        TRect rect;
    };
    // Points read x and y of the same tables.
    const TCase cases[] = {
        {"{x = 1.9, y = -1.9, width = 2.5, height = -0.5}", true, {1, -1, 2, 0}},
        {"{x = '7', y = 'seven', width = true, height = {}}", true, {7, 0, 0, 0}},
        {"{x = 5}", false, {5, 0, 0, 0}},
        {"{x = 1, y = 2, width = 3}", false, {1, 2, 3, 0}},
        {"{y = 2}", false, {0, 0, 0, 0}},
        {"setmetatable({}, {__index = function() error('no') end})", false, {0, 0, 0, 0}},
        {"12", false, {0, 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.table);
        Push(c.table);
        // Taken after the push, so the table under test belongs to the expected stack, and the
        // check must come before the pop.
        TStackCheck stack(L());
        TRect rect;
        EXPECT_EQ(ReadLuaRect(L(), rect, -1), c.read);
        EXPECT_EQ(rect, c.rect);
        TPoint point;
        const bool pointRead = ReadLuaPoint(L(), point, -1);
        // A point needs just x and y, so {x = 1, y = 2, width = 3} gives a point though the
        // rectangle fails for want of a height. It is the one row where the two results differ.
        EXPECT_EQ(pointRead, c.read || (c.rect.x == 1 && c.rect.y == 2));
        EXPECT_EQ(point, (TPoint{c.rect.x, c.rect.y}));
        EXPECT_TRUE(stack.Unchanged());
        lua_pop(L(), 1);
    }
}

// Transparency rounds halves to the even number, so 1.5 and 2.5 both give mode 2, while 255.9 and
// 40.7 are cut to 255 and 40. The colour key is taken with mode 1 and stays 0 with mode 2. A
// transparency given as a string is not accepted, unlike a path given as a number, which becomes
// its text. A path of true still counts as present and leaves the path empty.
TEST_F(LuaValuesTest, SpritesRoundTransparencyAndTruncateTheRest)
{
    struct TCase
    {
        const char* table;
        const char* path;
        TPoint position;
        int32_t mode;
        int32_t colorKey;
        int32_t pause;
    };
    const TCase cases[] = {
        {"{path = 'pics/a.png'}", "pics/a.png", {0, 0}, -1, 0, -1},
        {"{path = 'b.png', position = {x = 3.9}, transparency = 1.5, transpcolor = 255.9, "
         "pause = 40.7}",
         "b.png",
         {3, 0},
         2,
         0,
         40},
        {"{path = 'c.png', position = {x = 1, y = 2}, transparency = 1, transpcolor = 255.9}",
         "c.png",
         {1, 2},
         1,
         255,
         -1},
        {"{path = 'd.png', transparency = 2.5, position = 7}", "d.png", {0, 0}, 2, 0, -1},
        {"{path = 'dir\\\\e.png', transparency = '1'}", "dir/e.png", {0, 0}, -1, 0, -1},
        {"{path = 12}", "12", {0, 0}, -1, 0, -1},
        {"{path = true}", "", {0, 0}, -1, 0, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.table);
        Push(c.table);
        TSprite sprite;
        // Values a table could not have set by chance: the position must be replaced even where
        // the table has none or an unusable one, giving {0, 0}, while the scale of 50 must survive
        // the read.
        sprite.SetPosition(TPoint{9, 9}, 50);
        ASSERT_TRUE(ReadLuaSprite(L(), sprite, -1));
        lua_pop(L(), 1);
        EXPECT_EQ(PathToLuaText(sprite.GetPath()), c.path);
        EXPECT_EQ(sprite.GetPosition(), c.position);
        EXPECT_EQ(sprite.GetScale(), 50);
        EXPECT_EQ(sprite.GetTransparencyMode(), c.mode);
        EXPECT_EQ(sprite.GetColorKey(), c.colorKey);
        EXPECT_EQ(sprite.GetPause(), c.pause);
    }
    // Without a path nothing changes.
    Push("{position = {x = 1, y = 1}, pause = 5}");
    // The path decides before any other field is applied, so the pause of 5 and the position in
    // the table must not reach the sprite.
    TSprite sprite;
    sprite.SetPause(77);
    EXPECT_FALSE(ReadLuaSprite(L(), sprite, -1));
    EXPECT_EQ(sprite.GetPause(), 77);
    EXPECT_EQ(sprite.GetPosition(), (TPoint{0, 0}));
    lua_pop(L(), 1);
}

TEST_F(LuaValuesTest, ListsEndAtTheFirstNilAndFailAtAWrongElement)
{
    // The expected list is compared after failures too, because the elements before the wrong one
    // are kept.
    auto ints = [this](const char* table, bool read, TIntList expected) {
        Push(table);
        TIntList list;
        EXPECT_EQ(ReadLuaIntList(L(), list, -1), read) << table;
        EXPECT_EQ(list, expected) << table;
        lua_pop(L(), 1);
    };
    // The nil at the third place ends the list as a success, so the 4 behind it is never seen.
    ints("{1, 2, nil, 4}", true, {1, 2});
    // 3e10 is beyond 32 bits and is held at the largest int32_t instead of wrapping round.
    ints("{1.9, -1.9, 3e10}", true, {1, -1, 2147483647});
    // Numeric strings are refused here, although the coordinates of a rectangle accept them.
    ints("{1, '2'}", false, {1});
    ints("{}", true, {});

    // 1e40 is too large for a float and becomes infinity, which does not fail the read.
    Push("{0.5, 2, 1e40}");
    TFloatList floats;
    EXPECT_TRUE(ReadLuaFloatList(L(), floats, -1));
    ASSERT_EQ(floats.size(), 3u);
    EXPECT_EQ(floats[0], 0.5f);
    EXPECT_TRUE(std::isinf(floats[2]));
    lua_pop(L(), 1);

    // Lua itself would convert the 3 to text, but a string list takes real strings and stops
    // there.
    Push("{'a', 'b', 3}");
    TStringList strings;
    EXPECT_FALSE(ReadLuaStringList(L(), strings, -1));
    EXPECT_EQ(strings, (TStringList{"a", "b"}));
    lua_pop(L(), 1);

    Push("{{path = 'a.png'}, {path = 'b.png', pause = 3}, 5}");
    TSpriteList sprites;
    EXPECT_FALSE(ReadLuaSpriteList(L(), sprites, -1));
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[1].GetPause(), 3);
    lua_pop(L(), 1);
}

// The readers do not raise the Lua error themselves; they return false and describe it in the
// TLuaRaise, with the type name of the element that cannot be indexed. An element that is a table
// but lacks a field, such as {x = 1}, fails without asking for an error.
TEST_F(LuaValuesTest, PointAndRectListsAskForTheIndexingErrorOfANonTable)
{
    struct TCase
    {
        const char* table;
        bool read;
        size_t count;
        const char* raised;
    };
    const TCase cases[] = {
        {"{{x = 1, y = 2, width = 3, height = 4}, {x = -1, y = -2, width = 0, height = 0}}", true,
         2, ""},
        {"{{x = 1, y = 2, width = 3, height = 4}, 5}", false, 1, "number"},
        {"{{x = 1, y = 2, width = 3, height = 4}, false}", false, 1, "boolean"},
        {"{'text'}", false, 0, "string"},
        {"{{x = 1, y = 2, width = 3, height = 4}, {x = 1}}", false, 1, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.table);
        Push(c.table);
        TStackCheck stack(L());
        TLuaRaise raise;
        TRectList rects;
        EXPECT_EQ(ReadLuaRectList(L(), rects, -1, &raise), c.read);
        EXPECT_EQ(rects.size(), c.count);
        EXPECT_STREQ(raise.typeName, c.raised);
        // The expected kind follows from the text: an empty type name means that no error is asked
        // for.
        EXPECT_EQ(raise.kind, *c.raised != '\0' ? TLuaRaise::eIndexNonTable : TLuaRaise::eNone);
        TLuaRaise pointRaise;
        TPointList points;
        EXPECT_EQ(ReadLuaPointList(L(), points, -1, &pointRaise), c.read);
        EXPECT_EQ(points.size(), c.count);
        EXPECT_STREQ(pointRaise.typeName, c.raised);
        EXPECT_TRUE(stack.Unchanged());
        lua_pop(L(), 1);
    }
}

// The vector owns the objects it receives, also those read before a failure, so it is cleared
// after each read and before it is used again.
TEST_F(LuaValuesTest, ObjectListsMixUserdataAndPaths)
{
    TOrvaneObject keeper;
    Project().FindObjectByName("Keeper", eCharacters, keeper);
    ASSERT_FALSE(keeper.IsNull());
    Push("{game, 'Characters[Keeper]', '(-1,1)'}");
    TObjectVector objects;
    EXPECT_TRUE(ReadLuaObjectList(L(), objects, -1, nullptr));
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_TRUE(objects[0]->Equals(Game()));
    EXPECT_TRUE(objects[1]->Equals(keeper));
    EXPECT_TRUE(objects[2]->Equals(Game()));
    OwnedPointerVectorClear(objects);
    lua_pop(L(), 1);

    Push("{game, 'Characters[Nobody]'}");
    EXPECT_FALSE(ReadLuaObjectList(L(), objects, -1, nullptr));
    EXPECT_EQ(objects.size(), 1u);
    OwnedPointerVectorClear(objects);
    lua_pop(L(), 1);

    // io.stdout is a userdata, but not one of the data model's. The argument reported is the
    // list's absolute stack position, although the list was passed as -1.
    Push("{game, io.stdout}");
    TLuaRaise raise;
    EXPECT_FALSE(ReadLuaObjectList(L(), objects, -1, &raise));
    EXPECT_EQ(raise.kind, TLuaRaise::eForeignUserdata);
    EXPECT_EQ(raise.argument, lua_gettop(L()));
    OwnedPointerVectorClear(objects);
    lua_pop(L(), 1);
}

// One stack check spans the whole test, so each pushed value has to be taken off again, by lua_pop
// or by lua_setglobal, which pops what it stores.
TEST_F(LuaValuesTest, PushedValuesReadBackAsTheyWere)
{
    TStackCheck stack(L());
    // The polygon separator has to pass through the table like an ordinary point, or the polygons
    // on either side would run together.
    const TPointList points = {{1, 2}, kPolygonSeparator, {-3, 4}};
    PushLuaPointList(L(), points);
    TPointList pointsBack;
    EXPECT_TRUE(ReadLuaPointList(L(), pointsBack, -1, nullptr));
    EXPECT_EQ(pointsBack, points);
    lua_pop(L(), 1);

    const TRectList rects = {{1, 2, 3, 4}, {-5, 6, 0, 8}};
    PushLuaRectList(L(), rects);
    TRectList rectsBack;
    EXPECT_TRUE(ReadLuaRectList(L(), rectsBack, -1, nullptr));
    EXPECT_EQ(rectsBack, rects);
    lua_pop(L(), 1);

    const TIntList ints = {3, -1, 2147483647};
    PushLuaIntList(L(), ints);
    TIntList intsBack;
    EXPECT_TRUE(ReadLuaIntList(L(), intsBack, -1));
    EXPECT_EQ(intsBack, ints);
    lua_pop(L(), 1);

    const TStringList strings = {"a", wxString::FromUTF8("äö€"), ""};
    PushLuaStringList(L(), strings);
    TStringList stringsBack;
    EXPECT_TRUE(ReadLuaStringList(L(), stringsBack, -1));
    EXPECT_EQ(stringsBack, strings);
    lua_pop(L(), 1);

    TSprite sprite(wxFileName("pics/keeper.png"));
    sprite.SetPosition(TPoint{4, 5}, 100);
    sprite.SetTransparency(eTransparencyColorKey, 0xFF00FF);
    sprite.SetPause(120);
    // The default sprite counts as well: reading fails for an entry without a path, so the pusher
    // must write one for it too. In the text below, 16711935 is 0xFF00FF in decimal.
    PushLuaSpriteList(L(), {sprite, TSprite()});
    lua_setglobal(L(), "sprites");
    EXPECT_EQ(Eval("local s = sprites[1] return s.path .. ' ' .. s.position.x .. ',' .. "
                   "s.position.y .. ' ' .. s.transparency .. ' ' .. s.transpcolor .. ' ' .. "
                   "s.pause .. ' ' .. #sprites"),
              "pics/keeper.png 4,5 1 16711935 120 2");
    Push("sprites");
    TSpriteList spritesBack;
    EXPECT_TRUE(ReadLuaSpriteList(L(), spritesBack, -1));
    ASSERT_EQ(spritesBack.size(), 2u);
    EXPECT_TRUE(spritesBack[0].Equals(sprite));
    lua_pop(L(), 1);

    PushLuaPathList(L(), {wxFileName("a/b/c.png"), wxFileName("/abs/d.ogg")});
    lua_setglobal(L(), "paths");
    EXPECT_EQ(Eval("return paths[1] .. ' ' .. paths[2]"), "a/b/c.png /abs/d.ogg");

    // Both values are exact in binary, so their text shows no rounding from float to double.
    PushLuaFloatList(L(), {0.25f, -1.5f});
    lua_setglobal(L(), "floats");
    EXPECT_EQ(Eval("return floats[1] .. ' ' .. floats[2]"), "0.25 -1.5");
    EXPECT_TRUE(stack.Unchanged());
}

TEST(LuaTextTest, TextsThatAreNotUtf8AreReadAsLatin1AndNumbersConvertAsDecided)
{
    EXPECT_EQ(LuaTextToString("\xC3\xA4\xE2\x82\xAC", 5), wxString::FromUTF8("ä€"));
    // 0xE4 would open a three-byte UTF-8 sequence, but 0xF6 cannot continue it, so the text is
    // taken byte by byte as Latin-1.
    EXPECT_EQ(LuaTextToString("\xE4\xF6x", 3), wxString::FromUTF8("äöx"));
    // The length is passed in, so the zero byte does not end the text.
    EXPECT_EQ(LuaTextToString("a\0b", 3).length(), 3u);
    EXPECT_EQ(LuaTextToPath("a\\b/c.png").GetFullPath(), "a/b/c.png");
    struct TCase
    {
        double value;
        int32_t rounded;
        int32_t truncated;
    };
    // Rounding sends halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Both conversions
    // hold values outside the int32_t range at its ends and turn NaN into 0. The minimum is
    // written as -2147483647 - 1 because 2147483648 does not fit an int.
    const TCase cases[] = {
        {2.5, 2, 2},
        {3.5, 4, 3},
        {-2.5, -2, -2},
        {1.9, 2, 1},
        {-1.9, -2, -1},
        {1e12, 2147483647, 2147483647},
        {-1e12, -2147483647 - 1, -2147483647 - 1},
        {std::nan(""), 0, 0},
        {2147483647.4, 2147483647, 2147483647},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(LuaNumberToIntRounded(c.value), c.rounded) << c.value;
        EXPECT_EQ(LuaNumberToIntTruncated(c.value), c.truncated) << c.value;
    }
    // The texts agree with Lua's usual "%.14g": 1e15 needs more digits than that allows and gets
    // an exponent, 0.1 shows no binary remainder, and a whole number has no decimal point.
    EXPECT_EQ(FormatLuaNumber(2.5), "2.5");
    EXPECT_EQ(FormatLuaNumber(1e15), "1e+15");
    EXPECT_EQ(FormatLuaNumber(0.1), "0.1");
    EXPECT_EQ(FormatLuaNumber(100), "100");
}

} // namespace
