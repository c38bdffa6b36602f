/*
 * Turns the keyframes of one animation into bone matrices. Choosing an animation copies the
 * scene's node tree, notes which channel drives each node and links each mesh's bones to the
 * copied nodes. Evaluate then computes one local matrix per channel and carries the pose from the
 * root down, after which GetBoneMatrices combines the posed nodes with the bone offsets for one
 * mesh. Both use m_transforms as their working buffer, so a returned set of matrices has to be
 * consumed before the next call. The nodes and bone names are keyed by address, which ties the
 * lookups to the scene passed in.
 */
#include "graphics/ModelAnimator.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// The text of an Assimp string, its stored length kept inside the string's buffer.
std::string_view NameOf(const aiString& name)
{
    const size_t length = std::min<size_t>(name.length, MAXLEN - 1);
    // The view refers to the characters inside the aiString, so it is valid only while the scene
    // lives.
    return std::string_view(name.data, length);
}

// The scene's nodes in depth-first order, parents before children and children in order, each
// node once even if the tree is damaged.
std::vector<const aiNode*> ListNodes(const aiNode* root)
{
    std::vector<const aiNode*> nodes;
    std::vector<const aiNode*> stack;
    std::unordered_map<const aiNode*, bool> seen;
    if (root != nullptr) {
        stack.push_back(root);
    }
    while (!stack.empty()) {
        const aiNode* node = stack.back();
        stack.pop_back();
        // The check comes when a node is popped, so a node pushed twice, or a cycle back to an
        // ancestor, is listed once and the loop ends.
        if (!seen.emplace(node, true).second) {
            continue;
        }
        nodes.push_back(node);
        if (node->mChildren != nullptr) {
            // Pushing the children last to first makes the stack return them first to last.
            for (uint32_t i = node->mNumChildren; i > 0; --i) {
                if (node->mChildren[i - 1] != nullptr) {
                    stack.push_back(node->mChildren[i - 1]);
                }
            }
        }
    }
    return nodes;
}

// The key to use at time t: from start, forward while a next key exists and t has reached it.
template <class TKey>
uint32_t FindKey(const TKey* keys, uint32_t count, uint32_t start, double time)
{
    // A cached start beyond the keys falls back to 0. With keys at 0, 5 and 10 and time 7, the
    // search passes 5, stops before 10 and returns frame 1. A time before the first key also
    // yields frame 0.
    uint32_t frame = start < count ? start : 0;
    while (frame + 1 < count && time >= keys[frame + 1].mTime) {
        ++frame;
    }
    return frame;
}

// The ticks from key frame to the following key, which wraps to the first; a negative
// difference (the wrap) is taken across the end of the animation.
template <class TKey>
double KeyGap(const TKey* keys, uint32_t count, uint32_t frame, double duration)
{
    // The count must not be 0 here; callers check it first. A single key is its own successor,
    // which gives a gap of 0 and so no interpolation.
    const uint32_t next = (frame + 1) % count;
    double difference = keys[next].mTime - keys[frame].mTime;
    if (difference < 0.0) {
        // With a duration of 20 and a last key at 15, the next key at 0 gives -15, which becomes 5
        // ticks.
        difference += duration;
    }
    return difference;
}

} // namespace

TModelAnimator::TModelAnimator(const aiScene* scene, int32_t animationIndex) : m_scene(scene)
{
    if (m_scene != nullptr && m_scene->mMeshes != nullptr) {
        // The first node of each name in depth-first order, as a search from the root finds it.
        std::unordered_map<std::string_view, const aiNode*> byName;
        for (const aiNode* node : ListNodes(m_scene->mRootNode)) {
            // emplace keeps the existing entry, so a later node with a duplicate name does not
            // replace the first.
            byName.emplace(NameOf(node->mName), node);
        }
        for (uint32_t m = 0; m < m_scene->mNumMeshes; ++m) {
            const aiMesh* mesh = m_scene->mMeshes[m];
            if (mesh == nullptr || mesh->mBones == nullptr) {
                continue;
            }
            for (uint32_t b = 0; b < mesh->mNumBones; ++b) {
                const aiBone* bone = mesh->mBones[b];
                if (bone == nullptr) {
                    continue;
                }
                const auto found = byName.find(NameOf(bone->mName));
                // The key is the address of this bone's name, so bones of the same name in
                // different meshes get separate entries. A null value later resolves to no tree
                // node, and the bone uses the identity.
                m_boneNodes[&bone->mName] = found != byName.end() ? found->second : nullptr;
            }
        }
    }
    // The index starts at -1, so passing -1 returns at once and leaves the animator without a tree
    // or an animation.
    SetAnimationIndex(animationIndex);
}

TModelAnimator::~TModelAnimator() = default;

void TModelAnimator::SetAnimationIndex(int32_t animationIndex)
{
    if (animationIndex == m_animationIndex) {
        return;
    }
    // m_nodes holds raw pointers into the tree, so the two are dropped together. The map must also
    // be empty before CreateNodeTree, which uses it to recognise nodes already entered.
    m_root.reset();
    m_keyCache.clear();
    m_nodes.clear();
    // The requested index is stored even if animation 0 is played in its place, so asking for the
    // same index again does not rebuild the tree.
    m_animationIndex = animationIndex;
    m_animation = nullptr;
    if (m_scene != nullptr && m_scene->mAnimations != nullptr && m_scene->mNumAnimations > 0) {
        const bool inRange =
            animationIndex >= 0 && static_cast<uint32_t>(animationIndex) < m_scene->mNumAnimations;
        m_animation = m_scene->mAnimations[inRange ? animationIndex : 0];
    }
    if (m_scene != nullptr) {
        m_root = CreateNodeTree(m_scene->mRootNode);
    }
    if (m_animation != nullptr) {
        // Starting every channel at key 0 keeps key positions of the previous animation out of the
        // new one, whatever m_lastTime still holds.
        m_keyCache.assign(m_animation->mNumChannels, {0, 0, 0});
    }
    // This has to come last: until it runs, m_meshBones still points to nodes of the tree just
    // destroyed.
    ResolveBoneNodes();
}

std::unique_ptr<TModelAnimNode> TModelAnimator::CreateNodeTree(const aiNode* sceneRoot)
{
    if (sceneRoot == nullptr) {
        return nullptr;
    }
    // The first channel of each node name.
    std::unordered_map<std::string_view, int32_t> channels;
    if (m_animation != nullptr && m_animation->mChannels != nullptr) {
        for (uint32_t i = 0; i < m_animation->mNumChannels; ++i) {
            if (m_animation->mChannels[i] != nullptr) {
                // When several channels name the same node, the first one wins.
                channels.emplace(NameOf(m_animation->mChannels[i]->mNodeName),
                                 static_cast<int32_t>(i));
            }
        }
    }
    std::unique_ptr<TModelAnimNode> root;
    struct TPending
    {
        const aiNode* sceneNode;
        TModelAnimNode* parent;
    };
    // An explicit stack replaces recursion, so a deep hierarchy cannot exhaust the call stack.
    std::vector<TPending> stack = {{sceneRoot, nullptr}};
    while (!stack.empty()) {
        const TPending pending = stack.back();
        stack.pop_back();
        // A damaged scene may reach a node twice; it is entered once.
        if (m_nodes.count(pending.sceneNode) != 0) {
            continue;
        }
        auto node = std::make_unique<TModelAnimNode>();
        node->name = std::string(NameOf(pending.sceneNode->mName));
        node->parent = pending.parent;
        node->localTransform = pending.sceneNode->mTransformation;
        // The parent's global transform is the product of its ancestors' local transforms, root
        // first, so this is that product times the node's own.
        node->globalTransform = pending.parent != nullptr
                                    ? pending.parent->globalTransform * node->localTransform
                                    : node->localTransform;
        const auto channel = channels.find(NameOf(pending.sceneNode->mName));
        node->channelIndex = channel != channels.end() ? channel->second : -1;
        // Moving the unique_ptr below leaves the node at its heap address, so this pointer stays
        // good for the map and for the children's parent links.
        TModelAnimNode* raw = node.get();
        m_nodes[pending.sceneNode] = raw;
        if (pending.parent != nullptr) {
            pending.parent->children.push_back(std::move(node));
        } else {
            root = std::move(node);
        }
        if (pending.sceneNode->mChildren != nullptr) {
            for (uint32_t i = pending.sceneNode->mNumChildren; i > 0; --i) {
                const aiNode* child = pending.sceneNode->mChildren[i - 1];
                if (child != nullptr) {
                    stack.push_back({child, raw});
                }
            }
        }
    }
    return root;
}

// Goes in two steps, from the bone's name to its scene node and from there to the copied node.
// Doing it once per animation spares GetBoneMatrices the lookups on each draw.
void TModelAnimator::ResolveBoneNodes()
{
    m_meshBones.clear();
    if (m_scene == nullptr || m_scene->mMeshes == nullptr) {
        return;
    }
    m_meshBones.resize(m_scene->mNumMeshes);
    for (uint32_t m = 0; m < m_scene->mNumMeshes; ++m) {
        const aiMesh* mesh = m_scene->mMeshes[m];
        if (mesh == nullptr || mesh->mBones == nullptr) {
            continue;
        }
        std::vector<const TModelAnimNode*>& bones = m_meshBones[m];
        bones.assign(mesh->mNumBones, nullptr);
        for (uint32_t b = 0; b < mesh->mNumBones; ++b) {
            if (mesh->mBones[b] == nullptr) {
                continue;
            }
            const auto sceneNode = m_boneNodes.find(&mesh->mBones[b]->mName);
            if (sceneNode == m_boneNodes.end()) {
                continue;
            }
            const auto node = m_nodes.find(sceneNode->second);
            if (node != m_nodes.end()) {
                bones[b] = node->second;
            }
        }
    }
}

void TModelAnimator::Evaluate(double elapsedMs, double ticksPerSecond)
{
    // Written as a negated comparison so that a NaN duration is turned away too; fmod by 0 would
    // give NaN.
    if (m_animation == nullptr || !(m_animation->mDuration > 0.0)) {
        return;
    }
    const double rate = ticksPerSecond != 0.0 ? ticksPerSecond : 15.0;
    // At 15 ticks a second, 2500 ms are 37.5 ticks; with a duration of 30 the time wraps to 7.5.
    const double time = std::fmod(elapsedMs / 1000.0 * rate, m_animation->mDuration);
    const uint32_t channelCount = m_animation->mChannels != nullptr ? m_animation->mNumChannels : 0;
    // GetBoneMatrices leaves the buffer sized for a mesh's bones, so it is brought back to one
    // entry per channel.
    if (m_transforms.size() != channelCount) {
        m_transforms.resize(channelCount);
    }
    for (uint32_t i = 0; i < channelCount; ++i) {
        const aiNodeAnim* channel = m_animation->mChannels[i];
        // The entry of a null channel keeps its old content, which no node reads because
        // CreateNodeTree gives no node such a channel.
        if (channel != nullptr) {
            m_transforms[i] = EvaluateChannel(*channel, m_keyCache[i], time);
        }
    }
    // Set only after the loop, since EvaluateChannel compares the new time with the previous one.
    m_lastTime = time;
    UpdateTransforms(m_root.get(), m_transforms);
}

// Builds translation x rotation x scaling. A part without keys takes its neutral value (zero,
// identity or one), not the node's bind-pose value, because the result replaces the whole local
// transform.
aiMatrix4x4 TModelAnimator::EvaluateChannel(const aiNodeAnim& channel,
                                            std::array<uint32_t, 3>& keys, double time) const
{
    const double duration = m_animation->mDuration;
    // While time moves forward the search goes on from the key found last; a jump back
    // (the animation looped) starts it again at the first key.
    const bool forward = time >= m_lastTime;

    aiVector3D position(0.0f, 0.0f, 0.0f);
    const uint32_t positionCount = channel.mPositionKeys != nullptr ? channel.mNumPositionKeys : 0;
    if (positionCount > 0) {
        const aiVectorKey* positionKeys = channel.mPositionKeys;
        const uint32_t frame = FindKey(positionKeys, positionCount, forward ? keys[0] : 0, time);
        keys[0] = frame;
        const double difference = KeyGap(positionKeys, positionCount, frame, duration);
        position = positionKeys[frame].mValue;
        // A gap of 0 would divide by zero, so the key's value is used as it is. Between keys at 4
        // and 8, time 5 gives the factor 0.25.
        if (difference > 0.0) {
            const float factor =
                static_cast<float>((time - positionKeys[frame].mTime) / difference);
            const aiVector3D& next = positionKeys[(frame + 1) % positionCount].mValue;
            position = position + (next - position) * factor;
        }
    }

    aiQuaternion rotation;
    const uint32_t rotationCount = channel.mRotationKeys != nullptr ? channel.mNumRotationKeys : 0;
    if (rotationCount > 0) {
        const aiQuatKey* rotationKeys = channel.mRotationKeys;
        const uint32_t frame = FindKey(rotationKeys, rotationCount, forward ? keys[1] : 0, time);
        keys[1] = frame;
        const double difference = KeyGap(rotationKeys, rotationCount, frame, duration);
        rotation = rotationKeys[frame].mValue;
        if (difference > 0.0) {
            const float factor =
                static_cast<float>((time - rotationKeys[frame].mTime) / difference);
            // Interpolates spherically, which keeps the result a rotation; blending the four
            // components like a position would not.
            aiQuaternion::Interpolate(rotation, rotationKeys[frame].mValue,
                                      rotationKeys[(frame + 1) % rotationCount].mValue, factor);
        }
    }

    // Scalings hold until the next key: they are never interpolated.
    aiVector3D scaling(1.0f, 1.0f, 1.0f);
    const uint32_t scalingCount = channel.mScalingKeys != nullptr ? channel.mNumScalingKeys : 0;
    if (scalingCount > 0) {
        const uint32_t frame =
            FindKey(channel.mScalingKeys, scalingCount, forward ? keys[2] : 0, time);
        keys[2] = frame;
        scaling = channel.mScalingKeys[frame].mValue;
    }

    aiMatrix4x4 matrix(rotation.GetMatrix());
    // Assimp matrices hold the translation in the fourth column. Scaling the first three columns,
    // not the rows, makes the scaling act before the rotation.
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
    return matrix;
}

void TModelAnimator::UpdateTransforms(TModelAnimNode* node,
                                      const std::vector<aiMatrix4x4>& matrices)
{
    if (node == nullptr) {
        return;
    }
    // Parents are posed before their children, so a parent's global transform is current when
    // a child multiplies it.
    std::vector<TModelAnimNode*> stack = {node};
    while (!stack.empty()) {
        TModelAnimNode* current = stack.back();
        stack.pop_back();
        // A node without a channel keeps its local transform from the scene, but its global one is
        // still recomputed because an ancestor may have moved.
        if (current->channelIndex >= 0) {
            if (static_cast<size_t>(current->channelIndex) >= matrices.size()) {
                continue;
            }
            current->localTransform = matrices[current->channelIndex];
        }
        current->globalTransform = current->parent != nullptr
                                       ? current->parent->globalTransform * current->localTransform
                                       : current->localTransform;
        for (const std::unique_ptr<TModelAnimNode>& child : current->children) {
            stack.push_back(child.get());
        }
    }
}

const std::vector<aiMatrix4x4>& TModelAnimator::GetBoneMatrices(const aiNode* node,
                                                                int32_t meshIndex)
{
    if (node == nullptr || m_scene == nullptr || m_scene->mMeshes == nullptr ||
        node->mMeshes == nullptr || meshIndex < 0 ||
        static_cast<uint32_t>(meshIndex) >= node->mNumMeshes) {
        return m_transforms;
    }
    // The node's list translates the index: for a node with meshes 4 and 7, index 1 means scene
    // mesh 7.
    const uint32_t sceneMesh = node->mMeshes[meshIndex];
    if (sceneMesh >= m_scene->mNumMeshes || m_scene->mMeshes[sceneMesh] == nullptr) {
        return m_transforms;
    }
    const aiMesh& mesh = *m_scene->mMeshes[sceneMesh];
    const uint32_t boneCount = mesh.mBones != nullptr ? mesh.mNumBones : 0;
    // Old entries are reset and entries added by the resize start as the identity, so a null bone
    // skipped below yields the identity.
    std::fill(m_transforms.begin(), m_transforms.end(), m_identity);
    m_transforms.resize(boneCount);
    // Taken as a copy because Inverse works in place and must not alter the tree's own transform.
    aiMatrix4x4 meshInverse = GetGlobalTransform(node);
    meshInverse.Inverse();
    // Without a node tree (no animation was ever chosen) the bones have no nodes.
    static const std::vector<const TModelAnimNode*> kNoNodes;
    const std::vector<const TModelAnimNode*>& bones =
        sceneMesh < m_meshBones.size() ? m_meshBones[sceneMesh] : kNoNodes;
    for (uint32_t b = 0; b < boneCount; ++b) {
        const aiBone* bone = mesh.mBones[b];
        if (bone == nullptr) {
            continue;
        }
        const aiMatrix4x4& boneGlobal =
            b < bones.size() && bones[b] != nullptr ? bones[b]->globalTransform : m_identity;
        // Read from right to left, the offset takes a vertex from mesh space into the bone's
        // space, the bone's pose takes it into scene space, and the inverse brings it back into
        // the node's space.
        m_transforms[b] = meshInverse * boneGlobal * bone->mOffsetMatrix;
    }
    return m_transforms;
}

const aiMatrix4x4& TModelAnimator::GetGlobalTransform(const aiNode* node) const
{
    const auto found = m_nodes.find(node);
    // The reference points into the current tree, so it must not be kept across a change of
    // animation.
    return found != m_nodes.end() ? found->second->globalTransform : m_identity;
}
