// The 3D models. Skinning: a skeleton of 60 animated bones (16 keys of each kind per channel)
// posed by the animator and turned into bone matrices, against the same key searches,
// interpolations and matrix products written straight against Assimp's types. Rendering (on a
// hidden window; run it on an X server such as Xvfb): the skinned test column with its shadow
// and contour drawn into the 1024 x 1024 target, against a bare clear and resolve of a target
// of the same kind. Each frame ends with glFinish.
#include <GL/glew.h>
#include <SDL.h>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/init.h>
#include <wx/log.h>

#include "BenchRatio.h"
#include "HiddenGLWindow.h"
#include "ModelFixtures.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "graphics/GraphicsOGL.h"
#include "graphics/Model3D.h"
#include "graphics/ModelAnimator.h"
#include "graphics/ModelRegistry.h"

namespace {

constexpr int32_t kBones = 60;
constexpr int32_t kKeys = 16;
// In ticks. At kRate ticks a second the clip lasts 100 / 25 = 4 s, or 240 frames of kFrameMs.
constexpr double kDuration = 100.0;
constexpr double kRate = 25.0;
// One frame at 60 frames a second.
constexpr double kFrameMs = 1000.0 / 60.0;

// Node i (named "bone<i>") hangs below node i / 2; node "body" holds the mesh whose bones are
// the 60 nodes; every bone node has a channel.
std::unique_ptr<aiScene> MakeSkeleton()
{
    // The scene owns all that is hung on it below: Assimp's destructors delete the nodes, meshes,
    // animations and their arrays, so each must come from new or new[] in the matching form.
    auto scene = std::make_unique<aiScene>();
    std::vector<aiNode*> nodes;
    std::vector<std::vector<aiNode*>> children(kBones);
    for (int32_t i = 0; i < kBones; ++i) {
        auto* node = new aiNode("bone" + std::to_string(i));
        aiMatrix4x4::Translation(aiVector3D(0.0f, 0.1f, 0.0f), node->mTransformation);
        if (i > 0) {
            // i / 2 is below i for every i > 0, so the parent already exists here. Nodes 2 and 3
            // hang below node 1, and node 59 below node 29. The raw benchmark relies on the same
            // numbering.
            node->mParent = nodes[i / 2];
            children[i / 2].push_back(node);
        }
        nodes.push_back(node);
    }
    auto* body = new aiNode("body");
    body->mNumMeshes = 1;
    body->mMeshes = new unsigned int[1]{0};
    // The body keeps the identity transformation of a new node, so its global transform equals
    // that of node 0.
    children[0].push_back(body);
    body->mParent = nodes[0];
    for (int32_t i = 0; i < kBones; ++i) {
        nodes[i]->mNumChildren = static_cast<unsigned int>(children[i].size());
        // Nodes 30 to 59 have no children and get a null array; the copy of their empty range then
        // writes nothing.
        nodes[i]->mChildren = children[i].empty() ? nullptr : new aiNode*[children[i].size()];
        std::copy(children[i].begin(), children[i].end(), nodes[i]->mChildren);
    }
    scene->mRootNode = nodes[0];

    auto* mesh = new aiMesh();
    mesh->mNumBones = kBones;
    mesh->mBones = new aiBone*[kBones];
    for (int32_t i = 0; i < kBones; ++i) {
        auto* bone = new aiBone();
        bone->mName.Set("bone" + std::to_string(i));
        aiMatrix4x4::Translation(aiVector3D(0.0f, -0.1f * static_cast<float>(i), 0.0f),
                                 bone->mOffsetMatrix);
        mesh->mBones[i] = bone;
    }
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh* [1] { mesh };

    auto* animation = new aiAnimation();
    animation->mDuration = kDuration;
    animation->mTicksPerSecond = kRate;
    animation->mNumChannels = kBones;
    animation->mChannels = new aiNodeAnim*[kBones];
    for (int32_t i = 0; i < kBones; ++i) {
        auto* channel = new aiNodeAnim();
        // Assimp ties channels and bones to nodes by name, so this text must match the node and
        // bone names above. The raw benchmark pairs them by index instead, so channel i, bone i
        // and node i must also stay in the same order.
        channel->mNodeName.Set("bone" + std::to_string(i));
        channel->mNumPositionKeys = kKeys;
        channel->mNumRotationKeys = kKeys;
        channel->mNumScalingKeys = kKeys;
        channel->mPositionKeys = new aiVectorKey[kKeys];
        channel->mRotationKeys = new aiQuatKey[kKeys];
        channel->mScalingKeys = new aiVectorKey[kKeys];
        for (int32_t k = 0; k < kKeys; ++k) {
            // Keys lie 100 / 16 = 6.25 ticks apart, the last at 93.75. The final 6.25 ticks of the
            // clip therefore blend from the last key back to the first. A frame advances about
            // 0.417 ticks, so a key interval lasts 15 frames.
            const double time = kDuration * k / kKeys;
            // The bone number shifts the phase, so the channels hold different poses. The rotation
            // angle grows by 0.03 radians from key to key.
            const float phase = static_cast<float>(k + i) * 0.3f;
            channel->mPositionKeys[k] = aiVectorKey(time, aiVector3D(0.01f * phase, 0.1f, 0.0f));
            channel->mRotationKeys[k] =
                aiQuatKey(time, aiQuaternion(aiVector3D(0.0f, 0.0f, 1.0f), 0.1f * phase));
            channel->mScalingKeys[k] = aiVectorKey(time, aiVector3D(1.0f, 1.0f, 1.0f));
        }
        animation->mChannels[i] = channel;
    }
    scene->mNumAnimations = 1;
    scene->mAnimations = new aiAnimation* [1] { animation };
    return scene;
}

void BM_AnimatorSkinning(benchmark::State& state)
{
    // The animator is given a bare pointer to the scene. Declared first, the scene is destroyed
    // last.
    const std::unique_ptr<aiScene> scene = MakeSkeleton();
    TModelAnimator animator(scene.get(), 0);
    const aiNode* body = scene->mRootNode->FindNode("body");
    double elapsed = 0.0;
    for (auto _ : state) {
        // The pose for this moment is set first, and the bone matrices are then taken from it. The
        // time is in milliseconds and runs on past the clip's end, as on the raw side.
        animator.Evaluate(elapsed, kRate);
        const std::vector<aiMatrix4x4>& bones = animator.GetBoneMatrices(body, 0);
        benchmark::DoNotOptimize(bones.data());
        elapsed += kFrameMs;
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}

// The same work on Assimp's types without the animator: per channel the key search from the
// last key, the interpolations and the channel matrix; the global transforms parent first; the
// bone matrices.
void BM_RawAssimpSkinning(benchmark::State& state)
{
    const std::unique_ptr<aiScene> scene = MakeSkeleton();
    const aiAnimation& animation = *scene->mAnimations[0];
    const aiMesh& mesh = *scene->mMeshes[0];
    // Node i's parent and channel, and the mesh node's place (after the bones).
    std::vector<int32_t> parent(kBones + 1);
    for (int32_t i = 0; i < kBones; ++i) {
        // -1 marks the root, which has no parent matrix to multiply by.
        parent[i] = i > 0 ? i / 2 : -1;
    }
    parent[kBones] = 0;
    // A new aiMatrix4x4 is the identity. The loop never writes the last element, so the mesh node
    // keeps an identity local matrix like the "body" node.
    std::vector<aiMatrix4x4> local(kBones + 1);
    std::vector<aiMatrix4x4> global(kBones + 1);
    std::vector<aiMatrix4x4> bones(kBones);
    // The position, rotation and scaling key last found for each channel, kept between frames so
    // that a search can go on from there.
    std::vector<std::array<uint32_t, 3>> cache(kBones, {0, 0, 0});
    double last = 0.0;
    double elapsed = 0.0;
    for (auto _ : state) {
        // Milliseconds to ticks, wrapped into the clip: 4100 ms gives 102.5 ticks, which becomes
        // 2.5.
        const double time = std::fmod(elapsed / 1000.0 * kRate, kDuration);
        for (int32_t i = 0; i < kBones; ++i) {
            const aiNodeAnim& channel = *animation.mChannels[i];
            std::array<uint32_t, 3>& keys = cache[i];
            const auto find = [&](auto* k, uint32_t count, uint32_t start) {
                // Time below the last frame's means that the clip has wrapped, so the search
                // starts over at key 0. Otherwise it moves on from the cached key: at 6.3 ticks,
                // key 0 gives way to key 1 (6.25) and stops before key 2 (12.5). The bound on
                // frame keeps it at the last key after 93.75.
                uint32_t frame = time >= last ? start : 0;
                while (frame + 1 < count && time >= k[frame + 1].mTime) {
                    ++frame;
                }
                return frame;
            };
            const auto gap = [&](auto* k, uint32_t count, uint32_t frame) {
                // From the last key the next one is key 0, so the difference is negative and the
                // duration is added: 0 - 93.75 + 100 = 6.25. A lone key would give 0, which the
                // callers take as a sign not to interpolate, avoiding a division by zero.
                double difference = k[(frame + 1) % count].mTime - k[frame].mTime;
                return difference < 0.0 ? difference + kDuration : difference;
            };
            keys[0] = find(channel.mPositionKeys, channel.mNumPositionKeys, keys[0]);
            const aiVectorKey& p0 = channel.mPositionKeys[keys[0]];
            const aiVectorKey& p1 = channel.mPositionKeys[(keys[0] + 1) % kKeys];
            const double pd = gap(channel.mPositionKeys, kKeys, keys[0]);
            // At 95 ticks the keys are 15 and 0, and the factor is (95 - 93.75) / 6.25 = 0.2.
            const aiVector3D position =
                pd > 0.0 ? p0.mValue +
                               (p1.mValue - p0.mValue) * static_cast<float>((time - p0.mTime) / pd)
                         : p0.mValue;
            keys[1] = find(channel.mRotationKeys, channel.mNumRotationKeys, keys[1]);
            const aiQuatKey& q0 = channel.mRotationKeys[keys[1]];
            const aiQuatKey& q1 = channel.mRotationKeys[(keys[1] + 1) % kKeys];
            const double qd = gap(channel.mRotationKeys, kKeys, keys[1]);
            aiQuaternion rotation = q0.mValue;
            if (qd > 0.0) {
                aiQuaternion::Interpolate(rotation, q0.mValue, q1.mValue,
                                          static_cast<float>((time - q0.mTime) / qd));
            }
            keys[2] = find(channel.mScalingKeys, channel.mNumScalingKeys, keys[2]);
            // All scaling keys of this skeleton are one, so the found key's value equals what a
            // blend would give.
            const aiVector3D& scaling = channel.mScalingKeys[keys[2]].mValue;
            // Assimp's matrices act on column vectors. Multiplying the first three columns by the
            // scaling and putting the position in the fourth gives translation * rotation *
            // scaling, so a point is scaled first and moved last.
            aiMatrix4x4 matrix(rotation.GetMatrix());
            matrix.a1 *= scaling.x;
            matrix.b1 *= scaling.x;
            matrix.c1 *= scaling.x;
            matrix.a2 *= scaling.y;
            matrix.b2 *= scaling.y;
            matrix.c2 *= scaling.y;
            matrix.a3 *= scaling.z;
            matrix.b3 *= scaling.z;
            matrix.c3 *= scaling.z;
            matrix.a4 = position.x;
            matrix.b4 = position.y;
            matrix.c4 = position.z;
            local[i] = matrix;
        }
        // Set only after all the channels are done, since each compares the new time with the
        // previous frame's.
        last = time;
        for (int32_t i = 0; i <= kBones; ++i) {
            // Parents have lower indices than their children, so global[parent[i]] already belongs
            // to this frame. The mesh node comes last and reads node 0.
            global[i] = parent[i] >= 0 ? global[parent[i]] * local[i] : local[i];
        }
        // Inverse works in place, hence the copy. Read from right to left, each product below
        // takes a vertex from mesh space into the bone's space, out through the bone's current
        // global transform, and back into the mesh node's space.
        aiMatrix4x4 inverse = global[kBones];
        inverse.Inverse();
        for (int32_t b = 0; b < kBones; ++b) {
            bones[b] = inverse * global[b] * mesh.mBones[b]->mOffsetMatrix;
        }
        benchmark::DoNotOptimize(bones.data());
        elapsed += kFrameMs;
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}

// The renderer, the project and the model file that the render benchmarks share.
class TRenderSetup
{
public:
    TRenderSetup() : m_renderer(false, true, false, 0, 0, 1024, 1, 1, false)
    {
        TRect letterbox;
        // If this fails, m_model stays null and m_path empty. The benchmarks then skip with an
        // error, and the destructor has no file to remove.
        if (!m_renderer.Init(800, 600, 800, 600, letterbox)) {
            return;
        }
        // The global points into this object until the destructor clears it, so two setups must
        // not live at once.
        g_graphics = &m_renderer;
        // The process id keeps runs at the same time from overwriting each other's file.
        m_path = (std::filesystem::temp_directory_path() /
                  ("bench_models_" + std::to_string(getpid()) + ".gltf"))
                     .string();
        WriteColumnGltf(m_path, TColumnModel());
        m_project = std::make_unique<TOrvaneGame>();
        m_project->CreateObject(m_outfit, eOutfits, TOrvaneObject(), -1);
        m_outfit.SetPath(708, wxFileName(m_path), kWriteAlways);
        if (TModelRegistry* registry = GetModelRegistry()) {
            m_model = registry->LoadModel(m_path, m_outfit);
        }
    }
    ~TRenderSetup()
    {
        // The registry goes first, while the project, the renderer and g_graphics are still there;
        // the global is cleared only after the sprite cache has been emptied. The GL context must
        // still be current here, so main closes the window after the last benchmark.
        DestroyModelRegistry();
        m_project.reset();
        m_renderer.ClearSpriteCache();
        g_graphics = nullptr;
        if (!m_path.empty()) {
            std::filesystem::remove(m_path);
        }
    }
    TRenderSetup(const TRenderSetup&) = delete;
    TRenderSetup& operator=(const TRenderSetup&) = delete;

    TModel3D* GetModel() const { return m_model; }

private:
    TGraphicsOGL m_renderer;
    std::string m_path;
    std::unique_ptr<TOrvaneGame> m_project;
    TOrvaneObject m_outfit;
    // Obtained from the registry and not deleted here; not to be used once the destructor has
    // destroyed the registry.
    TModel3D* m_model = nullptr;
};

void BM_ModelRender(benchmark::State& state)
{
    // The library may call this function several times while it settles the iteration count. Each
    // call builds and tears down a full setup, outside the timed loop.
    TRenderSetup setup;
    TModel3D* model = setup.GetModel();
    if (model == nullptr) {
        state.SkipWithError("the model did not load");
        return;
    }
    model->SetDirection(-90.0f);
    double elapsed = 0.0;
    for (auto _ : state) {
        model->Render(elapsed, 1000.0);
        // Waits until the GPU is done. Without it the loop would time little more than the issuing
        // of commands.
        glFinish();
        elapsed += kFrameMs;
    }
}

// A multisampled colour and depth target of the model's kind, cleared and resolved into a
// texture by a blit.
void BM_ClearAndResolve(benchmark::State& state)
{
    TRenderSetup setup;
    if (setup.GetModel() == nullptr) {
        state.SkipWithError("the model did not load");
        return;
    }
    const GLsizei side = TModel3D::kTargetSide;
    // Taken from the loaded model so that both benchmarks resolve the same number of samples,
    // which is why this one needs the model too.
    const GLsizei samples = setup.GetModel()->GetSampleCount();
    GLuint buffers[2] = {0, 0};
    GLuint framebuffers[2] = {0, 0};
    GLuint texture = 0;
    glGenRenderbuffersEXT(2, buffers);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, buffers[0]);
    glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, samples, GL_RGBA8, side, side);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, buffers[1]);
    // Depth must have the same sample count as colour, or the framebuffer is incomplete.
    glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, samples, GL_DEPTH_COMPONENT, side,
                                        side);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default filter expects mipmaps, and this texture has only level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The first is the multisampled target that is cleared; the second wraps the texture that
    // receives the resolved colour.
    glGenFramebuffersEXT(2, framebuffers);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffers[0]);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                 buffers[0]);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 buffers[1]);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffers[1]);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture,
                              0);
    for (auto _ : state) {
        // The previous pass ended with framebuffer 0 bound, so the target must be bound again or
        // the clear would hit the window.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffers[0]);
        glViewport(0, 0, side, side);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, framebuffers[0]);
        glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, framebuffers[1]);
        // A blit from a multisampled source needs rectangles of equal size, so both are the full
        // target. Only colour is resolved.
        glBlitFramebufferEXT(0, 0, side, side, 0, 0, side, side, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glFinish();
    }
    glDeleteFramebuffersEXT(2, framebuffers);
    glDeleteRenderbuffersEXT(2, buffers);
    glDeleteTextures(1, &texture);
}

} // namespace

BENCHMARK(BM_AnimatorSkinning)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawAssimpSkinning)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearAndResolve)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    wxInitializer initializer;
    wxLog::SetLogLevel(wxLOG_Warning);
    std::string error;
    // The render benchmarks need a GL context, so it is opened before any benchmark runs. If it
    // fails, the skinning pair does not run either.
    if (!OpenHiddenGLWindow(800, 600, error)) {
        std::fprintf(stderr, "The model benchmark needs an X server (Xvfb): %s\n", error.c_str());
        return 1;
    }
    // Goals: posing and skinning cost at most twice the raw Assimp work, and a frame of the
    // model at most twice a bare clear and resolve of its target.
    AddBenchmarkRatio("BM_AnimatorSkinning", "BM_RawAssimpSkinning", 0.5);
    AddBenchmarkRatio("BM_ModelRender", "BM_ClearAndResolve", 0.5);
    // Each setup is local to its benchmark function, so by the time this returns they have all
    // released their GL objects and the window can be closed.
    const int result = RunBenchmarksWithRatios(argc, argv);
    CloseHiddenGLWindow();
    return result;
}
