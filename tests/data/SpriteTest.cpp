/*
 * Pins down how a sprite copies, compares, resets and scales itself. The image size is the odd one
 * out among its attributes: assignment and list growth carry it along, while copy construction
 * starts it at 0 and a reset leaves it alone. A shared helper therefore compares the other
 * attributes, and the tests that use it check the image size on their own. The sprites are local
 * to each test, so no state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "data/Sprite.h"

namespace {

// Moves every member of the sprite away from its reset value. It fills a sprite in place,
// because returning one by value may copy-construct it and so drop the image size.
void Detail(TSprite& sprite)
{
    sprite.SetPath(wxFileName("/games/demo/hero.png"));
    sprite.SetText("hero");
    sprite.SetImageSize(64, 48);
    sprite.SetPosition(TPoint{10, 20}, 150);
    sprite.SetTransparency(eTransparencyColorKey, 0xFF00FF);
    sprite.SetMirrored(true);
    sprite.SetPause(120);
    sprite.SetHasAlpha(true);
}

// Leaves out the image width and height, because whether they match depends on how the copy was
// made. Callers have to check them separately.
void ExpectSameButImage(const TSprite& copy, const TSprite& source)
{
    EXPECT_EQ(copy.GetText(), source.GetText());
    EXPECT_EQ(copy.GetPosition(), source.GetPosition());
    EXPECT_EQ(copy.GetScale(), source.GetScale());
    EXPECT_EQ(copy.GetPath(), source.GetPath());
    EXPECT_EQ(copy.GetTransparencyMode(), source.GetTransparencyMode());
    EXPECT_EQ(copy.GetColorKey(), source.GetColorKey());
    EXPECT_EQ(copy.IsMirrored(), source.IsMirrored());
    EXPECT_EQ(copy.GetPause(), source.GetPause());
    EXPECT_EQ(copy.HasAlpha(), source.HasAlpha());
}

} // namespace

TEST(SpriteTest, NewSpriteHasTheResetValuesAndNoImage)
{
    const TSprite sprite;
    EXPECT_EQ(sprite.GetPosition(), (TPoint{0, 0}));
    EXPECT_EQ(sprite.GetScale(), 100);
    EXPECT_TRUE(sprite.HasNoPath());
    EXPECT_EQ(sprite.GetTransparencyMode(), eTransparencyUndefined);
    EXPECT_EQ(sprite.GetColorKey(), 0);
    EXPECT_FALSE(sprite.IsMirrored());
    EXPECT_EQ(sprite.GetPause(), -1);
    EXPECT_FALSE(sprite.HasAlpha());
    EXPECT_TRUE(sprite.GetText().empty());
    EXPECT_EQ(sprite.GetImageWidth(), 0);
    EXPECT_EQ(sprite.GetImageHeight(), 0);
}

TEST(SpriteTest, CopyConstructionDropsTheImageSizeAndAssignmentKeepsIt)
{
    TSprite source;
    Detail(source);

    const TSprite constructed(source);
    ExpectSameButImage(constructed, source);
    EXPECT_EQ(constructed.GetImageWidth(), 0);
    EXPECT_EQ(constructed.GetImageHeight(), 0);

    TSprite assigned;
    assigned = source;
    ExpectSameButImage(assigned, source);
    EXPECT_EQ(assigned.GetImageWidth(), 64);
    EXPECT_EQ(assigned.GetImageHeight(), 48);

    TSprite viaAssign;
    // A size of 5 x 6 differs from both the reset value and the source's 64 x 48, so the check
    // below can tell that Assign keeps the target's own size, unlike operator=.
    viaAssign.SetImageSize(5, 6);
    viaAssign.Assign(source);
    ExpectSameButImage(viaAssign, source);
    EXPECT_EQ(viaAssign.GetImageWidth(), 5);

    // Sprite lists copy their elements with the copy constructor.
    TSpriteList list;
    list.push_back(source);
    EXPECT_EQ(list[0].GetImageWidth(), 0);
    EXPECT_EQ(list[0].GetText(), "hero");
}

TEST(SpriteTest, SpritesKeepTheirImageSizesWhenAListGrows)
{
    // Forty more elements force the vector to move the first sprite to new storage. Were it
    // copy-constructed there, its width would come out as 0 instead of 64.
    TSpriteList list(1);
    Detail(list[0]);
    for (int i = 0; i < 40; ++i) {
        list.emplace_back(); // reallocates several times
    }
    EXPECT_EQ(list[0].GetImageWidth(), 64);
    EXPECT_EQ(list[0].GetImageHeight(), 48);
    EXPECT_EQ(list[0].GetText(), "hero");
}

TEST(SpriteTest, ResetKeepsTheImageSize)
{
    TSprite sprite;
    Detail(sprite);
    sprite.Reset();
    ExpectSameButImage(sprite, TSprite());
    EXPECT_EQ(sprite.GetImageWidth(), 64);
    EXPECT_EQ(sprite.GetImageHeight(), 48);
}

TEST(SpriteTest, EqualityComparesTheStoredAttributesOnly)
{
    // Each change is applied to a sprite that starts out as Detail leaves it, and equal tells
    // whether Equals should still hold afterwards.
    const struct
    {
        const char* name;
        std::function<void(TSprite&)> change;
        bool equal;
    } cases[] = {
        {"scale", [](TSprite& s) { s.SetPosition(s.GetPosition(), 40); }, true},
        {"image size", [](TSprite& s) { s.SetImageSize(1, 1); }, true},
        {"has alpha", [](TSprite& s) { s.SetHasAlpha(false); }, true},
        {"same path spelled differently",
         [](TSprite& s) { s.SetPath(wxFileName("/games/demo/../demo/hero.png")); }, true},
        {"text", [](TSprite& s) { s.SetText("Hero"); }, false},
        {"pause", [](TSprite& s) { s.SetPause(121); }, false},
        {"path", [](TSprite& s) { s.SetPath(wxFileName("/games/demo/villain.png")); }, false},
        {"position",
         [](TSprite& s) {
             // A scale of 0 leaves the stored 150 in place, so only the position differs here.
             s.SetPosition(TPoint{10, 21}, 0);
         },
         false},
        {"mirrored", [](TSprite& s) { s.SetMirrored(false); }, false},
        {"colour key in colour-key mode",
         [](TSprite& s) { s.SetTransparency(eTransparencyColorKey, 0x00FF00); }, false},
        {"transparency mode", [](TSprite& s) { s.SetTransparency(eTransparencyAlpha, 0); }, false},
    };
    TSprite original;
    Detail(original);
    for (const auto& c : cases) {
        // This is copy construction, so changed begins with an image size of 0 while original has
        // 64 x 48. The cases expected to be equal thus also depend on the size being ignored.
        TSprite changed = original;
        c.change(changed);
        EXPECT_EQ(original.Equals(changed), c.equal) << c.name;
        EXPECT_EQ(changed.Equals(original), c.equal) << c.name;
    }

    // Outside colour-key mode the key is not compared.
    TSprite a;
    TSprite b;
    // The key is stored only in colour-key mode, so a still holds 1 after the switch to alpha,
    // while b never receives one.
    a.SetTransparency(eTransparencyColorKey, 1);
    a.SetTransparency(eTransparencyAlpha, 0);
    b.SetTransparency(eTransparencyAlpha, 0);
    ASSERT_NE(a.GetColorKey(), b.GetColorKey());
    EXPECT_TRUE(a.Equals(b));
}

TEST(SpriteTest, ScaledSizeRoundsHalfUpIn32BitArithmetic)
{
    // The expected values follow from size times scale plus 50, divided by 100 with truncation: 3
    // at 150 gives 500 / 100 = 5, and 1 at 33 gives 83 / 100 = 0. In the last case 200000 * 32767
    // = 6553400000 wraps to -2036534592, and adding 50 and dividing gives -20365345.
    const struct
    {
        int16_t scale;
        int32_t size;
        int32_t scaled;
    } cases[] = {
        {150, 3, 5},
        {33, 1, 0},
        {100, 640, 640},
        {50, 3, 2},
        {1, 49, 0},
        {1, 50, 1},
        // Beyond 32 bits the product wraps as 32-bit arithmetic makes it.
        {32767, 200000, -20365345},
    };
    for (const auto& c : cases) {
        TSprite sprite;
        sprite.SetPosition(TPoint{}, c.scale);
        sprite.SetImageSize(c.size, c.size * 2);
        EXPECT_EQ(sprite.GetScaledWidth(), c.scaled) << c.scale << " x " << c.size;
    }
    TSprite sprite;
    sprite.SetPosition(TPoint{}, 150);
    sprite.SetImageSize(2, 3);
    EXPECT_EQ(sprite.GetScaledHeight(), 5);
}

TEST(SpriteTest, SettersWithConditions)
{
    TSprite sprite;
    sprite.SetPosition(TPoint{3, 4}, 80);
    EXPECT_EQ(sprite.GetScale(), 80);
    // Scales of 0 and below still move the sprite but keep the last positive scale, here 80.
    sprite.SetPosition(TPoint{5, 6}, 0);
    sprite.SetPosition(TPoint{7, 8}, -3);
    EXPECT_EQ(sprite.GetPosition(), (TPoint{7, 8}));
    EXPECT_EQ(sprite.GetScale(), 80);

    sprite.SetTransparency(eTransparencyColorKey, 0x123456);
    EXPECT_EQ(sprite.GetColorKey(), 0x123456);
    sprite.SetTransparency(eTransparencyNone, 0x654321);
    EXPECT_EQ(sprite.GetTransparencyMode(), eTransparencyNone);
    EXPECT_EQ(sprite.GetColorKey(), 0x123456);
}

TEST(SpriteTest, HasNoPathOnlyForAClearedPath)
{
    // A bare directory, a name without extension and a name ending in a dot still count as paths.
    const struct
    {
        const char* path;
        bool noPath;
    } cases[] = {
        {"", true},       {"hero.png", false}, {"hero", false},
        {"hero.", false}, {"/", false},        {"pictures/", false},
    };
    for (const auto& c : cases) {
        TSprite sprite;
        sprite.SetPath(wxFileName(c.path));
        EXPECT_EQ(sprite.HasNoPath(), c.noPath) << '"' << c.path << '"';
    }
}
