/*
 * Checks what new records of the scene, object, action and animation tables contain, what the
 * after-read callbacks change in them, and how display names and the scene listing are built from
 * their fields. One test walks the table kDefaults; the others create records in the fixture's
 * project, change some fields and compare the outcome. Where name texts are read, the languages
 * are created before the records that own those texts.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "SchemaProject.h"
#include "data/CurrentLanguage.h"
#include "data/StaticTypeGroups.h"
#include "data/TTObject.h"
#include "data/TTScene.h"
#include "data/TTText.h"
#include "data/TableIds.h"
#include "data/ValueTypes.h"

namespace {

// The current language is process-wide and outlives each test, so every test that reads a text
// chooses it first.
class SceneTest : public TSchemaProjectTest
{
protected:
    // The first entry of the text, which belongs to the first language.
    static TOrvaneObject FirstEntry(const TOrvaneObject& text)
    {
        // The entry is copied before the list is cleared, and a text without entries gives a
        // default-constructed object. The copy still refers to the stored record: the tests write
        // a string through it and then read it back through the scene or object.
        TObjectVector entries;
        text.GetLinkList(253, 0, entries);
        TOrvaneObject entry = entries.empty() ? TOrvaneObject() : *entries.front();
        OwnedPointerVectorClear(entries);
        return entry;
    }

    // Checks that the record holds a new child of the table in the field.
    static void ExpectChild(const TOrvaneObject& record, int32_t fieldId, int32_t tableId)
    {
        const TOrvaneObject child = record.GetLink(fieldId);
        // A fatal check in a helper leaves only the helper, so for a null child the remaining
        // checks are skipped but the calling test goes on.
        ASSERT_FALSE(child.IsNull()) << "field " << fieldId;
        EXPECT_EQ(child.GetObjectLink().tableId, tableId) << "field " << fieldId;
        EXPECT_EQ(child.GetParentLink(), record.GetObjectLink()) << "field " << fieldId;
        EXPECT_EQ(child.GetParentField(), fieldId);
    }
};

class ObjectTest : public SceneTest
{
};

// One expected starting value. The type is not listed because the test asks the record for it.
struct TDefault
{
    int32_t tableId;
    int32_t fieldId;
    int32_t value; // a boolean field compares with value != 0
};

// The starting values of new records. The fields with -1 keep the integer's empty value: the
// after-read fields, and the values and points, which have no defaults of their own.
// clang-format off
const TDefault kDefaults[] = {
    {eScenes, 232, 0},
    {eScenes, 315, 100},
    {eScenes, 316, 0},
    {eScenes, 323, 1},
    {eScenes, 594, -1},
    {eConditions, 193, 1},
    {eConditions, 194, 0},
    {eConditions, 198, 0},
    {eActionParts, 179, 0},
    {eActionParts, 242, 0},
    {eActionParts, 291, 0},
    {eActionParts, 591, 0},
    {eAnimations, 187, 1},
    {eAnimations, 188, 20},
    {eAnimations, 656, 0},
    {eAnimations, 184, 0},
    {eActiveAnimations, 541, 0},
    {eActiveAnimations, 494, -1},
    {eActiveAnimations, 577, 0},
    {eActiveAnimations, 580, 0},
    {eActiveAnimations, 542, 0},
    {eActiveAnimations, 499, -1},
    {eActiveAnimations, 501, 0},
    {eActiveAnimations, 691, 0},
    {eActiveAnimations, 493, -1},
    {eObjects, 538, 100},
    {eObjects, 539, 100},
    {eObjects, 600, -1},
    {eValues, 328, -1},
    {ePoints, 145, -1},
};
// clang-format on

} // namespace

TEST_F(SceneTest, NewRecordsGetTheirTablesDefaults)
{
    for (const TDefault& expected : kDefaults) {
        // Each row gets a fresh record, so no row depends on the one before.
        const TOrvaneObject record = NewRecord(expected.tableId);
        const int32_t type = record.GetFieldType(expected.fieldId);
        if (type == eValueBool) {
            // The row {eConditions, 193, 1} expects true, because 1 != 0.
            EXPECT_EQ(record.GetBool(expected.fieldId), expected.value != 0)
                << "table " << expected.tableId << " field " << expected.fieldId;
        } else {
            // A field that is neither boolean nor integer ends the whole test, leaving the later
            // rows unchecked.
            ASSERT_EQ(type, eValueInt) << "field " << expected.fieldId;
            EXPECT_EQ(record.GetInt(expected.fieldId), expected.value)
                << "table " << expected.tableId << " field " << expected.fieldId;
        }
    }
    // Points do not fit the integer table, so this default is checked apart. The extra parentheses
    // keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(NewRecord(eAnimations).GetPoint(189), (TPoint{0, 0}));
}

// The name texts are children: they get an entry per language and go with their owner.
TEST_F(SceneTest, NewScenesAndObjectsHoldTheirOwnChildren)
{
    NewNamed(eLanguages, "English");
    NewNamed(eLanguages, "German");
    TOrvaneObject scene = NewRecord(eScenes);
    // Created under the scene through field 136, so that deleting the scene has to take the object
    // with it.
    TOrvaneObject object = NewRecord(eObjects, scene, 136);
    ExpectChild(scene, 364, eTexts);
    ExpectChild(object, 251, eTexts);
    ExpectChild(object, 170, eSprites);
    EXPECT_EQ(scene.GetLink(364).GetListSize(253), 2);
    EXPECT_EQ(object.GetLink(251).GetListSize(253), 2);

    // Taken before the deletion, since the scene can no longer lead to them afterwards. The
    // picture is two levels down, from scene to object to sprite, so the delete must reach
    // children of children.
    const TOrvaneObject sceneText = scene.GetLink(364);
    const TOrvaneObject objectPicture = object.GetLink(170);
    scene.Delete();
    EXPECT_TRUE(sceneText.IsNull());
    EXPECT_TRUE(objectPicture.IsNull());
}

// Scenes and objects read from a project file start with full brightness and opacity; the other
// tables have no after-read callback.
TEST_F(SceneTest, AfterReadResetsTheRunTimeFields)
{
    TOrvaneObject scene = NewRecord(eScenes);
    TOrvaneObject object = NewRecord(eObjects);
    // A value other than 100, to show that the callback resets 600 and 601 but leaves 602 as it
    // was.
    object.SetInt(602, 250, kWriteAlways);
    EXPECT_EQ(GetScenesTypeGroup().CallAfterRead(scene), 0);
    EXPECT_EQ(GetObjectsTypeGroup().CallAfterRead(object), 0);
    EXPECT_EQ(scene.GetInt(594), 100);
    EXPECT_EQ(object.GetInt(600), 100);
    EXPECT_EQ(object.GetInt(601), 100);
    EXPECT_EQ(object.GetInt(602), 250);

    // With no callback for this table the call still answers 0, and field 193 keeps its default of
    // true.
    TOrvaneObject condition = NewRecord(eConditions);
    EXPECT_EQ(GetConditionsTypeGroup().CallAfterRead(condition), 0);
    EXPECT_TRUE(condition.GetBool(193));
}

TEST_F(SceneTest, DisplayNameIsTheNameTextInTheCurrentLanguage)
{
    SetCurrentLanguage(NewNamed(eLanguages, "English"));
    TOrvaneObject scene = NewNamed(eScenes, "Hall");
    // The text entry is still empty, and a scene does not fall back to its record name "Hall",
    // unlike an object in the next test.
    EXPECT_EQ(TTScene(scene).GetDisplayName(), "");
    FirstEntry(scene.GetLink(364)).SetString(256, "Great Hall", kWriteAlways);
    EXPECT_EQ(TTScene(scene).GetDisplayName(), "Great Hall");
    EXPECT_EQ(TTScene().GetDisplayName(), "");
}

TEST_F(ObjectTest, DisplayNameFallsBackToTheRecordName)
{
    SetCurrentLanguage(NewNamed(eLanguages, "English"));
    TOrvaneObject object = NewNamed(eObjects, "Lamp");
    // The empty entry makes the record name step in; once the entry has text, that text wins.
    EXPECT_EQ(TTObject(object).GetDisplayName(), "Lamp");
    FirstEntry(object.GetLink(251)).SetString(256, "old lamp", kWriteAlways);
    EXPECT_EQ(TTObject(object).GetDisplayName(), "old lamp");
    // Without a record there is no name to fall back to, so the result is empty.
    EXPECT_EQ(TTObject().GetDisplayName(), "");
}

TEST_F(SceneTest, ListsScenesByName)
{
    TStringList lines;
    ListScenes(lines, *m_project);
    EXPECT_EQ(Joined(lines), "This Game Has No Scenes\n");

    // Created before "Attic" but expected after it, so the listing must sort by name and not by
    // creation order.
    TOrvaneObject menu = NewNamed(eScenes, "Menu");
    menu.SetBool(292, true, kWriteAlways);
    menu.SetBool(365, true, kWriteAlways);
    // Must not show up in the listing: with the flags above set, the music line says that the last
    // scene's music continues.
    menu.SetPath(132, wxFileName("music/ignored.ogg"), kWriteAlways);
    // Set by hand to give the 40%, while Attic gets its 100% from the after-read callback, which
    // replaces the starting value of -1.
    menu.SetInt(594, 40, kWriteAlways);
    TOrvaneObject attic = NewNamed(eScenes, "Attic");
    attic.SetPath(132, wxFileName("music/attic.ogg"), kWriteAlways);
    attic.SetInt(315, 80, kWriteAlways);
    attic.SetInt(316, -20, kWriteAlways);
    GetScenesTypeGroup().CallAfterRead(attic);
    lines.clear();
    ListScenes(lines, *m_project);
    // Volume 100 and balance 0 in the menu's lines are the defaults of fields 315 and 316, which
    // only Attic changes. The empty strings are the blank line after each scene, and "%%" prints a
    // single percent sign.
    const TStringList expected = {
        "All Scenes:",
        wxString::Format("Scene: \"Attic\" (Id: %d), Playable Scene, Brightness: 100%%",
                         attic.GetObjectLink().objectId),
        "Background Music: music/attic.ogg, Volume: 80, Balance: -20",
        "",
        wxString::Format("Scene: \"Menu\" (Id: %d), Menu, Brightness: 40%%",
                         menu.GetObjectLink().objectId),
        "Background Music: Continue From Last Scene, Volume: 100, Balance: 0",
        "",
    };
    EXPECT_EQ(Joined(lines), Joined(expected));
}
