/*
 * Tests the functions that handle a value as a type code plus an untyped byte slot. Most tests
 * build a block with one created slot per code, change slots through the typed accessors, run a
 * generic operation on them and read the result back. Numbers, points and rectangles lie in the
 * slot's own bytes, while strings, lists, sprites and links are objects that the slot refers to
 * and that need a release. The tests therefore check addresses and ownership as well as values. A
 * log capture shows whether an access fell back because its slot was missing, and a recording
 * writer turns output into lines that can be compared.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RecordingWriter.h"
#include "data/ValueSlot.h"
#include "support/LogCapture.h"

namespace {

// The codes run from 0 to 17 without 5, which the test of unknown codes uses as a gap. The order
// matters: the writing tests loop over this array and compare the lines in the same sequence.
constexpr std::array<int32_t, 17> kTypes = {0,  1,  2,  3,  4,  6,  7,  8, 9,
                                            10, 11, 12, 13, 14, 15, 16, 17};

// A value block with one created slot of every type, packed without padding from an odd offset
// so that no slot is aligned by accident. The slots are released when the block goes.
class TValueBlock
{
public:
    // Works in two passes, because a slot can only be created once its final address is known. The
    // first pass adds up the sizes to find each offset, the second creates the values in the
    // allocated bytes.
    TValueBlock()
    {
        // Byte 0 stays unused, so the first slot starts at offset 1 and the following ones
        // directly behind each other.
        size_t offset = 1;
        for (const int32_t type : kTypes) {
            m_offsets[type] = offset;
            offset += static_cast<size_t>(ValueSize(type));
        }
        // The filler is not zero, so a creation that forgot to write its slot would show up as a
        // wrong value instead of passing as an empty one.
        m_bytes.assign(offset, 0xCD);
        for (const int32_t type : kTypes) {
            CreateValue(type, Slot(type));
        }
    }
    // The vector frees only the slot bytes. Objects that slots refer to would leak without this
    // loop, which has to run before m_bytes is destroyed, as the body of a destructor does.
    ~TValueBlock()
    {
        for (const int32_t type : kTypes) {
            ReleaseValue(type, Slot(type));
        }
    }
    // A copy would duplicate the references stored in the bytes, and both blocks would then
    // release the same objects.
    TValueBlock(const TValueBlock&) = delete;
    TValueBlock& operator=(const TValueBlock&) = delete;

    // Throws std::out_of_range for a code the block does not hold, such as 5, where operator[]
    // would insert offset 0 and give a wrong slot. The pointer stays valid for the block's life,
    // since m_bytes is sized only in the constructor.
    uint8_t* Slot(int32_t type) { return m_bytes.data() + m_offsets.at(type); }

private:
    std::vector<uint8_t> m_bytes;
    // Maps a type code to where its slot starts in m_bytes. Offsets are kept rather than pointers
    // because they are worked out before the bytes are allocated.
    std::map<int32_t, size_t> m_offsets;
};

// With the defaults the link is a plain one: neither flag is set and only the three ids tell it
// from another.
TLink MakeLink(int32_t object, int32_t table, int32_t field, bool child = false, bool any = false)
{
    TLink link;
    link.Assign(object, table, field, child, any);
    return link;
}

// Sets only path and pause, so two sprites made with the same path differ in nothing but the
// pause.
TSprite MakeSprite(const char* path, int32_t pause)
{
    TSprite sprite{wxFileName(path)};
    sprite.SetPause(pause);
    return sprite;
}

} // namespace

// Empty does not mean zero throughout: a fresh int or float is -1, while a fresh point or
// rectangle is all zeros.
TEST(ValueSlotTest, FreshSlotsHoldTheirEmptyValues)
{
    TLogCapture log;
    TValueBlock block;
    EXPECT_FALSE(BoolValue(block.Slot(0)));
    EXPECT_EQ(IntValue(block.Slot(1)), -1);
    EXPECT_TRUE(StringValue(block.Slot(2)).empty());
    EXPECT_FALSE(PathValue(block.Slot(3)).IsOk());
    EXPECT_EQ(FloatValue(block.Slot(4)), -1.0f);
    EXPECT_TRUE(RectListValue(block.Slot(6)).empty());
    EXPECT_TRUE(SpriteListValue(block.Slot(7)).empty());
    EXPECT_TRUE(PointListValue(block.Slot(8)).empty());
    EXPECT_TRUE(StringListValue(block.Slot(9)).empty());
    EXPECT_TRUE(IntListValue(block.Slot(10)).empty());
    EXPECT_TRUE(PathListValue(block.Slot(11)).empty());
    EXPECT_TRUE(FloatListValue(block.Slot(12)).empty());
    // Get() reads the value out of the slot reference. The parentheses around the expected value
    // keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(PointValue(block.Slot(13)).Get(), (TPoint{0, 0}));
    EXPECT_EQ(RectValue(block.Slot(14)).Get(), (TRect{0, 0, 0, 0}));
    const TSprite& sprite = SpriteValue(block.Slot(15));
    EXPECT_EQ(sprite.GetScale(), 100);
    EXPECT_EQ(sprite.GetPause(), -1);
    EXPECT_EQ(sprite.GetTransparencyMode(), eTransparencyUndefined);
    EXPECT_EQ(sprite.GetImageWidth(), 0);
    const TLink& link = LinkValue(block.Slot(16));
    EXPECT_EQ(link.GetObjectLink(), kNullObjectLink);
    EXPECT_EQ(link.GetFieldId(), -1);
    EXPECT_EQ(link.GetFlags(), 0);
    EXPECT_TRUE(LinkListValue(block.Slot(17)).empty());
    // An access to a missing slot logs a message, so an empty log proves that the values above
    // came from the created slots and not from fallbacks.
    EXPECT_EQ(log.Count(), 0u);
}

// First gives each slot a value other than its empty one, then resets them all. The references and
// the pointer taken before the reset are used after it, which is valid only because ResetValue
// clears the existing objects and does not replace them.
TEST(ValueSlotTest, ResetGivesResetValuesAndKeepsTheOwnedObjects)
{
    TValueBlock block;
    BoolValue(block.Slot(0)) = true;
    IntValue(block.Slot(1)) = 12;
    StringValue(block.Slot(2)) = "name";
    PathValue(block.Slot(3)) = wxFileName("/a/b.png");
    FloatValue(block.Slot(4)) = 2.5f;
    RectListValue(block.Slot(6)).push_back(TRect{1, 2, 3, 4});
    SpriteListValue(block.Slot(7)).emplace_back();
    PointListValue(block.Slot(8)).push_back(TPoint{1, 2});
    StringListValue(block.Slot(9)).push_back("x");
    IntListValue(block.Slot(10)).push_back(3);
    PathListValue(block.Slot(11)).push_back(wxFileName("/c.png"));
    FloatListValue(block.Slot(12)).push_back(1.0f);
    PointValue(block.Slot(13)) = TPoint{5, 6};
    RectValue(block.Slot(14)) = TRect{1, 2, 3, 4};
    TSprite& sprite = SpriteValue(block.Slot(15));
    sprite.SetPause(100);
    sprite.SetImageSize(30, 40);
    TLink& link = LinkValue(block.Slot(16));
    link.Assign(4, 5, 600, true, false);
    TLinkList& links = LinkListValue(block.Slot(17));
    links.push_back(link);
    // Points to the string object itself, not to the slot bytes, so comparing it after the reset
    // shows whether the object was kept.
    const wxString* string = &StringValue(block.Slot(2));

    for (const int32_t type : kTypes) {
        ResetValue(type, block.Slot(type));
    }

    EXPECT_FALSE(BoolValue(block.Slot(0)));
    EXPECT_EQ(IntValue(block.Slot(1)), -1);
    EXPECT_EQ(&StringValue(block.Slot(2)), string);
    EXPECT_TRUE(string->empty());
    EXPECT_FALSE(PathValue(block.Slot(3)).IsOk());
    EXPECT_EQ(FloatValue(block.Slot(4)), -1.0f);
    EXPECT_TRUE(RectListValue(block.Slot(6)).empty());
    EXPECT_TRUE(SpriteListValue(block.Slot(7)).empty());
    EXPECT_TRUE(PointListValue(block.Slot(8)).empty());
    EXPECT_TRUE(StringListValue(block.Slot(9)).empty());
    EXPECT_TRUE(IntListValue(block.Slot(10)).empty());
    EXPECT_TRUE(PathListValue(block.Slot(11)).empty());
    EXPECT_TRUE(FloatListValue(block.Slot(12)).empty());
    // Unlike fresh points and rectangles, reset ones are -1 in every member.
    EXPECT_EQ(PointValue(block.Slot(13)).Get(), (TPoint{-1, -1}));
    EXPECT_EQ(RectValue(block.Slot(14)).Get(), (TRect{-1, -1, -1, -1}));
    EXPECT_EQ(&SpriteValue(block.Slot(15)), &sprite);
    EXPECT_EQ(sprite.GetPause(), -1);
    // A reset sprite keeps its image size: the pause goes from 100 back to -1, but the width is
    // still 30.
    EXPECT_EQ(sprite.GetImageWidth(), 30);
    EXPECT_EQ(&LinkValue(block.Slot(16)), &link);
    EXPECT_EQ(link.GetObjectLink(), kNullObjectLink);
    EXPECT_EQ(link.GetFieldId(), -1);
    EXPECT_EQ(link.GetFlags(), 0);
    EXPECT_EQ(&LinkListValue(block.Slot(17)), &links);
    EXPECT_TRUE(links.empty());
}

TEST(ValueSlotTest, InSlotValuesAreBytesAtAnyOffset)
{
    // One leading byte, then an int at 1 to 4, a point at 5 to 12 and a rectangle at 13 to 28, 29
    // bytes in all. The odd starts mean that the accessors cannot rely on alignment.
    uint8_t bytes[1 + 4 + 8 + 16] = {};
    uint8_t* intSlot = bytes + 1;
    uint8_t* pointSlot = bytes + 5;
    uint8_t* rectSlot = bytes + 13;

    IntValue(intSlot) = 0x01020304;
    // Comparing with the bytes of a real int32_t checks for native byte order, so the test does
    // not depend on the machine's endianness.
    const int32_t expected = 0x01020304;
    EXPECT_EQ(std::memcmp(intSlot, &expected, 4), 0);
    PointValue(pointSlot) = TPoint{-7, 9};
    RectValue(rectSlot) = TRect{1, 2, 3, 4};
    // Reading through a const pointer gives something that compares directly with a TPoint, so no
    // Get() is needed here.
    EXPECT_EQ(PointValue(static_cast<const uint8_t*>(pointSlot)), (TPoint{-7, 9}));
    EXPECT_EQ(RectValue(static_cast<const uint8_t*>(rectSlot)), (TRect{1, 2, 3, 4}));
    EXPECT_EQ(IntValue(intSlot), 0x01020304) << "neighbours must not overwrite each other";

    // Assigning one slot reference to another copies the value, not the address.
    uint8_t other[4] = {};
    TSlotRef<int32_t> target = IntValue(other);
    target = IntValue(intSlot);
    // Had the assignment rebound the reference, Address() would give intSlot and the bytes of
    // other would still be 0.
    EXPECT_EQ(target.Address(), other);
    EXPECT_EQ(IntValue(other), 0x01020304);

    // Any non-zero byte reads as true.
    uint8_t flag = 0x5A;
    EXPECT_TRUE(BoolValue(&flag));
    BoolValue(&flag) = false;
    EXPECT_EQ(flag, 0);
}

// The fallback need not match a freshly created slot: a missing int or float reads as 0, whereas a
// created one starts at -1. A missing sprite or link does show the defaults of a new one, such as
// scale 100 and field id -1.
TEST(ValueSlotTest, MissingSlotsLogAndAnswerWithAFreshFallback)
{
    const struct
    {
        int32_t type;
        // Takes a non-const pointer, so the accessors for writable slots are the ones called.
        std::function<void(uint8_t*)> access;
        // The list types share one message, which is why a failure below also prints the type
        // code.
        const char* message;
    } cases[] = {
        {0, [](uint8_t* s) { EXPECT_FALSE(BoolValue(s)); }, "value for bool is NULL"},
        {1, [](uint8_t* s) { EXPECT_EQ(IntValue(s), 0); }, "value for int is NULL"},
        {2, [](uint8_t* s) { EXPECT_TRUE(StringValue(s).empty()); }, "value for string is NULL"},
        {3, [](uint8_t* s) { EXPECT_FALSE(PathValue(s).IsOk()); }, "value for path is NULL"},
        {4, [](uint8_t* s) { EXPECT_EQ(FloatValue(s), 0.0f); }, "value for float is NULL"},
        {6, [](uint8_t* s) { EXPECT_TRUE(RectListValue(s).empty()); }, "value for list is NULL"},
        {7, [](uint8_t* s) { EXPECT_TRUE(SpriteListValue(s).empty()); }, "value for list is NULL"},
        {8, [](uint8_t* s) { EXPECT_TRUE(PointListValue(s).empty()); }, "value for list is NULL"},
        {9, [](uint8_t* s) { EXPECT_TRUE(StringListValue(s).empty()); }, "value for list is NULL"},
        {10, [](uint8_t* s) { EXPECT_TRUE(IntListValue(s).empty()); }, "value for list is NULL"},
        {11, [](uint8_t* s) { EXPECT_TRUE(PathListValue(s).empty()); }, "value for list is NULL"},
        {12, [](uint8_t* s) { EXPECT_TRUE(FloatListValue(s).empty()); }, "value for list is NULL"},
        {13, [](uint8_t* s) { EXPECT_EQ(PointValue(s).Get(), TPoint{}); },
         "value for point is NULL"},
        {14, [](uint8_t* s) { EXPECT_EQ(RectValue(s).Get(), TRect{}); }, "value for rect is NULL"},
        {15, [](uint8_t* s) { EXPECT_EQ(SpriteValue(s).GetScale(), 100); },
         "value for sprite is NULL"},
        {16, [](uint8_t* s) { EXPECT_EQ(LinkValue(s).GetFieldId(), -1); },
         "value for TLink is NULL"},
        {17, [](uint8_t* s) { EXPECT_TRUE(LinkListValue(s).empty()); }, "value for list is NULL"},
    };
    TLogCapture log;
    for (const auto& c : cases) {
        // Without clearing, the messages of earlier cases would add up, and the count of exactly
        // one per access could not be checked.
        log.Clear();
        c.access(nullptr);
        EXPECT_EQ(log.Count(), 1u) << "type " << c.type;
        EXPECT_TRUE(log.Contains(wxLOG_Message, c.message)) << "type " << c.type;
    }

    // A slot of a referenced type whose object was never created counts as missing too.
    uint8_t neverCreated[sizeof(void*)] = {};
    log.Clear();
    EXPECT_TRUE(StringValue(neverCreated).empty());
    EXPECT_TRUE(log.Contains(wxLOG_Message, "value for string is NULL"));
    log.Clear();
    // The cast selects the accessor for const slots, which has to treat a slot without an object
    // in the same way.
    EXPECT_TRUE(LinkListValue(static_cast<const uint8_t*>(neverCreated)).empty());
    EXPECT_TRUE(log.Contains(wxLOG_Message, "value for list is NULL"));
}

// Code that writes to a missing slot must not affect the next reader. Each pair writes through a
// null slot and then asks again: the int is set to 5, yet the next access reads 0.
TEST(ValueSlotTest, WritesToTheFallbackAreLost)
{
    TLogCapture log;
    uint8_t* missing = nullptr;

    IntValue(missing) = 5;
    EXPECT_EQ(IntValue(missing), 0);
    PointValue(missing) = TPoint{3, 4};
    EXPECT_EQ(PointValue(missing).Get(), (TPoint{0, 0}));
    StringValue(missing) = "lost";
    EXPECT_TRUE(StringValue(missing).empty());
    IntListValue(missing).push_back(1);
    EXPECT_TRUE(IntListValue(missing).empty());
    // Both changes go through one reference, so they reach the same fallback sprite. The next
    // SpriteValue call must then hand out a sprite in its initial state again.
    TSprite& sprite = SpriteValue(missing);
    sprite.SetImageSize(10, 10);
    sprite.SetPause(99);
    EXPECT_EQ(SpriteValue(missing).GetPause(), -1);
    EXPECT_EQ(SpriteValue(missing).GetImageWidth(), 0);
    LinkValue(missing).Assign(1, 2, 3, true, true);
    EXPECT_EQ(LinkValue(missing).GetFlags(), 0);
}

TEST(ValueSlotTest, OperationsOnAMissingSlotLogAndTouchOnlyTheFallback)
{
    TLogCapture log;
    TRecordingWriter writer;
    // Creating in a null slot has to log and return, since there is no place to store the new
    // object.
    CreateValue(eValueString, nullptr);
    EXPECT_TRUE(log.Contains(wxLOG_Message, "value for string is NULL"));
    ResetValue(eValuePoint, nullptr);
    EXPECT_TRUE(log.Contains(wxLOG_Message, "value for point is NULL"));
    const int32_t zero = 0;
    // The missing slot reads as the fallback 0 and so equals a value of 0. A missing slot is thus
    // not unequal as such, unlike a null value, which gives -1.
    EXPECT_EQ(CompareValues(eValueInt, nullptr, &zero), 0);
    // A missing list is written as an empty one, and the call still reports success.
    EXPECT_TRUE(WriteListValue(writer, eValueRectList, 40, nullptr));
    EXPECT_EQ(writer.Lines(), (std::vector<std::string>{"rectlist T40 []"}));
    // Nothing was created, so there is nothing to release.
    ReleaseValue(eValueString, nullptr);
}

TEST(ValueSlotTest, ReleaseFreesTheOwnedObjectOnce)
{
    // Left uninitialised on purpose: CreateValue has to overwrite whatever is there, not release
    // it as an old object.
    uint8_t slot[sizeof(void*)];
    CreateValue(eValueSpriteList, slot);
    SpriteListValue(slot).resize(3);
    ReleaseValue(eValueSpriteList, slot);
    // Starts out non-null, so the check below passes only if the slot itself was set to null. The
    // bytes are copied out with memcpy because a byte array need not be aligned for a pointer.
    void* stored = slot;
    std::memcpy(&stored, slot, sizeof(stored));
    EXPECT_EQ(stored, nullptr);
    // A second release finds nothing to free.
    ReleaseValue(eValueSpriteList, slot);
    // In-slot types own nothing; their bytes stay.
    uint8_t point[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ReleaseValue(eValuePoint, point);
    EXPECT_EQ(point[7], 8);
}

// Runs one round per type through the same block: assign a value, expect it to compare equal, then
// expect a slightly different one not to.
TEST(ValueSlotTest, AssignedValuesCompareEqualAndOthersDifferent)
{
    TValueBlock block;
    // The values are passed on as bare addresses, so the compiler cannot check that they fit the
    // type code. Each call must pass exactly the type stored under its code, hence int32_t{7} and
    // wxString("Door") instead of plain literals.
    auto check = [&block](int32_t type, const auto& value, const auto& other) {
        AssignValue(type, block.Slot(type), &value);
        EXPECT_EQ(CompareValues(type, block.Slot(type), &value), 0) << "type " << type;
        EXPECT_NE(CompareValues(type, block.Slot(type), &other), 0) << "type " << type;
    };
    check(0, true, false);
    check(1, int32_t{7}, int32_t{8});
    check(2, wxString("Door"), wxString("door"));
    check(3, wxFileName("/games/demo/a.png"), wxFileName("/games/demo/b.png"));
    // The second number is about 0.00000012 above 0.5, two steps of float precision. A comparison
    // with a tolerance would call them equal and fail here.
    check(4, 0.5f, 0.5000001f);
    check(6, TRectList{{1, 2, 3, 4}}, TRectList{{1, 2, 3, 5}});
    check(7, TSpriteList{MakeSprite("/a.png", 1)}, TSpriteList{MakeSprite("/a.png", 2)});
    // The same points in another order make a different list.
    check(8, TPointList{{1, 2}, {3, 4}}, TPointList{{3, 4}, {1, 2}});
    check(9, TStringList{"a", "b"}, TStringList{"a", "B"});
    // The first list is a prefix of the second, so comparing only the shared elements would not be
    // enough.
    check(10, TIntList{1, 2}, TIntList{1, 2, 3});
    check(11, TPathList{wxFileName("/x/y.png")}, TPathList{wxFileName("/x/z.png")});
    check(12, TFloatList{1.5f}, TFloatList{});
    check(13, TPoint{1, 2}, TPoint{2, 1});
    check(14, TRect{1, 2, 3, 4}, TRect{1, 2, 4, 3});
    check(15, MakeSprite("/a.png", 1), MakeSprite("/b.png", 1));

    // Paths compare as the same file, not as the same text.
    const wxFileName spelledDifferently("/games/demo/../demo/a.png");
    // The lambda leaves the first value of each call in its slot, and the checks from here on rely
    // on that: slot 3 holds /games/demo/a.png, slot 2 holds "Door" and slot 15 the sprite /a.png
    // with pause 1.
    EXPECT_EQ(CompareValues(3, block.Slot(3), &spelledDifferently), 0);
    // Strings give the sign of the comparison.
    const wxString before("Apple");
    const wxString after("Zoo");
    // "Apple" sorts before "Door" and "Zoo" after it, so the slot is greater than the first and
    // less than the second.
    EXPECT_GT(CompareValues(2, block.Slot(2), &before), 0);
    EXPECT_LT(CompareValues(2, block.Slot(2), &after), 0);
    // Sprites compare with TSprite::Equals, which ignores scale and image size.
    TSprite scaled = MakeSprite("/a.png", 1);
    scaled.SetPosition(TPoint{}, 30);
    scaled.SetImageSize(8, 8);
    EXPECT_EQ(CompareValues(15, block.Slot(15), &scaled), 0);
    // A null value is never equal.
    EXPECT_EQ(CompareValues(1, block.Slot(1), nullptr), -1);
}

// Two links with the any flag are equal whatever their ids and child flag say, here 1, 2, 300
// against 9, 9, 9. An any link and a plain one differ even when all three ids agree.
TEST(ValueSlotTest, LinksCompareWithTheAnyRule)
{
    TValueBlock block;
    LinkValue(block.Slot(16)).Assign(1, 2, 300, false, true);
    const TLink otherAny = MakeLink(9, 9, 9, true, true);
    const TLink plain = MakeLink(1, 2, 300);
    EXPECT_EQ(CompareValues(16, block.Slot(16), &otherAny), 0);
    EXPECT_EQ(CompareValues(16, block.Slot(16), &plain), -1);
}

TEST(ValueSlotTest, LinkListsCompareLinkByLinkInOrder)
{
    const TLink a = MakeLink(1, 4, 500);
    const TLink b = MakeLink(2, 4, 500);
    const TLink any = MakeLink(-1, -1, -1, false, true);
    const TLink anyOther = MakeLink(7, 4, 500, false, true);
    // The repeated links rule out a mere containment test: each link of {a, a} occurs in {a, b},
    // yet the second positions hold a and b and differ. Running the pair both ways round catches a
    // check that looks in one direction only.
    const struct
    {
        const char* name;
        TLinkList slot;
        TLinkList value;
        bool equal;
    } cases[] = {
        {"same links", {a, b}, {a, b}, true},
        {"both empty", {}, {}, true},
        // Equality holds both ways: repeated links and another order make a difference.
        {"repeated link against two links", {a, a}, {a, b}, false},
        {"two links against a repeated link", {a, b}, {a, a}, false},
        {"same links in another order", {a, b}, {b, a}, false},
        {"different counts", {a}, {a, a}, false},
        {"any links match each other", {any, a}, {anyOther, a}, true},
        {"any link against a plain one", {any}, {a}, false},
    };
    TValueBlock block;
    for (const auto& c : cases) {
        LinkListValue(block.Slot(17)) = c.slot;
        // Only zero means equal, so the result is reduced to that before it is compared with the
        // expected answer.
        EXPECT_EQ(CompareValues(17, block.Slot(17), &c.value) == 0, c.equal) << c.name;
    }
}

// The source list is changed after the assignment, both by growing and by replacing its first
// element. The slot must still hold the single "first", which it would not if it shared storage
// with the source.
TEST(ValueSlotTest, AssignCopiesDeeplyAndLeavesLinksAlone)
{
    TValueBlock block;
    TStringList names{"first"};
    AssignValue(eValueStringList, block.Slot(9), &names);
    names.push_back("second");
    names[0] = "changed";
    EXPECT_EQ(StringListValue(block.Slot(9)), (TStringList{"first"}));

    // A sprite is copied with every member, the image size included.
    TSprite sprite = MakeSprite("/hero.png", 40);
    sprite.SetImageSize(64, 32);
    AssignValue(eValueSprite, block.Slot(15), &sprite);
    EXPECT_EQ(SpriteValue(block.Slot(15)).GetImageWidth(), 64);
    EXPECT_EQ(SpriteValue(block.Slot(15)).GetPause(), 40);

    // Links are set only through the field storage.
    const TLink link = MakeLink(3, 4, 500);
    const TLinkList links{link};
    AssignValue(eValueLink, block.Slot(16), &link);
    AssignValue(eValueLinkList, block.Slot(17), &links);
    // AssignValue leaves both link types as they were, so the slots still show their fresh, empty
    // state although the sources held a link.
    EXPECT_EQ(LinkValue(block.Slot(16)).GetObjectLink(), kNullObjectLink);
    EXPECT_TRUE(LinkListValue(block.Slot(17)).empty());

    // A null source must not be read; the slot still gives -1 afterwards.
    AssignValue(eValueInt, block.Slot(1), nullptr);
    EXPECT_EQ(IntValue(block.Slot(1)), -1);
}

TEST(ValueSlotTest, AttributeTextSetsScalarSlots)
{
    TValueBlock block;
    auto parse = [&block](int32_t type, const std::string& text) {
        // The text is passed as a begin and an end pointer, with the end one past the last
        // character, so an empty string gives two equal pointers.
        ParseValueText(text.data(), text.data() + text.size(), type, block.Slot(type));
    };
    parse(eValueBool, "t");
    EXPECT_TRUE(BoolValue(block.Slot(0)));
    // The slot is true from the step before, so this shows that unaccepted text writes false and
    // does not leave the old value. "t" counts as true, but "True" does not.
    parse(eValueBool, "True");
    EXPECT_FALSE(BoolValue(block.Slot(0)));
    // The leading blank is skipped and reading stops at the first character that is no digit, so "
    // -42px" gives -42.
    parse(eValueInt, " -42px");
    EXPECT_EQ(IntValue(block.Slot(1)), -42);
    parse(eValueString, "Grüße & more");
    EXPECT_EQ(StringValue(block.Slot(2)), wxString::FromUTF8("Grüße & more"));
    // Empty text is a value too: it replaces the earlier string.
    parse(eValueString, "");
    EXPECT_TRUE(StringValue(block.Slot(2)).empty());
    parse(eValuePath, "pictures\\hall.png");
    // The backslash from the text has become a directory separator. GetFullPath prints the
    // platform's own separator, and the expected text uses the Unix one.
    EXPECT_EQ(PathValue(block.Slot(3)).GetFullPath(), "pictures/hall.png");
    parse(eValueFloat, "2.5e1");
    EXPECT_EQ(FloatValue(block.Slot(4)), 25.0f);

    // Structured values come as elements; their text is ignored.
    parse(eValuePoint, "12");
    // The point still has its fresh value.
    EXPECT_EQ(PointValue(block.Slot(13)).Get(), (TPoint{0, 0}));
    parse(eValueIntList, "12");
    EXPECT_TRUE(IntListValue(block.Slot(10)).empty());
}

TEST(ValueSlotTest, ScalarsAreWrittenAsAttributes)
{
    TValueBlock block;
    BoolValue(block.Slot(0)) = true;
    IntValue(block.Slot(1)) = -3;
    StringValue(block.Slot(2)) = "a<b";
    PathValue(block.Slot(3)) = wxFileName("/games/demo/hall.png");
    FloatValue(block.Slot(4)) = 0.5f;
    TRecordingWriter writer;
    for (const int32_t type : kTypes) {
        // Called for structured types as well, which must add no line; only codes 0 to 4 appear
        // below. The id is 100 plus the code, so T103 is the path of type 3.
        WriteValueAttribute(writer, type, 100 + type, block.Slot(type));
    }
    EXPECT_EQ(writer.Lines(), (std::vector<std::string>{
                                  "attr T100 bool=T",
                                  "attr T101 int=-3",
                                  "attr T102 string=a&lt;b",
                                  "attr T103 path=/games/demo/hall.png",
                                  "attr T104 float=0.500000",
                              }));
}

TEST(ValueSlotTest, StructuredValuesAreWrittenAsElements)
{
    TValueBlock block;
    RectListValue(block.Slot(6)) = {{10, 20, 30, 40}};
    SpriteListValue(block.Slot(7)).push_back(MakeSprite("/a.png", 5));
    PointListValue(block.Slot(8)) = {{1, 2}, {3, 4}};
    StringListValue(block.Slot(9)) = {"x", "y"};
    IntListValue(block.Slot(10)) = {7, -8};
    PathListValue(block.Slot(11)) = {wxFileName("/p.png")};
    FloatListValue(block.Slot(12)) = {1.5f};
    PointValue(block.Slot(13)) = TPoint{5, 6};
    RectValue(block.Slot(14)) = TRect{1, 2, 3, 4};
    SpriteValue(block.Slot(15)) = MakeSprite("/s.png", 9);
    // Of the three ids only the object, 12 as T13, and the table, 3 as T19, show up in the
    // expected lines. The field id 116 is not among the attributes; the two flags are T21 for
    // child and T36 for any.
    LinkValue(block.Slot(16)).Assign(12, 3, 116, true, false);
    // In a list each link becomes a T15 element between the opening and the end of T117, whereas
    // the single link above is written directly as T116.
    LinkListValue(block.Slot(17)) = {MakeLink(1, 2, 117), MakeLink(-1, -1, -1, false, true)};

    TRecordingWriter writer;
    for (const int32_t type : kTypes) {
        // Returns true for scalar types too, although it writes nothing for them, so the expected
        // lines begin with T106.
        EXPECT_TRUE(WriteListValue(writer, type, 100 + type, block.Slot(type)));
    }
    // The expected text is built from equal sprites by the recorder itself, so it does not repeat
    // the sprite format here.
    const std::string listSprite = TRecordingWriter::DescribeSprite(MakeSprite("/a.png", 5));
    const std::string sprite = TRecordingWriter::DescribeSprite(MakeSprite("/s.png", 9));
    EXPECT_EQ(writer.Lines(), (std::vector<std::string>{
                                  "rectlist T106 [(10,20,30,40)]",
                                  "spritelist T107 [" + listSprite + "]",
                                  "pointlist T108 [(1,2), (3,4)]",
                                  "stringlist T109 [\"x\", \"y\"]",
                                  "intlist T110 [7, -8]",
                                  "pathlist T111 [\"/p.png\"]",
                                  "floatlist T112 [1.500000]",
                                  "point T113 (5,6)",
                                  "rect T114 (1,2,3,4)",
                                  "sprite T115 " + sprite,
                                  "start T116",
                                  "attr T21 bool=T",
                                  "attr T13 int=12",
                                  "attr T19 int=3",
                                  "attr T36 bool=F",
                                  "close children=0",
                                  "open T117",
                                  "start T15",
                                  "attr T21 bool=F",
                                  "attr T13 int=1",
                                  "attr T19 int=2",
                                  "attr T36 bool=F",
                                  "close children=0",
                                  "start T15",
                                  "attr T21 bool=F",
                                  "attr T13 int=-1",
                                  "attr T19 int=-1",
                                  "attr T36 bool=T",
                                  "close children=0",
                                  "end T117",
                              }))
        << writer.Text();
}

// An empty list gives the opening and the end with nothing between them, so it can be told apart
// from a list that was not written at all.
TEST(ValueSlotTest, EmptyLinkListStillWritesItsElement)
{
    TRecordingWriter writer;
    WriteLinkList(writer, 300, TLinkList{});
    EXPECT_EQ(writer.Lines(), (std::vector<std::string>{"open T300", "end T300"}));
}

TEST(ValueSlotTest, UnknownTypeCodesAreInert)
{
    TLogCapture log;
    TRecordingWriter writer;
    // Covers the gap inside the range, the values just below and just above it, and one far
    // outside.
    for (const int32_t type : {5, -1, 18, 1000}) {
        uint8_t bytes[16];
        // The pattern makes any write visible, and 16 bytes are as many as the largest in-slot
        // type, the rectangle, takes up.
        std::memset(bytes, 0xAB, sizeof(bytes));
        const int32_t value = 1;
        CreateValue(type, bytes);
        ResetValue(type, bytes);
        AssignValue(type, bytes, &value);
        // The null end pointer makes this an unusable range, so an unknown type has to be turned
        // away before the text is looked at.
        ParseValueText("1", nullptr, type, bytes);
        const char text[] = "T";
        ParseValueText(text, text + 1, type, bytes);
        WriteValueAttribute(writer, type, 100, bytes);
        EXPECT_TRUE(WriteListValue(writer, type, 100, bytes));
        ReleaseValue(type, bytes);
        // An unknown type never compares equal, as there is no rule for reading its bytes.
        EXPECT_EQ(CompareValues(type, bytes, &value), -1) << "type " << type;
        for (const uint8_t byte : bytes) {
            // An assertion, not an expectation, so the first changed byte ends the test and does
            // not produce up to 16 failures per code.
            ASSERT_EQ(byte, 0xAB) << "type " << type;
        }
    }
    // Checked once after the loop, since neither the writer nor the log is cleared between codes
    // and both must stay empty throughout.
    EXPECT_TRUE(writer.Lines().empty());
    EXPECT_EQ(log.Count(), 0u);
}
