// The defaults of outfits, particle systems, fonts, cursors, dialog parts and the small tables,
// and the after-read value of dialog parts.

#include <charconv>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "SchemaProject.h"
#include "data/StaticTypeGroups.h"
#include "data/TTDialogPart.h"
#include "data/TableIds.h"

namespace {

// Base of the fixtures below, which add nothing and only give each group of tests its own suite
// name in the test output.
class RemainingSchemaTest : public TSchemaProjectTest
{
protected:
    // The child records of a link field or list, in list order, each checked to be a child of
    // the record through that field.
    std::vector<TOrvaneObject> Children(const TOrvaneObject& record, int32_t fieldId,
                                        int32_t tableId)
    {
        std::vector<TOrvaneObject> children;
        // A link field gives exactly one entry, even when the link is null, while a list gives as
        // many entries as it holds, possibly none.
        if (record.GetFieldType(fieldId) == eValueLink) {
            children.push_back(record.GetLink(fieldId));
        } else {
            TObjectVector list;
            record.GetLinkList(fieldId, 0, list);
            // The objects are copied by value before the list is cleared, because its pointers
            // must not be used after that.
            for (const TOrvaneObject* child : list) {
                children.push_back(*child);
            }
            OwnedPointerVectorClear(list);
        }
        // These checks are EXPECT and not ASSERT because a fatal assertion does a plain return,
        // which does not compile in a function that returns a value. After a failure the children
        // are therefore still handed back.
        for (const TOrvaneObject& child : children) {
            EXPECT_FALSE(child.IsNull()) << fieldId;
            EXPECT_EQ(child.GetObjectLink().tableId, tableId) << fieldId;
            EXPECT_EQ(child.GetParentField(), fieldId) << fieldId;
            EXPECT_TRUE(child.GetParent().Equals(record)) << fieldId;
        }
        return children;
    }
};

class OutfitDefaultsTest : public RemainingSchemaTest
{
};
class ParticleDefaultsTest : public RemainingSchemaTest
{
};
class FontDefaultsTest : public RemainingSchemaTest
{
};
class CursorAndSmallTableDefaultsTest : public RemainingSchemaTest
{
};
class DialogPartTest : public RemainingSchemaTest
{
};

// A float as the project files write it ("%f").
std::string FloatText(float value)
{
    // Large enough for any finite float: the largest has 39 digits before the point, and a sign,
    // the point and six decimals bring it to 47 characters.
    char buffer[64];
    // std::to_chars ignores the locale, so the decimal separator is always a point. Six decimals
    // are kept, so 0.6666667f becomes "0.666667".
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    // std::to_chars writes no terminating zero, so the end of the text comes from result.ptr.
    return std::string(buffer, result.ptr);
}

struct TIntField
{
    int32_t fieldId;
    int32_t value;
};

// The expected value is kept as text because values such as 0.03 have no exact float form; the
// comparison is made on the six decimals of FloatText.
struct TFloatField
{
    int32_t fieldId;
    const char* text;
};

} // namespace

// Walk animations first, then standing animations, each front, back, left, right with their
// directions and names.
TEST_F(OutfitDefaultsTest, NewOutfitHasEightNamedAnimationsAndItsSettings)
{
    const TOrvaneObject outfit = NewRecord(eOutfits);
    EXPECT_EQ(outfit.GetInt(270), 350);
    const std::vector<TOrvaneObject> walk = Children(outfit, 267, eAnimations);
    const std::vector<TOrvaneObject> stand = Children(outfit, 383, eAnimations);
    // Fatal checks, because the loop below indexes four entries in both lists and would read past
    // the end of a shorter one.
    ASSERT_EQ(walk.size(), 4u);
    ASSERT_EQ(stand.size(), 4u);
    // Parallel to names: index 0 is 270 and "front", index 1 is 90 and "back", index 2 is 180 and
    // "left", index 3 is 0 and "right".
    const int32_t directions[] = {270, 90, 180, 0};
    const char* names[] = {"front", "back", "left", "right"};
    // Carried on from the walk list into the stand list, so the ids must rise strictly over all
    // eight animations. This pins the order in which they are created, not just their order within
    // a list.
    int32_t previousId = -1;
    for (const std::vector<TOrvaneObject>* list : {&walk, &stand}) {
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << (list == &walk ? "walk " : "stand ") << i);
            const TOrvaneObject& animation = (*list)[i];
            EXPECT_EQ(animation.GetInt(285), directions[i]);
            EXPECT_EQ(animation.GetName(), names[i]);
            EXPECT_GT(animation.GetObjectLink().objectId, previousId);
            previousId = animation.GetObjectLink().objectId;
        }
    }
    // These two lists must exist but start with no entries.
    EXPECT_EQ(outfit.GetListSize(268), 0);
    EXPECT_EQ(outfit.GetListSize(321), 0);

    const TIntField ints[] = {{710, 0}, {711, 0}, {716, 0x99998E}, {718, 100},     {720, 20},
                              {722, 3}, {724, 0}, {725, 20},       {729, 0x7F7F66}};
    for (const TIntField& field : ints) {
        // Adds the field id to the message of a failure inside the loop, which would otherwise
        // show only the two values.
        SCOPED_TRACE(field.fieldId);
        EXPECT_EQ(outfit.GetInt(field.fieldId), field.value);
    }
    for (int32_t fieldId : {713, 714, 715}) {
        EXPECT_EQ(FloatText(outfit.GetFloat(fieldId)), "1.000000") << fieldId;
    }
    EXPECT_TRUE(outfit.GetBool(719));
    EXPECT_FALSE(outfit.GetBool(721));
    EXPECT_TRUE(outfit.GetBool(723));
}

TEST_F(ParticleDefaultsTest, NewContainerHasItsCameraFactors)
{
    const TOrvaneObject container = NewRecord(eParticleContainers);
    EXPECT_EQ(container.GetInt(442), 0);
    EXPECT_EQ(FloatText(container.GetFloat(446)), "-3.000000");
    EXPECT_EQ(FloatText(container.GetFloat(447)), "0.666667");
    // The text check above accepts any float that rounds to 0.666667. This one demands the exact
    // float, which is the one nearest to two thirds.
    EXPECT_EQ(container.GetFloat(447), 0.6666667f);
}

TEST_F(ParticleDefaultsTest, NewEmitterHasItsParameters)
{
    // Made as a child of a new container through field 451. The curve test below makes its emitter
    // without a parent.
    const TOrvaneObject emitter = NewRecord(eParticles, NewRecord(eParticleContainers), 451);
    EXPECT_TRUE(emitter.GetPath(392).GetFullPath().empty());
    const TIntField ints[] = {
        {393, 2},   {394, 1},        {395, 1},        {396, 1},   {741, 200}, {742, 200}, {399, 1},
        {746, 200}, {747, 200},      {748, 0},        {403, 250}, {405, 22},  {406, 22},  {411, 60},
        {412, 60},  {413, 0x7F7F7F}, {414, 0xFFFFFF}, {415, 0},   {416, 0},   {417, 1},   {418, 0},
        {419, 0},   {420, 0},        {421, 0},        {430, 0},   {432, 0},   {433, 0},   {443, -1},
    };
    for (const TIntField& field : ints) {
        SCOPED_TRACE(field.fieldId);
        EXPECT_EQ(emitter.GetInt(field.fieldId), field.value);
    }
    const TFloatField floats[] = {
        {404, "1.000000"}, {407, "0.030000"}, {408, "0.300000"}, {409, "0.010000"},
        {410, "0.020000"}, {431, "0.000000"}, {434, "0.000000"}, {435, "0.000000"},
        {436, "0.000000"}, {437, "0.999000"},
    };
    for (const TFloatField& field : floats) {
        SCOPED_TRACE(field.fieldId);
        EXPECT_EQ(FloatText(emitter.GetFloat(field.fieldId)), field.text);
    }
}

// Curves of 100 samples: zeros for the colour and frame curves, ones for the size curve, and
// flag lists with a 1 only at the first and the last position.
TEST_F(ParticleDefaultsTest, NewEmitterHasItsCurves)
{
    const TOrvaneObject emitter = NewRecord(eParticles);
    for (int32_t fieldId : {422, 423, 424, 425, 444, 438}) {
        SCOPED_TRACE(fieldId);
        TFloatList curve;
        // The getter returns the number of samples as well as filling the list; a wrong count ends
        // the test here, before the contents are compared.
        ASSERT_EQ(emitter.GetFloatList(fieldId, curve), 100);
        // Only field 438 expects ones. Comparing floats exactly is fine here, since 0 and 1 have
        // exact float forms.
        EXPECT_EQ(curve, TFloatList(100, fieldId == 438 ? 1.0f : 0.0f));
    }
    // Indexes 0 and 99 are set and the 98 between them stay 0; all six flag lists must equal this
    // one.
    TIntList flags(100, 0);
    flags[0] = 1;
    flags[99] = 1;
    for (int32_t fieldId : {426, 427, 428, 429, 439, 445}) {
        SCOPED_TRACE(fieldId);
        TIntList list;
        ASSERT_EQ(emitter.GetIntList(fieldId, list), 100);
        EXPECT_EQ(list, flags);
    }
}

TEST_F(FontDefaultsTest, NewFontHasTheAlphabetOfLettersAndDigits)
{
    const TOrvaneObject font = NewRecord(eFonts);
    const wxString alphabet = font.GetString(249);
    // 26 small letters, 26 capitals and 10 digits make 62. The next check also fixes their order.
    EXPECT_EQ(alphabet.length(), 62u);
    EXPECT_EQ(alphabet, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    EXPECT_EQ(font.GetInt(250), -4);
    EXPECT_EQ(font.GetInt(540), 3);
    EXPECT_EQ(font.GetInt(623), 10);
    EXPECT_FALSE(font.GetBool(634));
    EXPECT_EQ(font.GetInt(635), 100);
}

TEST_F(CursorAndSmallTableDefaultsTest, NewCursorHasItsTwoAnimations)
{
    const TOrvaneObject cursor = NewRecord(eCursors);
    const TOrvaneObject active = Children(cursor, 647, eAnimations).front();
    const TOrvaneObject inactive = Children(cursor, 648, eAnimations).front();
    // The active animation must have the lower id, that is, be created before the inactive one.
    EXPECT_LT(active.GetObjectLink().objectId, inactive.GetObjectLink().objectId);
}

// The area action's own action starts when a character enters the area (execution type 29), and
// the area action is for every character.
TEST_F(CursorAndSmallTableDefaultsTest, NewAreaActionIsForEveryCharacterEnteringTheArea)
{
    const TOrvaneObject areaAction = NewRecord(eAreaActions, NewRecord(eActionAreas), 675);
    const TOrvaneObject action = Children(areaAction, 680, eActions).front();
    EXPECT_EQ(action.GetInt(159), 29);
    // The link must be the special "any" value, not a link to one particular character.
    EXPECT_TRUE(areaAction.GetLink(678).IsAny());
    EXPECT_FALSE(areaAction.GetBool(679));
}

TEST_F(CursorAndSmallTableDefaultsTest, SmallTablesHaveTheirStartingValues)
{
    const TOrvaneObject frame = NewRecord(eAnimationFrames);
    EXPECT_EQ(frame.GetInt(573), 100);
    EXPECT_EQ(frame.GetInt(574), 0);
    EXPECT_EQ(NewRecord(eScripts).GetInt(653), 0);
    // Children also checks the table, parent and parent field of the text, so this line covers
    // more than the count.
    EXPECT_EQ(Children(NewRecord(eCommentSetEntries), 559, eTexts).size(), 1u);
}

TEST_F(DialogPartTest, NewPartHasThreeTextsAndReturnsToTheSameLayer)
{
    const TTDialogPart part(NewRecord(eDialogParts, NewRecord(eDialogs), 202));
    // As with the outfit animations, the ids must rise from field to field, so the texts have to
    // be created in the order 205, 286, 465.
    int32_t previousId = -1;
    for (int32_t fieldId : {205, 286, 465}) {
        const TOrvaneObject text = Children(part, fieldId, eTexts).front();
        EXPECT_GT(text.GetObjectLink().objectId, previousId) << fieldId;
        previousId = text.GetObjectLink().objectId;
    }
    // Counts the texts of the whole project, so it also shows that creating the parent dialog made
    // none of its own.
    EXPECT_EQ(m_project->GetObjectCount(eTexts), 3);
    EXPECT_EQ(part.GetInt(287), eDialogReturnToSame);
}

TEST_F(DialogPartTest, AfterReadMakesThePartAvailableAgain)
{
    TOrvaneObject part = NewRecord(eDialogParts);
    // Field 317 is set to false first, so that finding it true afterwards can only be the work of
    // the callback. Field 288 is set to true and must stay so, which shows that the callback
    // leaves it alone.
    part.SetBool(317, false, kWriteSilently);
    part.SetBool(288, true, kWriteSilently);
    EXPECT_EQ(GetDialogPartsTypeGroup().CallAfterRead(part), 0);
    EXPECT_TRUE(part.GetBool(317));
    EXPECT_TRUE(part.GetBool(288));
}
