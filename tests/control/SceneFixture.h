// A small game for the scene's tests, made through the data model in the recording game
// control's project: scenes with objects, polygons and draw orders, value and combined
// conditions, while a manual clock stands in for the platform clock (made first, so that every
// stopwatch of the control starts on it). The scene is the game control's own. Test code only;
// main thread.
#pragma once

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "RecordingGameControl.h"
#include "control/Scene.h"
#include "control/SceneObject.h"
#include "support/ManualClock.h"

class TSceneFixture : public testing::Test
{
protected:
    static constexpr int32_t kGameWidth = 640;
    static constexpr int32_t kGameHeight = 480;

    TSceneFixture();

    TRecordingGameControl& Control() { return *m_holder.control; }
    THScene& Scene() { return m_holder.control->GetScene(); }
    TOrvaneObject Game() const { return m_holder.Game(); }

    TOrvaneObject AddScene(const char* name);
    // A scene whose background is a picture of one colour and the size, written to the path.
    TOrvaneObject AddSceneWithBackground(const char* name, const std::string& path, int32_t width,
                                         int32_t height);
    // An object of the scene with the area and the draw order.
    TOrvaneObject AddObject(const TOrvaneObject& scene, const char* name, const TPointList& polygon,
                            int32_t drawOrder = 0);
    // A condition of the scene holding the value.
    TOrvaneObject AddCondition(const TOrvaneObject& scene, const char* name, bool value);
    // A condition of the scene joining two others with AND (operator 0) or OR (1).
    TOrvaneObject AddCombined(const TOrvaneObject& scene, const char* name, int32_t op,
                              const TOrvaneObject& first, const TOrvaneObject& second);
    // The scene shown without fade, as the game's first scene is.
    void Show(const TOrvaneObject& scene) { Scene().ShowScene(scene, false); }
    // The runtime object of the record on the shown scene.
    THObject* Runtime(const TOrvaneObject& record);

    TManualClock m_clock;
    TCallLog m_log;
    TGameControlHolder m_holder{m_log};
};

TPointList Square(int32_t left, int32_t top, int32_t size);
// Writes a PNG without alpha of the size whose pixels the function gives as red, green, blue.
void WritePicture(const std::string& path, int32_t width, int32_t height,
                  const std::function<std::array<uint8_t, 3>(int32_t, int32_t)>& colour);
