// Pictures against the recording renderer: placement, clipping, scrolling and parallax, drawing
// through the current paint control, texture sharing through the sprite cache, pixels kept by
// mode 1, the reader choice by extension, the warning that names a file that does not load once,
// and the hit mask.
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "RecordingRenderer.h"
#include "graphics/PaintControl.h"
#include "graphics/PictureIO.h"
#include "support/LogCapture.h"

namespace {

constexpr int32_t kWhite = 0x00FFFFFF;

// RGBA rows of a width x height picture: red and green count the column and row, blue is the
// seed, and the left half is transparent.
TPngSource MakeRgbaSource(uint32_t width, uint32_t height, uint8_t seed)
{
    TPngSource source;
    source.width = width;
    source.height = height;
    source.colorType = 6;
    for (uint32_t y = 0; y < height; ++y) {
        TBytes row;
        for (uint32_t x = 0; x < width; ++x) {
            row.insert(row.end(), {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), seed,
                                   static_cast<uint8_t>(x < width / 2 ? 0 : 255)});
        }
        source.rows.push_back(row);
    }
    return source;
}

class PictureIOTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_control.Reset(640, 480);
        m_control.MakeCurrent();
    }
    void TearDown() override { m_renderer.ClearSpriteCache(); }

    // Writes a picture file into the scratch directory and returns its path.
    wxFileName WriteFile(const std::string& name, const TBytes& bytes)
    {
        WriteWholeFile(m_scratch.File(name), bytes);
        return wxFileName(wxString::FromUTF8(m_scratch.File(name)));
    }
    wxFileName WritePng(const std::string& name, uint32_t width, uint32_t height, uint8_t seed = 0)
    {
        return WriteFile(name, EncodePng(MakeRgbaSource(width, height, seed)));
    }

    TScratchDirectory m_scratch;
    // A picture buffer of 64 KB for synchronous loads.
    TRecordingRenderer m_renderer{64, 1, 1};
    TPaintControl m_control;
};

TEST_F(PictureIOTest, PlacementFollowsScrollParallaxScaleAndClipping)
{
    struct TCase
    {
        const char* name;
        TPoint controlPosition;
        TSize view;
        TPoint scroll;
        TPoint position;
        int16_t scale;
        TSize image;
        TPoint parallax;
        TRect placed;
        TRect source;
        TRect destination;
    };
    // clang-format off
    const TCase cases[] = {
        // name, control position, view, scroll, sprite position, scale, image, parallax,
        // placement, source, destination
        {"inside", {0, 0}, {640, 480}, {0, 0}, {10, 20}, 100, {100, 50}, {0, 0},
         {10, 20, 100, 50}, {0, 0, 100, 50}, {10, 20, 100, 50}},
        {"scrolled with the content", {0, 0}, {640, 480}, {300, 40}, {350, 60}, 100, {100, 50},
         {0, 0}, {350, 60, 100, 50}, {0, 0, 100, 50}, {50, 20, 100, 50}},
        // Offset -50 at scroll 300: 150 pixels right of where offset 0 puts it.
        {"parallax -50", {0, 0}, {640, 480}, {300, 0}, {350, 60}, 100, {100, 50}, {-50, 0},
         {500, 60, 100, 50}, {0, 0, 100, 50}, {200, 60, 100, 50}},
        // Entirely outside the view: nothing to draw, but the placement is kept.
        {"parallax +100, outside", {0, 0}, {640, 480}, {300, 0}, {350, 60}, 100, {100, 50},
         {100, 0}, {50, 60, 100, 50}, {}, {}},
        // Scale 200 clipped 20 screen pixels on the right loses 10 source columns.
        {"scale 200 clipped right", {0, 0}, {640, 480}, {0, 0}, {460, 0}, 200, {100, 50}, {0, 0},
         {460, 0, 200, 100}, {0, 0, 90, 50}, {460, 0, 180, 100}},
        {"scale 200 clipped left and top", {0, 0}, {640, 480}, {0, 0}, {-20, -40}, 200,
         {100, 50}, {0, 0}, {-20, -40, 200, 100}, {10, 20, 90, 30}, {0, 0, 180, 60}},
        // The control's screen position moves the placement, the view and the destination.
        {"control position", {100, 50}, {320, 240}, {0, 0}, {0, 0}, 100, {400, 300}, {0, 0},
         {100, 50, 400, 300}, {0, 0, 320, 240}, {100, 50, 320, 240}},
        {"scale 50 rounds", {0, 0}, {640, 480}, {0, 0}, {0, 0}, 50, {101, 51}, {0, 0},
         {0, 0, 51, 26}, {0, 0, 101, 51}, {0, 0, 51, 26}},
        {"no image", {0, 0}, {640, 480}, {0, 0}, {10, 20}, 100, {0, 0}, {0, 0},
         {10, 20, 0, 0}, {}, {}},
    };
    // clang-format on
    for (const TCase& test : cases) {
        TPaintControl control;
        control.Reset(4000, 4000);
        control.SetViewSize(test.view);
        control.SetPosition(test.controlPosition);
        control.SetScrollPosition(test.scroll);
        control.MakeCurrent();
        TPictureIO picture;
        picture.SetPosition(test.position, test.scale);
        picture.SetImageSize(test.image.width, test.image.height);
        picture.SetScrollFactor(test.parallax.x, test.parallax.y);
        TRect source{1, 1, 1, 1};
        TRect destination{1, 1, 1, 1};
        EXPECT_TRUE(picture.ComputeDrawRects(source, destination)) << test.name;
        EXPECT_EQ(picture.GetScreenRect(), test.placed) << test.name;
        EXPECT_EQ(source, test.source) << test.name;
        EXPECT_EQ(destination, test.destination) << test.name;
    }
}

TEST_F(PictureIOTest, DrawsWholeInPartAndStretchedThroughTheRenderer)
{
    TPictureIO picture;
    // A 64 x 32 picture loaded on first draw.
    picture.SetPath(WritePng("sprite.png", 64, 32));
    picture.SetPosition({5, 6}, 100);
    m_control.SetViewSize({640, 480});

    picture.Draw(0.5f, 0x00123456);
    ASSERT_EQ(m_renderer.drawnTextures.size(), 1u);
    EXPECT_EQ(m_renderer.drawnTextures[0].source, (TRect{0, 0, 64, 32}));
    EXPECT_EQ(m_renderer.drawnTextures[0].destination, (TRect{5, 6, 64, 32}));
    EXPECT_EQ(m_renderer.drawnTextures[0].alpha, 0.5f);
    EXPECT_EQ(m_renderer.drawnTextures[0].tint, 0x00123456);

    // A part: source columns 32 to 47 with their left edge at the sprite's position.
    picture.DrawPart({32, 0, 16, 20}, 1.0f, kWhite);
    ASSERT_EQ(m_renderer.drawnTextures.size(), 2u);
    EXPECT_EQ(m_renderer.drawnTextures[1].source, (TRect{32, 0, 16, 20}));
    EXPECT_EQ(m_renderer.drawnTextures[1].destination, (TRect{5, 6, 16, 20}));
    EXPECT_EQ(picture.GetImageWidth(), 64) << "the image size is restored";

    picture.DrawStretched({0, 0, 320, 240}, 1.0f, kWhite);
    ASSERT_EQ(m_renderer.drawnTextures.size(), 3u);
    EXPECT_EQ(m_renderer.drawnTextures[2].source, (TRect{0, 0, 64, 32}));
    EXPECT_EQ(m_renderer.drawnTextures[2].destination, (TRect{0, 0, 320, 240}));

    // Outside the view nothing is drawn.
    picture.SetPosition({700, 6}, 100);
    picture.Draw(1.0f, kWhite);
    EXPECT_EQ(m_renderer.drawnTextures.size(), 3u);

    // Without a current paint control nothing is drawn, and that is said once.
    g_currentPaintControl = nullptr;
    TLogCapture log;
    picture.SetPosition({5, 6}, 100);
    picture.Draw(1.0f, kWhite);
    picture.DrawPart({0, 0, 8, 8}, 1.0f, kWhite);
    EXPECT_EQ(m_renderer.drawnTextures.size(), 3u);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0].text,
              "The picture sprite.png was not drawn because no paint control is current.");
}

TEST_F(PictureIOTest, PartsFromGameDataFarOutsideThePictureStayWithin32Bits)
{
    // Font glyph rectangles come from game data; a part whose origin lies near the 32-bit limit
    // must not overflow when the view clips the part's left and top edges.
    TPictureIO picture;
    picture.SetPath(WritePng("glyphs.png", 16, 16));
    picture.SetPosition({-5, -6}, 100);
    m_control.SetViewSize({640, 480});
    picture.DrawPart({INT32_MAX - 2, INT32_MAX - 2, 8, 8}, 1.0f, kWhite);
    ASSERT_EQ(m_renderer.drawnTextures.size(), 1u);
    EXPECT_EQ(m_renderer.drawnTextures[0].source.x, INT32_MAX);
    EXPECT_EQ(m_renderer.drawnTextures[0].source.y, INT32_MAX);
}

TEST_F(PictureIOTest, TwoPicturesOfOneFileShareOneTexture)
{
    const wxFileName path = WritePng("shared.png", 16, 16);
    TPictureIO first;
    ASSERT_TRUE(first.Load(path, eLoadCached));
    TSpriteTexture* texture = first.GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetReferenceCount(), 2) << "the picture and the cache";
    EXPECT_FALSE(first.HasPixels()) << "uploaded pixels are dropped";
    EXPECT_EQ(first.GetExternalBuffer(), nullptr);

    // The second picture's transparency is still undefined before its header is read, so its
    // key only matches after decoding; then it takes the cached texture.
    TPictureIO second;
    ASSERT_TRUE(second.Load(path, eLoadCached));
    EXPECT_EQ(second.GetTexture(), texture);
    EXPECT_EQ(texture->GetReferenceCount(), 3);
    EXPECT_EQ(m_renderer.createdPages.size(), 1u);

    // A picture whose key is known finds the texture without opening the file.
    std::remove(path.GetFullPath().utf8_string().c_str());
    TPictureIO third;
    third.SetTransparency(eTransparencyAlpha, 0);
    ASSERT_TRUE(third.Load(path, eLoadCached));
    EXPECT_EQ(third.GetTexture(), texture);
    EXPECT_EQ(third.GetImageWidth(), 16);
    EXPECT_EQ(texture->GetReferenceCount(), 4);

    third.Unload();
    second.Unload();
    first.ReleaseTexture();
    EXPECT_EQ(texture->GetReferenceCount(), 1) << "the cache keeps it";
    EXPECT_TRUE(m_renderer.freedTextures.empty());
}

TEST_F(PictureIOTest, KeptPixelsSurviveTheNextSynchronousLoad)
{
    TPictureIO kept;
    ASSERT_TRUE(kept.Load(WritePng("kept.png", 16, 16, 10), eLoadKeepPixels));
    ASSERT_TRUE(kept.HasPixels());
    EXPECT_NE(kept.GetTexture(), nullptr);
    EXPECT_EQ(kept.GetExternalBuffer(), nullptr) << "the pixels are the picture's own";

    TPictureIO other;
    ASSERT_TRUE(other.Load(WritePng("other.png", 16, 16, 99), eLoadCached));
    EXPECT_EQ(PixelAt(kept, 12, 3), (TRgba{48, 12, 10, 255}));
    EXPECT_EQ(PixelAt(kept, 8, 15), (TRgba{32, 60, 10, 255}));
}

TEST_F(PictureIOTest, TheExtensionChoosesTheReaderAndUnknownOnesFailWithAWarningNamingTheFile)
{
    const TBytes png = EncodePng(MakeRgbaSource(8, 8, 1));
    TBytes greySamples(8 * 8, 128);
    const TBytes jpeg = EncodeJpeg(8, 8, 1, greySamples, false);
    struct TCase
    {
        const char* name;
        const TBytes& bytes;
        bool loads;
    };
    const TCase cases[] = {
        {"a.png", png, true},   {"b.Png", png, true},    {"c.pngx", png, true},
        {"d.jpg", jpeg, true},  {"e.jpeg", jpeg, false}, {"f.bmp", png, false},
        {"g.jpeg", png, false},
    };
    for (const TCase& test : cases) {
        TLogCapture log;
        TPictureIO picture;
        EXPECT_EQ(picture.Load(WriteFile(test.name, test.bytes), eLoadCached), test.loads)
            << test.name;
        EXPECT_EQ(picture.HasLoadFailed(), !test.loads) << test.name;
        EXPECT_EQ(log.Count(), test.loads ? 0u : 1u) << test.name;
        if (!test.loads) {
            EXPECT_TRUE(log.ContainsPart(wxLOG_Warning, std::string("/") + test.name +
                                                            "' could not be opened or decoded"))
                << test.name;
        }
    }
}

// The finder of the game control, for one file: the scene that asks for it.
wxString NameTheBeachScene(const wxFileName& path)
{
    return path.GetFullName() == "beach.png" ? wxString("Scene \"Beach\" (id: 1)") : wxString();
}

TEST_F(PictureIOTest, AFileThatDoesNotLoadIsNamedOnceWithTheRecordsThatAskForIt)
{
    struct TFinderScope
    {
        TFinderScope() { TPictureIO::SetRequesterFinder(NameTheBeachScene); }
        ~TFinderScope() { TPictureIO::SetRequesterFinder(nullptr); }
    } finder;
    const wxString beach = wxString::FromUTF8(m_scratch.File("beach.png"));
    const wxString sea = wxString::FromUTF8(m_scratch.File("sea.png"));
    WriteFile("sea.png", TBytes{0x89, 'P', 'N', 'G'});
    TLogCapture log;
    // Two pictures of the missing background and one of a file that does not decode, drawn
    // frame after frame; one of them unloaded and drawn again.
    TPictureIO background(TSprite(wxFileName(beach)), false);
    TPictureIO again(TSprite(wxFileName(beach)), false);
    TPictureIO broken(TSprite(wxFileName(sea)), false);
    for (int frame = 0; frame < 5; ++frame) {
        for (TPictureIO* picture : {&background, &again, &broken}) {
            picture->Draw(1.0f, -1);
        }
    }
    background.Unload();
    background.Draw(1.0f, -1);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(wxLOG_Warning, ("The picture file '" + beach +
                                             "', named by Scene \"Beach\" (id: 1), could not be "
                                             "opened or decoded; it is not drawn.")
                                                .utf8_string()));
    EXPECT_TRUE(log.Contains(wxLOG_Warning, ("The picture file '" + sea +
                                             "' could not be opened or decoded; it is not drawn.")
                                                .utf8_string()));
}

TEST_F(PictureIOTest, AFailedLoadIsRememberedUntilUnload)
{
    const std::string name = "late.png";
    const wxFileName path(wxString::FromUTF8(m_scratch.File(name)));
    TPictureIO picture;
    EXPECT_FALSE(picture.Load(path, eLoadCached));
    EXPECT_TRUE(picture.HasLoadFailed());
    WritePng(name, 8, 8);
    EXPECT_FALSE(picture.Load(path, eLoadCached)) << "not tried again";
    EXPECT_FALSE(picture.EnsureLoaded(false));
    picture.Unload();
    EXPECT_TRUE(picture.EnsureLoaded(false));

    // An empty path fails without being remembered.
    TPictureIO empty;
    EXPECT_FALSE(empty.Load(wxFileName(), eLoadCached));
    EXPECT_FALSE(empty.HasLoadFailed());
}

TEST_F(PictureIOTest, TheHitMaskMarksTransparentBlocksAndNothingOutside)
{
    TSprite sprite(WritePng("frame.png", 16, 16));
    TPictureIO masked(sprite, true);
    ASSERT_TRUE(masked.EnsureLoaded(false));
    EXPECT_EQ(masked.GetTransparencyMode(), eTransparencyAlpha);
    ASSERT_NE(masked.GetTexture()->GetHitMask(), nullptr);
    struct TCase
    {
        TPoint point;
        bool transparent;
    };
    const TCase cases[] = {
        {{0, 0}, true},   {{7, 15}, true},  {{8, 0}, false},  {{15, 15}, false},
        {{16, 0}, false}, {{-1, 0}, false}, {{0, 16}, false}, {{0, -4}, false},
    };
    for (const TCase& test : cases) {
        EXPECT_EQ(masked.IsTransparentAt(test.point), test.transparent)
            << test.point.x << "," << test.point.y;
    }
    // A picture that does not ask for a mask has none.
    TPictureIO plain(sprite, false);
    plain.SetPath(WritePng("plain.png", 16, 16));
    ASSERT_TRUE(plain.EnsureLoaded(false));
    EXPECT_FALSE(plain.IsTransparentAt({0, 0}));
}

} // namespace
