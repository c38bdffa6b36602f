// 3D models drawn for real on the hidden window: a skinned glTF column made by the test is
// loaded through the registry, rendered into its render target and read back. The silhouette
// follows the animated bone, the background stays transparent, toon shading falls into the
// ramp's steps, the contour lines the silhouette, textures colour the faces, two models keep
// their own scenes, and the last released animation unloads its model.
#include <GL/glew.h>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <wx/filename.h>

#include "GLTestWindow.h"
#include "ModelFixtures.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "graphics/Model3D.h"
#include "graphics/ModelAnimation.h"
#include "graphics/ModelGL.h"
#include "graphics/ModelRegistry.h"
#include "graphics/PictureIO.h"
#include "storage/ComposedFile.h"
#include "storage/ContainerRegistry.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

constexpr int32_t kSide = TModel3D::kTargetSide;

// The render target's texels, row 0 the first texture row (the top of the drawn picture).
struct TTarget
{
    std::vector<uint8_t> rgba;

    const uint8_t* At(int32_t x, int32_t y) const
    {
        return rgba.data() + (static_cast<size_t>(y) * kSide + x) * 4;
    }
    bool Covered(int32_t x, int32_t y) const { return At(x, y)[3] >= 128; }
    // The first and last covered column of a row; nullopt for an empty row.
    std::optional<std::pair<int32_t, int32_t>> Span(int32_t y) const
    {
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t x = 0; x < kSide; ++x) {
            if (Covered(x, y)) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        if (first < 0) {
            return std::nullopt;
        }
        return std::make_pair(first, last);
    }
    // The covered rows, first and last.
    std::pair<int32_t, int32_t> Rows() const
    {
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t y = 0; y < kSide; ++y) {
            if (Span(y)) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
        return {first, last};
    }
};

TTarget ReadTarget(const TModel3D& model)
{
    int32_t width = 0;
    int32_t height = 0;
    TTarget target;
    target.rgba = ReadTexture(static_cast<uint32_t>(model.GetTextureName()), 4, width, height);
    EXPECT_EQ(width, kSide);
    EXPECT_EQ(height, kSide);
    return target;
}

// The light falling on the column's front face (normal (0, 0, 1)) at the cosine d.
void SetLightCosine(TOrvaneObject& outfit, float d)
{
    outfit.SetFloat(713, std::sqrt(1.0f - d * d), kWriteAlways);
    outfit.SetFloat(714, 0.0f, kWriteAlways);
    outfit.SetFloat(715, d, kWriteAlways);
}

class ModelRenderTest : public TRendererTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(MakeRenderer(kWindowWidth, kWindowHeight), nullptr);
        m_project = std::make_unique<TOrvaneGame>();
        m_outfit = MakeOutfit(WriteModel("column.gltf", TColumnModel()));
    }

    void TearDown() override
    {
        DestroyModelRegistry();
        ClearHiddenGLExtensions();
        m_project.reset();
        TRendererTest::TearDown();
    }

    std::string WriteModel(const std::string& name, const TColumnModel& model)
    {
        const std::string path = m_directory.File(name);
        EXPECT_TRUE(WriteColumnGltf(path, model));
        return path;
    }

    // An outfit of the model without shadow and contour, lit only by a white diffuse light
    // straight at the front faces.
    TOrvaneObject MakeOutfit(const std::string& path)
    {
        TOrvaneObject outfit;
        m_project->CreateObject(outfit, eOutfits, TOrvaneObject(), -1);
        outfit.SetPath(708, wxFileName(path), kWriteAlways);
        outfit.SetBool(719, false, kWriteAlways);
        outfit.SetBool(723, false, kWriteAlways);
        outfit.SetInt(729, 0x000000, kWriteAlways);
        outfit.SetInt(716, 0xFFFFFF, kWriteAlways);
        SetLightCosine(outfit, 1.0f);
        return outfit;
    }

    TModel3D* Load(const TOrvaneObject& outfit)
    {
        TModelRegistry* registry = GetModelRegistry();
        if (registry == nullptr) {
            ADD_FAILURE() << "The driver cannot draw models.";
            return nullptr;
        }
        const wxString path = outfit.GetPath(708).GetFullPath();
        return registry->LoadModel(path, outfit);
    }

    // The column's colour in the middle of the lower box's front face.
    static std::array<uint8_t, 4> FrontFace(const TTarget& target)
    {
        const auto [first, last] = target.Rows();
        const uint8_t* texel = target.At(kSide / 2, last - (last - first) / 4);
        return {texel[0], texel[1], texel[2], texel[3]};
    }

    TScratchDirectory m_directory;
    std::unique_ptr<TOrvaneGame> m_project;
    TOrvaneObject m_outfit;
};

TEST_F(ModelRenderTest, ADriverWithoutAnExtensionHasNoRegistry)
{
    HideGLExtension("GL_EXT_vertex_array");
    TLogCapture log;
    EXPECT_EQ(GetModelRegistry(), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Contains(
        wxLOG_Warning, "GL_EXT_vertex_array is not supported, 3D models cannot be displayed."));
    ClearHiddenGLExtensions();
    EXPECT_NE(GetModelRegistry(), nullptr);
}

TEST_F(ModelRenderTest, LoadsWithTheSamplesTheDriverAllows)
{
    TLogCapture log;
    TModel3D* model = Load(m_outfit);
    ASSERT_NE(model, nullptr);
    const wxString path = m_outfit.GetPath(708).GetFullPath();
    EXPECT_TRUE(GetModelRegistry()->Contains(path));
    EXPECT_TRUE(log.Contains(wxLOG_Message, "Loading model \"" + path.utf8_string() + "\"."));
    EXPECT_TRUE(
        log.Contains(wxLOG_Message, "Model \"" + path.utf8_string() + "\" loaded successfully."));
    EXPECT_TRUE(log.Contains(wxLOG_Message, "Shader linked (status: 1)"));
    EXPECT_FALSE(log.ContainsPart(wxLOG_Warning, ""));
    // Five samples exceed llvmpipe's limit of four, which used to fail the load.
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_SAMPLES_EXT, &maximum);
    EXPECT_EQ(model->GetSampleCount(), std::min(5, maximum));
    ASSERT_NE(model->GetScene(), nullptr);
    EXPECT_EQ(model->GetScene()->mNumAnimations, 1u);
}

TEST_F(ModelRenderTest, AFileAssimpCannotReadLeavesNoEntry)
{
    const std::string path = m_directory.File("broken.gltf");
    WriteWholeFile(path, TBytes{'{', 'x'});
    const TOrvaneObject outfit = MakeOutfit(path);
    TLogCapture log;
    EXPECT_EQ(Load(outfit), nullptr);
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Loading of model \"" + path + "\" failed."));
    EXPECT_FALSE(GetModelRegistry()->Contains(path));
    EXPECT_EQ(GetModelRegistry()->GetModelCount(), 0u);
}

TEST_F(ModelRenderTest, AModelInsideTheGameContainerLoadsByItsReference)
{
    // A packed game names the file by a reference whose long extension would hide the format
    // from Assimp; the model is read through the container with its own extension as the hint.
    const wxFileName plain(m_outfit.GetPath(708));
    TComposedFile builder;
    builder.Reset(-1, eContainerMain, true);
    TReferenceMap references;
    wxFileName reference;
    ASSERT_TRUE(builder.AddFile(plain, reference, references, 0, false));
    const wxFileName container(m_directory.File("game.orv"));
    ASSERT_TRUE(builder.Build(container, "secret", nullptr));
    ASSERT_TRUE(OpenMainContainer(container, "secret"));
    EXPECT_TRUE(reference.GetExt().StartsWith("gltf#v#"));
    ASSERT_TRUE(wxRemoveFile(plain.GetFullPath()));

    TOrvaneObject packed = MakeOutfit(reference.GetFullPath().utf8_string());
    TModel3D* model = Load(packed);
    FreeContainers();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetScene()->mNumMeshes, 1u);
    EXPECT_EQ(model->GetScene()->mMeshes[0]->mNumBones, 2u);
    EXPECT_EQ(model->GetScene()->mNumAnimations, 1u);
    model->SetDirection(-90.0f);
    model->Render(0.0, 1000.0);
    EXPECT_NEAR(FrontFace(ReadTarget(*model))[0], 127, 1);
}

TEST_F(ModelRenderTest, TheSilhouetteFollowsTheBoneOnATransparentBackground)
{
    ASSERT_NE(Load(m_outfit), nullptr);
    const wxString path = m_outfit.GetPath(708).GetFullPath();
    TModelAnimation* animation = GetModelRegistry()->CreateAnimation(path, 0);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetName(), "sway");
    animation->SetTicksPerSecond(1000.0);
    EXPECT_EQ(animation->GetDurationMs(), 2000);
    animation->Activate();
    EXPECT_TRUE(animation->IsActive());
    animation->SetDirection(-90.0f);

    // The upper box (the first rows, as the picture is drawn) moves with the bone "chest"; the
    // lower one stays. Half way (1 s) the sway is 0.5 to the right: the near front face's right
    // edge and the far edge of the side face that comes into view put the box's middle 155
    // texels right of the lower box's.
    struct TCase
    {
        double ms;
        int32_t shift;
    };
    for (const TCase& c : {TCase{0.0, 0}, TCase{1000.0, 155}, TCase{500.0, 80}, TCase{2000.0, 0}}) {
        SCOPED_TRACE(c.ms);
        animation->Render(c.ms);
        const TTarget target = ReadTarget(*animation->GetModel());
        const auto [first, last] = target.Rows();
        ASSERT_GE(first, 0);
        const auto upper = target.Span(first + (last - first) / 4);
        const auto lower = target.Span(last - (last - first) / 4);
        ASSERT_TRUE(upper && lower);
        const int32_t upperCentre = (upper->first + upper->second) / 2;
        const int32_t lowerCentre = (lower->first + lower->second) / 2;
        EXPECT_NEAR(lowerCentre, kSide / 2, 2);
        EXPECT_NEAR(upperCentre - lowerCentre, c.shift, 3);
        // The box is about 160 texels wide; everything else is transparent black.
        EXPECT_NEAR(lower->second - lower->first, 160, 8);
        for (const auto& [x, y] : {std::pair{0, 0},
                                   {kSide - 1, kSide - 1},
                                   {kSide / 2, 10},
                                   {lower->first - 3, last - (last - first) / 4}}) {
            const uint8_t* texel = target.At(x, y);
            EXPECT_EQ(texel[3], 0) << x << "," << y;
            EXPECT_EQ(texel[0] + texel[1] + texel[2], 0) << x << "," << y;
        }
        EXPECT_EQ(FrontFace(target)[3], 255);
    }
    GetModelRegistry()->ReleaseAnimation(animation);
}

TEST_F(ModelRenderTest, ThePictureDrawsUprightThroughTheRenderer)
{
    TModel3D* model = Load(m_outfit);
    ASSERT_NE(model, nullptr);
    model->SetDirection(-90.0f);
    m_renderer->BeginFrame();
    // Rendering inside the frame puts the renderer's framebuffer and viewport back.
    model->Render(1000.0, 1000.0);
    m_renderer->DrawTextureSet(model->GetPicture()->GetTexture(), {0, 0, kSide, kSide},
                               {0, 0, 360, 360}, 1.0f, 0x00FFFFFF);
    m_renderer->EndFrame();
    const TImage image = ReadWindow();
    // Rows of the window with model pixels: the swaying upper box is the one at the top.
    int32_t top = -1;
    int32_t bottom = -1;
    for (int32_t y = 0; y < 360; ++y) {
        for (int32_t x = 0; x < 360; ++x) {
            if (image.At(x, y) != TRgb{0, 0, 0}) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    ASSERT_GE(top, 0);
    auto centre = [&](int32_t y) {
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t x = 0; x < 360; ++x) {
            if (image.At(x, y) != TRgb{0, 0, 0}) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return (first + last) / 2;
    };
    EXPECT_NEAR(centre(bottom - (bottom - top) / 4), 180, 2);
    EXPECT_NEAR(centre(top + (bottom - top) / 4), 180 + 155 * 360 / kSide, 2);
}

TEST_F(ModelRenderTest, ToonShadingFallsIntoTheRampsSteps)
{
    TModel3D* model = Load(m_outfit);
    ASSERT_NE(model, nullptr);
    struct TCase
    {
        bool toon;
        int32_t levels;
        float cosine;
        int32_t value;
    };
    // The grey vertex colour (0.5) times the step: levels 4 give 0, 1/3, 2/3 and 1 in the ramp's
    // lower half and 1 above it. A face turned straight at the light samples the ramp's very
    // end, which a repeating ramp would wrap to black. One level is black; levels beyond 64
    // are 64 (0.3 falls into step 38 of 63).
    const TCase cases[] = {{true, 4, 0.1f, 0},    {true, 4, 0.2f, 42},  {true, 4, 0.3f, 85},
                           {true, 4, 0.45f, 127}, {true, 4, 0.9f, 127}, {true, 4, 1.0f, 127},
                           {true, 1, 0.3f, 0},    {true, 0, 0.45f, 0},  {true, 100, 0.3f, 77},
                           {false, 4, 0.2f, 25},  {false, 4, 1.0f, 127}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.toon << " " << c.levels << " " << c.cosine);
        m_outfit.SetBool(721, c.toon, kWriteAlways);
        m_outfit.SetInt(722, c.levels, kWriteAlways);
        SetLightCosine(m_outfit, c.cosine);
        model->SetDirection(-90.0f);
        EXPECT_EQ(model->GetToonLevels(), std::clamp(c.levels, 1, 64));
        model->Render(0.0, 1000.0);
        const std::array<uint8_t, 4> texel = FrontFace(ReadTarget(*model));
        EXPECT_NEAR(texel[0], c.value, 1);
        EXPECT_NEAR(texel[1], c.value, 1);
        EXPECT_NEAR(texel[2], c.value, 1);
    }
}

TEST_F(ModelRenderTest, TheToonRampHoldsItsSteps)
{
    TModel3D* model = Load(m_outfit);
    ASSERT_NE(model, nullptr);
    model->BuildToonRamp(4);
    std::vector<float> texels(TModel3D::kRampTexels * 3);
    glBindTexture(GL_TEXTURE_1D, model->GetToonRamp());
    glGetTexImage(GL_TEXTURE_1D, 0, GL_RGB, GL_FLOAT, texels.data());
    for (int32_t i = 0; i < TModel3D::kRampTexels; ++i) {
        const float expected = i < 16 ? 0.0f : i < 32 ? 1.0f / 3.0f : i < 48 ? 2.0f / 3.0f : 1.0f;
        EXPECT_NEAR(texels[i * 3], expected, 1e-6) << i;
    }
}

TEST_F(ModelRenderTest, TheContourLinesTheSilhouette)
{
    TModel3D* model = Load(m_outfit);
    ASSERT_NE(model, nullptr);
    model->SetDirection(-90.0f);
    model->Render(0.0, 1000.0);
    const TTarget plain = ReadTarget(*model);
    const auto [first, last] = plain.Rows();
    const int32_t row = last - (last - first) / 4;
    const auto span = plain.Span(row);
    ASSERT_TRUE(span);

    m_outfit.SetBool(723, true, kWriteAlways);
    m_outfit.SetInt(724, 0x0000FF, kWriteAlways);
    m_outfit.SetInt(725, 40, kWriteAlways);
    model->SetDirection(-90.0f);
    model->Render(0.0, 1000.0);
    const TTarget outlined = ReadTarget(*model);
    // The four-pixel lines reach two pixels beyond the faces on either side, in the contour
    // colour (bits 0 to 7: blue), while the face keeps its colour.
    for (const int32_t x : {span->first - 1, span->second + 1}) {
        SCOPED_TRACE(x);
        const uint8_t* texel = outlined.At(x, row);
        EXPECT_EQ(texel[3], 255);
        EXPECT_LE(texel[0], 10);
        EXPECT_LE(texel[1], 10);
        EXPECT_GE(texel[2], 245);
        EXPECT_EQ(plain.At(x, row)[3], 0);
    }
    EXPECT_EQ(outlined.At(span->first - 4, row)[3], 0);
    EXPECT_EQ(FrontFace(outlined), FrontFace(plain));
}

TEST_F(ModelRenderTest, TheShadowIsABlackDiscUnderTheFeet)
{
    // The disc is smaller than the column's foot, so the column floats above it and the camera
    // looks down at 30 degrees.
    TColumnModel floating;
    floating.lift = 0.5f;
    TOrvaneObject outfit = MakeOutfit(WriteModel("floating.gltf", floating));
    outfit.SetInt(711, 30, kWriteAlways);
    // Some ambient light keeps the faces the light misses from being black too.
    outfit.SetInt(729, 0x404040, kWriteAlways);
    TModel3D* model = Load(outfit);
    ASSERT_NE(model, nullptr);
    // Texels of the disc: black, and more opaque towards its middle.
    auto shadowTexels = [&](bool on, int32_t translucency) {
        outfit.SetBool(719, on, kWriteAlways);
        outfit.SetInt(720, translucency, kWriteAlways);
        model->SetDirection(-90.0f);
        model->Render(0.0, 1000.0);
        const TTarget target = ReadTarget(*model);
        std::pair<int32_t, int32_t> shadow = {0, 0};
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                const uint8_t* texel = target.At(x, y);
                if (texel[3] > 0 && texel[0] + texel[1] + texel[2] == 0) {
                    ++shadow.first;
                    shadow.second = std::max<int32_t>(shadow.second, texel[3]);
                }
            }
        }
        return shadow;
    };
    EXPECT_EQ(shadowTexels(false, 0).first, 0);
    const auto dark = shadowTexels(true, 0);
    EXPECT_GT(dark.first, 500);
    EXPECT_GE(dark.second, 200);
    const auto light = shadowTexels(true, 50);
    EXPECT_LT(light.first, dark.first);
    EXPECT_LE(light.second, 130);
}

TEST_F(ModelRenderTest, TexturesColourTheirMaterials)
{
    TModel3D* model = Load(m_outfit);
    ASSERT_NE(model, nullptr);
    const std::string red = m_directory.File("red.png");
    ASSERT_TRUE(WriteSolidPng(red, 8, 8, 255, 0, 0));
    const wxString path = m_outfit.GetPath(708).GetFullPath();

    TLogCapture log;
    model->SetTextures({wxFileName(red), wxFileName(red)});
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "The number of textures in the GPF file and the "
                                            "model file \"" +
                                                path.utf8_string() + "\" differ."));
    EXPECT_EQ(model->GetMaterialTextures(), std::vector<uint32_t>{0});

    log.Clear();
    const std::string missing = m_directory.File("missing.png");
    model->SetTextures({wxFileName(missing)});
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "The texture file \"" + missing + "\" of model \"" +
                                                path.utf8_string() + "\" was not found."));
    model->SetDirection(-90.0f);
    model->Render(0.0, 1000.0);
    EXPECT_NEAR(FrontFace(ReadTarget(*model))[0], 127, 1);

    model->SetTextures({wxFileName(red)});
    ASSERT_NE(model->GetMaterialTextures()[0], 0u);
    model->Render(0.0, 1000.0);
    const std::array<uint8_t, 4> texel = FrontFace(ReadTarget(*model));
    EXPECT_EQ(texel[0], 255);
    EXPECT_EQ(texel[1], 0);
    EXPECT_EQ(texel[2], 0);
}

// The rectangle encloses the drawn model wherever it lies in the target: a small scale or a
// raised camera target leaves it off the target's middle, where a rectangle mirrored about the
// middle (from GL's bottom-up rows) missed the model's top.
TEST_F(ModelRenderTest, ScreenPositionAndRectangleEncloseTheModel)
{
    struct TCase
    {
        const char* what;
        int32_t scale;
        int32_t targetHeight;
    };
    const TCase cases[] = {
        {"full size", 100, 0}, {"a fifth of the size", 20, 0}, {"camera target raised", 60, 80}};
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        TOrvaneObject outfit = MakeOutfit(WriteModel(std::string(test.what) + ".gltf", {}));
        outfit.SetInt(718, test.scale, kWriteAlways);
        outfit.SetInt(710, test.targetHeight, kWriteAlways);
        TModel3D* model = Load(outfit);
        ASSERT_NE(model, nullptr);
        model->SetDirection(-90.0f);
        model->Render(0.0, 1000.0);
        const TTarget target = ReadTarget(*model);
        const auto [first, last] = target.Rows();
        ASSERT_GE(first, 0);
        int32_t left = kSide;
        int32_t right = -1;
        for (int32_t y = first; y <= last; ++y) {
            left = std::min(left, target.Span(y)->first);
            right = std::max(right, target.Span(y)->second);
        }
        // The origin is the middle of the column's foot, counted from GL's bottom row: the
        // bottom of the drawn picture.
        const TPoint origin = model->GetScreenPosition();
        EXPECT_NEAR(origin.x, kSide / 2, 1);
        EXPECT_NEAR(origin.y, last, 25);
        // The bounds are computed from the first direction on, camera moved or not; the
        // rectangle adds 25 texels left and right, 50 above and 25 below.
        const TRect rect = model->GetScreenRect(0, 0, kSide, kSide);
        EXPECT_NEAR(rect.x, left - 25, 2);
        EXPECT_NEAR(rect.x + rect.width, right + 1 + 25, 2);
        EXPECT_NEAR(rect.y, first - 50, 2);
        EXPECT_NEAR(rect.y + rect.height, last + 1 + 25, 2);
    }
    // A rectangle the model's margins do not fit into is kept.
    TModel3D* model = Load(m_outfit);
    ASSERT_NE(model, nullptr);
    model->SetDirection(-90.0f);
    EXPECT_EQ(model->GetScreenRect(0, 0, 40, 40), (TRect{0, 0, 40, 40}));
}

TEST_F(ModelRenderTest, TwoModelsDrawTheirOwnMeshes)
{
    TModel3D* narrow = Load(m_outfit);
    ASSERT_NE(narrow, nullptr);
    narrow->SetDirection(-90.0f);
    narrow->Render(0.0, 1000.0);
    const TTarget alone = ReadTarget(*narrow);

    TColumnModel wideColumn;
    wideColumn.halfWidth = 0.6f;
    const TOrvaneObject wideOutfit = MakeOutfit(WriteModel("wide.gltf", wideColumn));
    TModel3D* wide = Load(wideOutfit);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(GetModelRegistry()->GetModelCount(), 2u);
    wide->SetDirection(-90.0f);
    wide->Render(0.0, 1000.0);
    narrow->Render(0.0, 1000.0);
    const TTarget narrowAfter = ReadTarget(*narrow);
    const TTarget wideAfter = ReadTarget(*wide);
    EXPECT_EQ(narrowAfter.rgba, alone.rgba);
    const int32_t row = alone.Rows().second - 100;
    const int32_t narrowWidth = alone.Span(row)->second - alone.Span(row)->first;
    const int32_t wideWidth = wideAfter.Span(row)->second - wideAfter.Span(row)->first;
    EXPECT_GT(wideWidth, narrowWidth * 3 / 2);

    // Turned by 90 degrees, the wide column shows its narrow side.
    wide->SetDirection(0.0f);
    wide->Render(0.0, 1000.0);
    const TTarget turned = ReadTarget(*wide);
    const int32_t turnedRow = turned.Rows().second - 100;
    EXPECT_LT(turned.Span(turnedRow)->second - turned.Span(turnedRow)->first, wideWidth / 2);
}

TEST_F(ModelRenderTest, TheLastReleasedAnimationUnloadsTheModel)
{
    ASSERT_NE(Load(m_outfit), nullptr);
    TModelRegistry* registry = GetModelRegistry();
    const wxString path = m_outfit.GetPath(708).GetFullPath();
    TModelAnimation* first = registry->CreateAnimation(path, 0);
    TModelAnimation* unknown = registry->CreateAnimation(path, 5);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(registry->CreateAnimation("elsewhere.gltf", 0), nullptr);
    EXPECT_EQ(unknown->GetIndex(), -1);
    EXPECT_EQ(unknown->GetDurationMs(), 0);
    EXPECT_EQ(unknown->GetPicture(), nullptr);
    EXPECT_EQ(first->GetPicture(), first->GetModel()->GetPicture());
    EXPECT_EQ(first->GetModel()->GetUserCount(), 2);

    registry->ReleaseAnimation(first);
    EXPECT_TRUE(registry->Contains(path));
    registry->ReleaseAnimation(unknown);
    EXPECT_FALSE(registry->Contains(path));

    // A handle whose model went with the registry is deleted when it is released.
    ASSERT_NE(Load(m_outfit), nullptr);
    TModelAnimation* orphan = GetModelRegistry()->CreateAnimation(path, 0);
    DestroyModelRegistry();
    EXPECT_EQ(orphan->GetModel(), nullptr);
    EXPECT_EQ(orphan->GetPicture(), nullptr);
    orphan->Render(10.0);
    GetModelRegistry()->ReleaseAnimation(orphan);
}

} // namespace
