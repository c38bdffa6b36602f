/*
 * Builds the records of a small game directly in the project of the recording game control, and
 * the picture files they name. Each helper creates its record under a parent, the game or a scene,
 * then fills in the fields and returns the record for further use. The scene with a background and
 * the combined condition extend the records of the simpler helpers. Runtime objects are looked up
 * on the scene being shown, so a test adds its records and shows the scene before it asks for
 * them.
 */
#include "SceneFixture.h"

#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/Sprite.h"
#include "data/TableIds.h"
#include "pictures/PictureEncoders.h"
#include "support/TestFiles.h"

// The corners run from the top left along the top edge and around: Square(10, 20, 5) gives 10,20,
// 15,20, 15,25 and 10,25.
TPointList Square(int32_t left, int32_t top, int32_t size)
{
    return {{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}};
}

// Asks for the colour once per pixel, row by row from y 0, and stores three bytes for each, so a
// row of width 4 holds 12 bytes.
void WritePicture(const std::string& path, int32_t width, int32_t height,
                  const std::function<std::array<uint8_t, 3>(int32_t, int32_t)>& colour)
{
    TPngSource source;
    source.width = static_cast<uint32_t>(width);
    source.height = static_cast<uint32_t>(height);
    for (int32_t y = 0; y < height; ++y) {
        TBytes& row = source.rows.emplace_back();
        for (int32_t x = 0; x < width; ++x) {
            const std::array<uint8_t, 3> rgb = colour(x, y);
            row.insert(row.end(), rgb.begin(), rgb.end());
        }
    }
    WriteWholeFile(path, EncodePng(source));
}

TSceneFixture::TSceneFixture()
{
    // The holder is a member, so its control already exists when this body runs.
    Control().SetGameSizeForTest(kGameWidth, kGameHeight);
}

TOrvaneObject TSceneFixture::AddScene(const char* name)
{
    TOrvaneObject scene;
    m_holder.project->CreateObject(scene, eScenes, Game(), kGameScenes);
    scene.SetName(name);
    // Savegame fields get their starting values when a project is read; a scene made here is
    // given them as if it had been.
    scene.SetInt(kSceneBrightness, 100, kWriteSilently);
    return scene;
}

TOrvaneObject TSceneFixture::AddSceneWithBackground(const char* name, const std::string& path,
                                                    int32_t width, int32_t height)
{
    // The file is written before the scene names it, so it exists by the time the scene can be
    // shown.
    WritePicture(path, width, height, [](int32_t, int32_t) {
        return std::array<uint8_t, 3>{1, 1, 1};
    });
    TOrvaneObject scene = AddScene(name);
    scene.SetSprite(kSceneBackground, TSprite(wxFileName(wxString::FromUTF8(path))),
                    kWriteSilently);
    return scene;
}

TOrvaneObject TSceneFixture::AddObject(const TOrvaneObject& scene, const char* name,
                                       const TPointList& polygon, int32_t drawOrder)
{
    TOrvaneObject object;
    m_holder.project->CreateObject(object, eObjects, scene, kSceneObjects);
    object.SetName(name);
    object.SetPointList(kObjectPolygons, polygon, kWriteSilently);
    object.SetInt(kObjectDrawOrder, drawOrder, kWriteSilently);
    // Opacity and fade target get the same value, so the object starts out at its target.
    object.SetInt(kObjectOpacity, 100, kWriteSilently);
    object.SetInt(kObjectFadeTarget, 100, kWriteSilently);
    return object;
}

TOrvaneObject TSceneFixture::AddCondition(const TOrvaneObject& scene, const char* name, bool value)
{
    TOrvaneObject condition;
    m_holder.project->CreateObject(condition, eConditions, scene, kSceneConditions);
    condition.SetName(name);
    condition.SetBool(kConditionIsPlain, true, kWriteSilently);
    condition.SetBool(kConditionValue, value, kWriteSilently);
    return condition;
}

TOrvaneObject TSceneFixture::AddCombined(const TOrvaneObject& scene, const char* name, int32_t op,
                                         const TOrvaneObject& first, const TOrvaneObject& second)
{
    // Starts as a plain condition holding false; clearing the plain flag then makes it a combined
    // one.
    TOrvaneObject condition = AddCondition(scene, name, false);
    condition.SetBool(kConditionIsPlain, false, kWriteSilently);
    condition.SetInt(kConditionOperator, op, kWriteSilently);
    // A null operand leaves its link unset, which lets a test build a condition with one side or
    // both missing.
    if (!first.IsNull()) {
        condition.SetLink(kConditionOperand1, first, false);
    }
    if (!second.IsNull()) {
        condition.SetLink(kConditionOperand2, second, false);
    }
    return condition;
}

// Searches the shown scene for the runtime object that equals the record, and gives null if there
// is none. Leaving a scene deletes its runtime objects, so the pointer must not be kept across a
// scene change.
THObject* TSceneFixture::Runtime(const TOrvaneObject& record)
{
    for (THObject* object : Scene().GetRuntimeObjects()) {
        if (object->Equals(record)) {
            return object;
        }
    }
    return nullptr;
}
