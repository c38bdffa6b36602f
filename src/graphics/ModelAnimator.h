// The skeletal animator of the 3D models: poses the node tree of an imported scene for one of
// its animations at a time and hands out the bone matrices of each mesh. The scene belongs to
// the model that made the animator and must outlive it; the matrices returned live in a buffer
// of the animator that the next Evaluate or GetBoneMatrices rewrites. Main thread only.
#pragma once

#include <array>
#include <assimp/anim.h>
#include <assimp/matrix4x4.h>
#include <assimp/scene.h>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One node of the animator's own copy of the scene's node tree.
struct TModelAnimNode
{
    std::string name;
    TModelAnimNode* parent = nullptr;
    std::vector<std::unique_ptr<TModelAnimNode>> children;
    aiMatrix4x4 localTransform;
    aiMatrix4x4 globalTransform;
    // The channel of the current animation that moves this node; -1 when none does.
    int32_t channelIndex = -1;
};

class TModelAnimator
{
public:
    // Maps every bone of every mesh to the scene node of its name, then switches to the
    // animation (SetAnimationIndex).
    TModelAnimator(const aiScene* scene, int32_t animationIndex);
    ~TModelAnimator();
    TModelAnimator(const TModelAnimator&) = delete;
    TModelAnimator& operator=(const TModelAnimator&) = delete;

    // Nothing for the current index. Otherwise rebuilds the node tree for the animation; an
    // index outside the scene's animations plays animation 0.
    void SetAnimationIndex(int32_t animationIndex);
    // Poses the tree at the elapsed time: ticks = elapsed / 1000 x rate (15 for a rate of 0),
    // modulo the animation's duration. Nothing without an animation of positive duration.
    void Evaluate(double elapsedMs, double ticksPerSecond);
    // For mesh meshIndex of the node (an index into the node's meshes): per bone, the inverse
    // of the node's global transform times the bone node's global transform times the bone's
    // offset. An invalid node or index returns the buffer unchanged.
    const std::vector<aiMatrix4x4>& GetBoneMatrices(const aiNode* node, int32_t meshIndex);
    // The node's posed global transform; the identity for a node the tree does not know.
    const aiMatrix4x4& GetGlobalTransform(const aiNode* node) const;

    int32_t GetAnimationIndex() const { return m_animationIndex; }
    const aiAnimation* GetAnimation() const { return m_animation; }
    // The time of the last evaluation, in ticks.
    double GetLastTime() const { return m_lastTime; }

private:
    // Builds the tree below the scene node (each scene node once), computing each node's
    // global transform and channel.
    std::unique_ptr<TModelAnimNode> CreateNodeTree(const aiNode* sceneRoot);
    // Takes the channel matrices as local transforms and recomputes the global transforms
    // below the node; a channel beyond the matrices stops that node's subtree.
    void UpdateTransforms(TModelAnimNode* node, const std::vector<aiMatrix4x4>& matrices);
    // The transform of the channel at time t (ticks), moving its cached key positions.
    aiMatrix4x4 EvaluateChannel(const aiNodeAnim& channel, std::array<uint32_t, 3>& keys,
                                double time) const;
    // Resolves every mesh's bones to nodes of the current tree.
    void ResolveBoneNodes();

    const aiScene* m_scene = nullptr;
    std::unordered_map<const aiNode*, TModelAnimNode*> m_nodes;
    // Bone name (the bone record's own text, by address) to the scene node of that name.
    std::unordered_map<const aiString*, const aiNode*> m_boneNodes;
    // Per scene mesh, per bone: the tree node that moves it (null when none).
    std::vector<std::vector<const TModelAnimNode*>> m_meshBones;
    std::vector<aiMatrix4x4> m_transforms;
    aiMatrix4x4 m_identity;
    double m_lastTime = 0.0;
    std::unique_ptr<TModelAnimNode> m_root;
    int32_t m_animationIndex = -1;
    const aiAnimation* m_animation = nullptr;
    // Per channel: the key last found for positions, rotations and scalings.
    std::vector<std::array<uint32_t, 3>> m_keyCache;
};
