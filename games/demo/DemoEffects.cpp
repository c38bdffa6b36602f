// The beach's particles. Emitter records give sizes and speeds in world units, which the
// particle camera maps to the game's 768 rows as 4 units; they are written here in pixels. With
// no spread about the x axis and a box without depth the particles stay at depth 0, where the
// camera puts them on the very scene pixels they are at.

#include "demo/DemoEffects.h"

#include <cstddef>
#include <wx/filename.h>

#include "data/FieldsGame.h"
#include "data/FieldsParticles.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "demo/DemoPictures.h"

namespace {

constexpr int32_t kBlendAlpha = 0;
constexpr int32_t kBlendAdditive = 1;
constexpr int32_t kKindSprite = 1;
constexpr int32_t kKindMixedFrames = 3;
constexpr int32_t kShapePoint = 1;
constexpr int32_t kShapeBox = 2;
constexpr size_t kCurveSamples = 100;

// World units per pixel of the game's height.
constexpr float kUnitsPerPixel = 4.0f / 768.0f;

TOrvaneObject AddRecord(TOrvaneGame& project, int32_t tableId, const TOrvaneObject& parent,
                        int32_t parentField, const char* name)
{
    TOrvaneObject record;
    project.CreateObject(record, tableId, parent, parentField);
    record.SetName(name);
    return record;
}

// A curve of 100 samples from the first value to the last, evenly.
TFloatList Ramp(float first, float last)
{
    TFloatList samples(kCurveSamples);
    for (size_t i = 0; i < kCurveSamples; ++i) {
        samples[i] = first + (last - first) * static_cast<float>(i) / (kCurveSamples - 1);
    }
    return samples;
}

void SetPixels(TOrvaneObject& emitter, int32_t fieldId, float pixels)
{
    emitter.SetFloat(fieldId, pixels * kUnitsPerPixel, kWriteSilently);
}

// Sizes are half widths in pixels, speeds pixels per step of 25 ms, lives steps.
void SetMotion(TOrvaneObject& emitter, float sizeMinimum, float sizeMaximum, float speedMinimum,
               float speedMaximum, int32_t lifeMinimum, int32_t lifeMaximum)
{
    SetPixels(emitter, kEmitterSizeMinimum, sizeMinimum);
    SetPixels(emitter, kEmitterSizeMaximum, sizeMaximum);
    SetPixels(emitter, kEmitterSpeedMinimum, speedMinimum);
    SetPixels(emitter, kEmitterSpeedMaximum, speedMaximum);
    emitter.SetInt(kEmitterLifeMinimum, lifeMinimum, kWriteSilently);
    emitter.SetInt(kEmitterLifeMaximum, lifeMaximum, kWriteSilently);
}

// Sparks from the lamp at the top of the lighthouse: up to 60 pixels up and 39 to either side
// (a spread of 40 degrees each way), at most 4 pixels from their centre.
void AddLampSparks(TOrvaneGame& project, const TOrvaneObject& container)
{
    TOrvaneObject sparks =
        AddRecord(project, eParticles, container, kParticleContainerEmitters, "Lamp sparks");
    sparks.SetPath(kEmitterTexture, wxFileName(kSparkPicture, wxPATH_UNIX), kWriteSilently);
    sparks.SetInt(kEmitterBlendMode, kBlendAdditive, kWriteSilently);
    sparks.SetInt(kEmitterKind, kKindSprite, kWriteSilently);
    sparks.SetInt(kEmitterShape, kShapePoint, kWriteSilently);
    sparks.SetInt(kEmitterX, 928, kWriteSilently);
    sparks.SetInt(kEmitterY, 60, kWriteSilently);
    sparks.SetInt(kEmitterCapacity, 80, kWriteSilently);
    sparks.SetFloat(kEmitterRate, 1.0f, kWriteSilently);
    sparks.SetInt(kEmitterSpreadA, 0, kWriteSilently);
    sparks.SetInt(kEmitterSpreadB, 80, kWriteSilently);
    SetMotion(sparks, 2.0f, 4.0f, 1.0f, 2.0f, 20, 30);
    // Orange to pale yellow (0x00BBGGRR), no colour curves.
    sparks.SetInt(kEmitterColorStart, 0x40C0FF, kWriteSilently);
    sparks.SetInt(kEmitterColorEnd, 0x80E0FF, kWriteSilently);
    sparks.SetInt(kEmitterColorCurveCount, 0, kWriteSilently);
}

// Mist rising from a box of 120 x 40 pixels over the sea: up to 24 pixels up and 17 to either
// side (45 degrees each way), growing from at most 14 to 20 pixels from its centre while the
// dense puff thins out into the wide one.
void AddSeaMist(TOrvaneGame& project, const TOrvaneObject& container)
{
    TOrvaneObject mist =
        AddRecord(project, eParticles, container, kParticleContainerEmitters, "Sea mist");
    mist.SetPath(kEmitterTexture, wxFileName(kMistPicture, wxPATH_UNIX), kWriteSilently);
    mist.SetInt(kEmitterBlendMode, kBlendAlpha, kWriteSilently);
    mist.SetInt(kEmitterKind, kKindMixedFrames, kWriteSilently);
    mist.SetInt(kEmitterFrameColumns, 2, kWriteSilently);
    mist.SetInt(kEmitterFrameRows, 1, kWriteSilently);
    mist.SetInt(kEmitterShape, kShapeBox, kWriteSilently);
    mist.SetInt(kEmitterX, 560, kWriteSilently);
    mist.SetInt(kEmitterY, 410, kWriteSilently);
    mist.SetInt(kEmitterBoxWidth, 120, kWriteSilently);
    mist.SetInt(kEmitterBoxHeight, 40, kWriteSilently);
    mist.SetInt(kEmitterBoxDepth, 0, kWriteSilently);
    mist.SetInt(kEmitterCapacity, 60, kWriteSilently);
    mist.SetFloat(kEmitterRate, 0.5f, kWriteSilently);
    mist.SetInt(kEmitterSpreadA, 0, kWriteSilently);
    mist.SetInt(kEmitterSpreadB, 90, kWriteSilently);
    SetMotion(mist, 10.0f, 14.0f, 0.1f, 0.2f, 80, 120);
    mist.SetInt(kEmitterColorStart, 0xFFFFFF, kWriteSilently);
    mist.SetInt(kEmitterColorEnd, 0xFFFFFF, kWriteSilently);
    mist.SetInt(kEmitterColorCurveCount, 0, kWriteSilently);
    mist.SetFloatList(kEmitterSizeCurve, Ramp(1.0f, 1.4f), kWriteSilently);
    mist.SetFloatList(kEmitterFrameCurve, Ramp(0.0f, 1.0f), kWriteSilently);
}

} // namespace

void AddBeachParticles(TOrvaneGame& project, const TOrvaneObject& game, TOrvaneObject& scene)
{
    TOrvaneObject container =
        AddRecord(project, eParticleContainers, game, kGameParticleContainers, "Beach effects");
    container.SetInt(kParticleContainerPrewarmSeconds, 1, kWriteSilently);
    AddLampSparks(project, container);
    AddSeaMist(project, container);
    scene.SetLink(kSceneParticles, container, false);
}
