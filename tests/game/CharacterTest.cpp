// The runtime characters: the animation for a direction, the outfit's lists, the animation kinds
// and their changes, idle animations, the game control's teardown and a follower's reach at the
// least scales and distance.
#include <climits>
#include <set>

#include "AnimationFixture.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"

namespace {

class CharacterTest : public TAnimationFixture
{
protected:
    // A runtime character of the record, owned by the game control.
    THCharacter* Runtime(const TOrvaneObject& record)
    {
        auto* character = new THCharacter(record, record.GetLink(kCharacterScene));
        Control().AddCharacterForTest(character);
        return character;
    }
    // The keeper: standing, talk and walk animations for 0, 90, 180 and 270 degrees.
    TOrvaneObject NewKeeper(const TOrvaneObject& scene)
    {
        const TOrvaneObject keeper = NewCharacter("Keeper", scene);
        const TOrvaneObject outfit = Outfit(keeper);
        for (const int32_t angle : {0, 90, 180, 270}) {
            const std::string suffix = " " + std::to_string(angle);
            AddOutfitAnimation(outfit, kOutfitStandingAnimations, angle,
                               ("Stand" + suffix).c_str());
            AddOutfitAnimation(outfit, kOutfitTalkAnimations, angle, ("Talk" + suffix).c_str());
            AddOutfitAnimation(outfit, kOutfitWalkAnimations, angle, ("Walk" + suffix).c_str());
        }
        return keeper;
    }
    static std::string Playing(const TGCharacter& character)
    {
        const TGAnimation* animation = character.GetCurrentRunningAnimation();
        return animation != nullptr ? animation->GetName().ToStdString() : std::string("none");
    }
};

TEST_F(CharacterTest, ChoosesTheAnimationNearestTheDirection)
{
    struct TCase
    {
        std::vector<int32_t> angles;
        int32_t variant;
        int32_t direction;
        int32_t expected;
    };
    const TCase cases[] = {
        {{0, 90, 180, 270}, 0, 44, 0},
        {{0, 90, 180, 270}, 0, 45, 0}, // a tie goes to the lower angle
        {{0, 90, 180, 270}, 0, 46, 1},
        {{0, 90, 180, 270}, 0, 316, 0}, // across the wrap
        {{0, 90, 180, 270}, 0, 315, 0}, // a tie at the wrap goes to the first entry
        {{0, 90, 180, 270}, 0, 314, 3},
        {{0, 90, 180, 270}, 0, 359, 0},
        {{0, 90, 180, 270}, 0, -10, 0}, // below every angle: 350 on the circle
        {{0, 90, 180, 270}, 0, 270, 3},
        {{90, 180}, 0, 0, 0}, // below every angle, nearer the first
        {{90, 180}, 0, 10, 0},
        {{90, 180}, 0, -45, 1},      // below every angle, a tie goes to the last
        {{90, 90, 270}, 1, 100, 1},  // variants of a run count up from its first
        {{90, 90, 270}, 5, 100, 0},  // a variant beyond the run takes its first
        {{90, 90, 270}, -3, 100, 0}, // a negative variant counts as 0
        {{0, 180, 180}, 1, 200, 1},  // the last run counted downwards above all angles
        {{0, 180, 180}, 1, 170, 2},  // elsewhere upwards
        {{0, 0, 180}, 1, 350, 1},    // the first run, reached over the wrap
        {{270, 0, 90}, 0, 45, 0},    // unsorted lists give what the rules yield
        {{}, 0, 90, -1},
    };
    TOrvaneObject record = NewCharacter("Keeper", m_beach);
    int32_t n = 0;
    for (const TCase& c : cases) {
        const TOrvaneObject fresh = NewOutfit(record);
        for (const int32_t angle : c.angles) {
            AddOutfitAnimation(fresh, kOutfitWalkAnimations, angle,
                               ("Walk " + std::to_string(n++)).c_str());
        }
        record.SetLink(kCharacterOutfit, fresh, false);
        record.SetInt(kCharacterVariant, c.variant, kWriteSilently);
        // Off the shown scene nothing plays: the lists alone decide.
        record.SetLink(kCharacterScene, m_cliff, false);
        TGCharacter character(record, m_cliff);
        character.SetOutfit(fresh);
        EXPECT_EQ(character.AnimationIndexForDirection(c.direction, eCharacterAnimationWalk),
                  c.expected)
            << "direction " << c.direction << " variant " << c.variant << " case " << n
            << " angles " << testing::PrintToString(character.GetWalkAngles());
    }
}

TEST_F(CharacterTest, DressesInTheOutfitAndStandsInItsDirection)
{
    const TOrvaneObject record = NewKeeper(m_beach);
    record.GetProject();
    TOrvaneObject(record).SetInt(kCharacterDirection, 90, kWriteSilently);
    THCharacter* keeper = Runtime(record);
    keeper->ReloadAppearance();
    EXPECT_EQ(keeper->GetWalkAngles(), (std::vector<int32_t>{0, 90, 180, 270}));
    EXPECT_EQ(keeper->GetTalkAngles(), (std::vector<int32_t>{0, 90, 180, 270}));
    EXPECT_EQ(keeper->GetStandingAngles(), (std::vector<int32_t>{0, 90, 180, 270}));
    EXPECT_EQ(keeper->GetWalkAnimationIndex(), 1);
    EXPECT_EQ(Playing(*keeper), "Stand 90");
    EXPECT_EQ(record.GetInt(kCharacterAnimationKind), eCharacterAnimationStanding);
    // On the shown scene all twelve direction animations are preloaded; one plays.
    EXPECT_EQ(GetRunningAnimationCount(), 12);
    // The outfit's animations are made depth-sorted and endless.
    TObjectVector walks;
    Outfit(record).GetSortedLinkList(kOutfitWalkAnimations, walks);
    for (const TOrvaneObject* walk : walks) {
        EXPECT_TRUE(walk->GetBool(kAnimationDepthSorted));
        EXPECT_EQ(walk->GetInt(kAnimationLoops), 0);
    }
    OwnedPointerVectorClear(walks);

    // A character off the shown scene preloads nothing.
    const TOrvaneObject away = NewKeeper(m_cliff);
    THCharacter* other = Runtime(away);
    other->ReloadAppearance();
    EXPECT_EQ(GetRunningAnimationCount(), 12);
    EXPECT_EQ(Playing(*other), "none");
    other->PlayWalkAnimation();
    EXPECT_EQ(Playing(*other), "none");
    // An action part's animation plays off the scene too.
    TAnimationSpec once;
    once.loops = 1;
    const TOrvaneObject wave = NewAnimation(Outfit(away), kOutfitCharacterAnimations, "Wave", once);
    EXPECT_NE(other->PlayCharacterAnimation(wave, eCharacterAnimationAction, false), nullptr);
    EXPECT_TRUE(other->IsActionAnimationPlaying());
}

TEST_F(CharacterTest, TurnsByTheKindPlaying)
{
    const TOrvaneObject record = NewKeeper(m_beach);
    TOrvaneObject(record).SetInt(kCharacterDirection, 270, kWriteSilently);
    THCharacter* keeper = Runtime(record);
    keeper->ReloadAppearance();
    ASSERT_EQ(Playing(*keeper), "Stand 270");
    TOrvaneObject writable(record);
    writable.SetInt(kCharacterDirection, 0, kWriteIfChanged);
    EXPECT_EQ(Playing(*keeper), "Stand 0");
    keeper->PlayTalkAnimation();
    EXPECT_EQ(Playing(*keeper), "Talk 0");
    writable.SetInt(kCharacterDirection, 180, kWriteIfChanged);
    EXPECT_EQ(Playing(*keeper), "Talk 180");
    EXPECT_EQ(record.GetInt(kCharacterAnimationKind), eCharacterAnimationTalk);
    // A turn within the same animation's range changes nothing.
    writable.SetInt(kCharacterDirection, 190, kWriteIfChanged);
    EXPECT_EQ(Playing(*keeper), "Talk 180");
    // An action part's animation does not turn.
    TAnimationSpec endless;
    const TOrvaneObject wave =
        NewAnimation(Outfit(record), kOutfitCharacterAnimations, "Wave", endless);
    keeper->PlayCharacterAnimation(wave, eCharacterAnimationAction, false);
    writable.SetInt(kCharacterDirection, 90, kWriteIfChanged);
    EXPECT_EQ(Playing(*keeper), "Wave");
}

TEST_F(CharacterTest, AnEndedTalkGivesWayToStanding)
{
    const TOrvaneObject record = NewKeeper(m_beach);
    TOrvaneObject(record).SetInt(kCharacterDirection, 180, kWriteSilently);
    THCharacter* keeper = Runtime(record);
    keeper->ReloadAppearance();
    TAnimationSpec once;
    once.frames = 1;
    once.loops = 1;
    const TOrvaneObject shout =
        NewAnimation(Outfit(record), kOutfitCharacterAnimations, "Shout", once);
    keeper->PlayCharacterAnimation(shout, eCharacterAnimationTalk, false);
    ASSERT_EQ(Playing(*keeper), "Shout");
    m_clock.Advance(100);
    UpdateRunningAnimations();
    EXPECT_EQ(Playing(*keeper), "Stand 180");
    EXPECT_EQ(record.GetInt(kCharacterAnimationKind), eCharacterAnimationStanding);
}

TEST_F(CharacterTest, IdlesAfterQuietTimeWithAnAnimationOfItsDirection)
{
    const TOrvaneObject record = NewKeeper(m_beach);
    TOrvaneObject(record).SetInt(kCharacterDirection, 270, kWriteSilently);
    NewAnimation(Outfit(record), kOutfitRandomAnimations, "Yawn any",
                 TAnimationSpec{.frames = 2, .loops = 1, .pauses = {}, .direction = -1});
    NewAnimation(Outfit(record), kOutfitRandomAnimations, "Scratch 90",
                 TAnimationSpec{.frames = 2, .loops = 1, .pauses = {}, .direction = 90});
    NewAnimation(Outfit(record), kOutfitRandomAnimations, "Stretch 270",
                 TAnimationSpec{.frames = 2, .loops = 1, .pauses = {}, .direction = 270});
    std::srand(3);
    const int32_t expectedDelay = std::rand() % 32768 % 20000 + 10000;
    std::srand(3);
    THCharacter* keeper = Runtime(record);
    keeper->ReloadAppearance();
    EXPECT_EQ(keeper->GetRandomAnimationDelay(), expectedDelay);
    Scene().RebuildCharacterList();
    ASSERT_EQ(Playing(*keeper), "Stand 270");
    std::srand(3);
    keeper->RestartRandomAnimationTimer();
    m_clock.Advance(expectedDelay);
    keeper->UpdateRandomAnimation();
    EXPECT_EQ(Playing(*keeper), "Stand 270") << "not yet past the delay";
    m_clock.Advance(1);
    std::set<std::string> idles;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        std::srand(seed);
        keeper->PlayRandomAnimation();
        idles.insert(Playing(*keeper));
        EXPECT_EQ(record.GetInt(kCharacterAnimationKind), eCharacterAnimationRandom);
    }
    EXPECT_EQ(idles, (std::set<std::string>{"Yawn any", "Stretch 270"}));
    // An idle that ends gives way to standing, and walking keeps the quiet time at 0.
    m_clock.Advance(100);
    UpdateRunningAnimations();
    m_clock.Advance(100);
    UpdateRunningAnimations();
    EXPECT_EQ(Playing(*keeper), "Stand 270");
    keeper->PlayTalkAnimation();
    m_clock.Advance(40000);
    keeper->UpdateRandomAnimation();
    EXPECT_EQ(Playing(*keeper), "Talk 270") << "no idle while talking";
}

TEST_F(CharacterTest, DrawsWithTheScenesLightUnlessTinted)
{
    const TOrvaneObject record = NewKeeper(m_beach);
    THCharacter* keeper = Runtime(record);
    keeper->ReloadAppearance();
    struct TCase
    {
        int32_t tint;
        bool sceneLight;
    };
    const TCase cases[] = {{-1, true}, {0x1000000, true}, {0x00FF0000, false}, {0, false}};
    // A dark scene, so that its light differs from "no tint".
    TOrvaneObject(Scene()).SetInt(594, 40, kWriteSilently);
    Scene().OnFieldChanged(kChangeFieldValue, 594, nullptr);
    ASSERT_NE(Scene().GetCharacterTint(keeper->GetPosition()), -1);
    for (const TCase& c : cases) {
        TOrvaneObject(record).SetInt(kCharacterTint, c.tint, kWriteSilently);
        keeper->Draw();
        EXPECT_EQ(keeper->GetTint(),
                  c.sceneLight ? Scene().GetCharacterTint(keeper->GetPosition()) : c.tint)
            << c.tint;
    }
}

TEST_F(CharacterTest, TheGameControlsTeardownLetsCharactersForgetTheirAnimations)
{
    for (const char* name : {"Keeper", "Rover"}) {
        const TOrvaneObject record = NewKeeper(m_beach);
        TOrvaneObject(record).SetName(name);
        Runtime(record)->ReloadAppearance();
    }
    ASSERT_EQ(GetRunningAnimationCount(), 24);
    // The holder deletes the game control after the test: the running animations go first,
    // their characters only forget them, then the characters go. ASan sees the rest.
}

TEST_F(CharacterTest, AFollowersReachAtTheLeastScalesAndDistanceDoesNotOverflow)
{
    // Scripts write the scales and the follow distance; at their least the product of the
    // reach lies beyond 64 bits.
    THCharacter* keeper = Runtime(NewCharacter("Keeper", m_beach));
    THCharacter* rover = Runtime(NewCharacter("Rover", m_beach));
    for (TOrvaneObject record : {TOrvaneObject(*keeper), TOrvaneObject(*rover)}) {
        record.SetInt(kCharacterScale, INT32_MIN, kWriteSilently);
    }
    rover->SetInt(kCharacterFollowDistance, INT32_MIN, kWriteIfChanged);
    EXPECT_EQ(rover->GetFollowDistance(), INT32_MIN);
    EXPECT_TRUE(rover->IsCloseTo(*keeper, true));
}

} // namespace
