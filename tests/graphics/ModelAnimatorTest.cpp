// The skeletal animator of the 3D models on scenes made by hand: key interpolation with the
// wrap to the first key, held scalings, the key search when time jumps back, the node chain,
// bone matrices and the animation fall-back; the orbit camera and the light.
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "ModelSceneFixtures.h"
#include "graphics/ModelAnimator.h"
#include "graphics/ModelCamera.h"
#include "graphics/ModelLight.h"

namespace {

constexpr float kTolerance = 1e-5f;

void ExpectMatrixNear(const aiMatrix4x4& actual, const aiMatrix4x4& expected)
{
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned column = 0; column < 4; ++column) {
            EXPECT_NEAR(actual[row][column], expected[row][column], kTolerance)
                << "row " << row << ", column " << column;
        }
    }
}

aiQuaternion QuarterTurnAboutZ()
{
    return aiQuaternion(aiVector3D(0.0f, 0.0f, 1.0f), 1.5707963f);
}

// root (up 1) -> arm (moved by "move") -> hand (1 along x, turned by "turn"); root -> body
// (5 along z) holding mesh 0, whose bones are "arm" and "ghost" (a name no node has).
class ModelAnimatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        root = MakeNode("root", Translation(0.0f, 1.0f, 0.0f));
        arm = MakeNode("arm");
        hand = MakeNode("hand", Translation(1.0f, 0.0f, 0.0f));
        body = MakeNode("body", Translation(0.0f, 0.0f, 5.0f));
        AttachChildren(arm, {hand});
        AttachChildren(root, {arm, body});
        SetNodeMeshes(body, {0});
        aiMesh* mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
        AddBone(mesh, "arm", Translation(-1.0f, 0.0f, 0.0f), {{0, 1.0f}});
        AddBone(mesh, "ghost", Translation(0.0f, 2.0f, 0.0f), {{1, 1.0f}});
        aiAnimation* move =
            MakeAnimation("move", 30.0, 0.0,
                          {MakeChannel("arm", {{0.0, {0, 0, 0}}, {10.0, {10, 0, 0}}}, {},
                                       {{0.0, {1, 1, 1}}, {10.0, {2, 2, 2}}})});
        aiAnimation* turn = MakeAnimation(
            "turn", 20.0, 0.0,
            {MakeChannel("hand", {}, {{0.0, aiQuaternion()}, {10.0, QuarterTurnAboutZ()}})});
        scene = MakeScene(root, {mesh}, {move, turn});
    }

    // Evaluates at time ticks with a rate of one tick a second.
    void EvaluateAt(TModelAnimator& animator, double ticks)
    {
        animator.Evaluate(ticks * 1000.0, 1.0);
    }

    std::unique_ptr<aiScene> scene;
    aiNode* root = nullptr;
    aiNode* arm = nullptr;
    aiNode* hand = nullptr;
    aiNode* body = nullptr;
};

TEST_F(ModelAnimatorTest, TimeIsElapsedTicksModuloTheDuration)
{
    TModelAnimator animator(scene.get(), 0);
    // A rate of 0 plays 15 ticks a second: 2.5 s are 37.5 ticks, 7.5 into the second loop.
    animator.Evaluate(2500.0, 0.0);
    EXPECT_DOUBLE_EQ(animator.GetLastTime(), 7.5);
    animator.Evaluate(2500.0, 2.0);
    EXPECT_DOUBLE_EQ(animator.GetLastTime(), 5.0);
}

TEST_F(ModelAnimatorTest, PositionsInterpolateAndWrapToTheFirstKey)
{
    TModelAnimator animator(scene.get(), 0);
    struct TCase
    {
        double ticks;
        float x;
    };
    // At 12 the next key is the first one again, 20 ticks on across the end: a tenth of the way
    // from 10 back to 0. Going back in time starts the key search again.
    const TCase cases[] = {{5.0, 5.0f}, {12.0, 9.0f}, {25.0, 2.5f}, {4.0, 4.0f}, {0.0, 0.0f}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ticks);
        EvaluateAt(animator, c.ticks);
        const aiMatrix4x4& global = animator.GetGlobalTransform(arm);
        EXPECT_NEAR(global.a4, c.x, kTolerance);
        EXPECT_NEAR(global.b4, 1.0f, kTolerance);
    }
}

TEST_F(ModelAnimatorTest, ScalingsHoldUntilTheNextKey)
{
    TModelAnimator animator(scene.get(), 0);
    EvaluateAt(animator, 9.9);
    EXPECT_NEAR(animator.GetGlobalTransform(arm).a1, 1.0f, kTolerance);
    EvaluateAt(animator, 10.0);
    EXPECT_NEAR(animator.GetGlobalTransform(arm).a1, 2.0f, kTolerance);
    EXPECT_NEAR(animator.GetGlobalTransform(arm).c3, 2.0f, kTolerance);
}

TEST_F(ModelAnimatorTest, ChildrenFollowTheirPosedParents)
{
    TModelAnimator animator(scene.get(), 0);
    EvaluateAt(animator, 12.0);
    // hand = root x arm (scaled by 2, at 9 along x) x its own 1 along x.
    ExpectMatrixNear(animator.GetGlobalTransform(hand),
                     Translation(0.0f, 1.0f, 0.0f) * Translation(9.0f, 0.0f, 0.0f) *
                         aiMatrix4x4(aiVector3D(2.0f, 2.0f, 2.0f), aiQuaternion(),
                                     aiVector3D(0.0f, 0.0f, 0.0f)) *
                         Translation(1.0f, 0.0f, 0.0f));
    // Nodes nothing animates keep their bind pose; unknown nodes answer the identity.
    ExpectMatrixNear(animator.GetGlobalTransform(body), Translation(0.0f, 1.0f, 5.0f));
    aiNode stranger("stranger");
    ExpectMatrixNear(animator.GetGlobalTransform(&stranger), aiMatrix4x4());
}

TEST_F(ModelAnimatorTest, RotationsUseAssimpsInterpolationAcrossTheWrap)
{
    TModelAnimator animator(scene.get(), 1);
    for (const double ticks : {5.0, 15.0}) {
        SCOPED_TRACE(ticks);
        EvaluateAt(animator, ticks);
        aiQuaternion expected;
        if (ticks < 10.0) {
            aiQuaternion::Interpolate(expected, aiQuaternion(), QuarterTurnAboutZ(), 0.5f);
        } else {
            aiQuaternion::Interpolate(expected, QuarterTurnAboutZ(), aiQuaternion(), 0.5f);
        }
        // The channel replaces the hand's local transform, so its bind translation is gone.
        ExpectMatrixNear(animator.GetGlobalTransform(hand),
                         Translation(0.0f, 1.0f, 0.0f) * aiMatrix4x4(expected.GetMatrix()));
    }
}

TEST_F(ModelAnimatorTest, BoneMatricesAreRelativeToTheMeshNode)
{
    TModelAnimator animator(scene.get(), 0);
    EvaluateAt(animator, 5.0);
    const std::vector<aiMatrix4x4>& bones = animator.GetBoneMatrices(body, 0);
    ASSERT_EQ(bones.size(), 2u);
    // inverse(body) x arm x offset, and for the bone without a node inverse(body) x offset.
    ExpectMatrixNear(bones[0], Translation(4.0f, 0.0f, -5.0f));
    ExpectMatrixNear(bones[1], Translation(0.0f, 1.0f, -5.0f));

    // Invalid requests leave the buffer as it is.
    const std::vector<aiMatrix4x4> before = bones;
    EXPECT_EQ(&animator.GetBoneMatrices(body, 1), &bones);
    animator.GetBoneMatrices(root, 0);
    animator.GetBoneMatrices(nullptr, 0);
    animator.GetBoneMatrices(body, -1);
    ASSERT_EQ(bones.size(), before.size());
    ExpectMatrixNear(bones[0], before[0]);
}

TEST_F(ModelAnimatorTest, WithoutAChosenAnimationBonesUseTheirOffsetsAlone)
{
    // Index -1 is the animator's "none yet": no node tree is built.
    TModelAnimator animator(scene.get(), -1);
    EXPECT_EQ(animator.GetAnimation(), nullptr);
    EvaluateAt(animator, 5.0);
    const std::vector<aiMatrix4x4>& bones = animator.GetBoneMatrices(body, 0);
    ASSERT_EQ(bones.size(), 2u);
    ExpectMatrixNear(bones[0], Translation(-1.0f, 0.0f, 0.0f));
    ExpectMatrixNear(bones[1], Translation(0.0f, 2.0f, 0.0f));
}

TEST_F(ModelAnimatorTest, AnIndexBeyondTheAnimationsPlaysTheFirst)
{
    TModelAnimator animator(scene.get(), 1);
    EXPECT_EQ(animator.GetAnimation(), scene->mAnimations[1]);
    animator.SetAnimationIndex(7);
    EXPECT_EQ(animator.GetAnimationIndex(), 7);
    EXPECT_EQ(animator.GetAnimation(), scene->mAnimations[0]);
    EvaluateAt(animator, 5.0);
    EXPECT_NEAR(animator.GetGlobalTransform(arm).a4, 5.0f, kTolerance);
}

TEST_F(ModelAnimatorTest, NothingMovesWithoutAnAnimationOfPositiveDuration)
{
    scene->mAnimations[0]->mDuration = 0.0;
    TModelAnimator zero(scene.get(), 0);
    EvaluateAt(zero, 5.0);
    EXPECT_DOUBLE_EQ(zero.GetLastTime(), 0.0);
    ExpectMatrixNear(zero.GetGlobalTransform(arm), Translation(0.0f, 1.0f, 0.0f));

    auto still = MakeScene(MakeNode("root"), {});
    TModelAnimator none(still.get(), 0);
    none.Evaluate(1000.0, 0.0);
    EXPECT_EQ(none.GetAnimation(), nullptr);
    ExpectMatrixNear(none.GetGlobalTransform(still->mRootNode), aiMatrix4x4());
}

TEST(ModelCameraTest, OrbitsAtDistanceTwoWithTheElevationLimited)
{
    struct TCase
    {
        float elevation;
        float angle;
    };
    const TCase cases[] = {{30.0f, 30.0f}, {95.0f, 89.0f}, {90.0f, 89.0f}, {-95.0f, -89.0f}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.elevation);
        TModelCamera camera(0.25f, c.elevation);
        camera.UpdateOrbit();
        const float b = glm::radians(-c.angle);
        EXPECT_NEAR(camera.GetEye().x, 0.0f, kTolerance);
        EXPECT_NEAR(camera.GetEye().y, 2.0f * std::sin(b) + 0.25f, kTolerance);
        EXPECT_NEAR(camera.GetEye().z, 2.0f * std::cos(b), kTolerance);
        const glm::mat4 view =
            glm::lookAt(camera.GetEye(), glm::vec3(0.0f, 0.25f, 0.0f), glm::vec3(0, 1, 0));
        EXPECT_EQ(camera.GetView(), view);
    }
    EXPECT_EQ(TModelCamera(0.0f, 0.0f).GetProjection(),
              glm::perspective(glm::radians(45.0f), 1.0f, 0.01f, 100.0f));
}

TEST(ModelCameraTest, ReportsChangedValuesOnce)
{
    TModelCamera camera(1.0f, 10.0f);
    camera.SetTargetHeight(1.0f);
    camera.SetElevation(10.0f);
    EXPECT_FALSE(camera.ConsumeChanged());
    camera.SetElevation(20.0f);
    EXPECT_TRUE(camera.ConsumeChanged());
    EXPECT_FALSE(camera.ConsumeChanged());
    camera.SetTargetHeight(-0.5f);
    EXPECT_TRUE(camera.ConsumeChanged());
}

TEST(ModelLightTest, StoresYNegated)
{
    TModelLight light(1.0f, 2.0f, 3.0f, glm::vec4(0.1f), glm::vec4(0.9f));
    EXPECT_EQ(light.GetPosition(), glm::vec3(1.0f, -2.0f, 3.0f));
    light.SetPosition(-4.0f, -5.0f, 6.0f);
    EXPECT_EQ(light.GetPosition(), glm::vec3(-4.0f, 5.0f, 6.0f));
    EXPECT_EQ(light.GetAmbient(), glm::vec4(0.1f));
    EXPECT_EQ(light.GetDiffuse(), glm::vec4(0.9f));
}

} // namespace
