/*
 * Builds Assimp scenes in memory, so that tests need no model files. Nodes, meshes, bones and
 * channels are made on the heap and handed on as raw pointers: bones to their mesh, channels to
 * their animation, and the root, meshes and animations to MakeScene. The aiScene it returns owns
 * the whole tree, and Assimp's destructors free it with delete and delete[], so arrays placed in
 * it must come from new[]. Indices and key times are stored unchecked, which lets tests build
 * broken models.
 */
#include "ModelSceneFixtures.h"

#include <algorithm>

namespace {

template <class T> T* CopyArray(const std::vector<T>& values)
{
    // Null goes with a count of zero, as in Assimp's own empty structures; the callers set the
    // count themselves.
    if (values.empty()) {
        return nullptr;
    }
    T* array = new T[values.size()];
    std::copy(values.begin(), values.end(), array);
    return array;
}

template <class T> T** PointerArray(std::initializer_list<T*> values)
{
    if (values.size() == 0) {
        return nullptr;
    }
    T** array = new T*[values.size()];
    std::copy(values.begin(), values.end(), array);
    return array;
}

} // namespace

aiNode* MakeNode(const std::string& name, const aiMatrix4x4& transform)
{
    auto* node = new aiNode(name);
    node->mTransformation = transform;
    return node;
}

void AttachChildren(aiNode* node, std::initializer_list<aiNode*> children)
{
    // The children already there are copied first, so a second call appends to them. The old array
    // may be freed only after that; it holds pointers, and the nodes themselves live on.
    std::vector<aiNode*> all(node->mChildren, node->mChildren + node->mNumChildren);
    for (aiNode* child : children) {
        child->mParent = node;
        all.push_back(child);
    }
    delete[] node->mChildren;
    node->mChildren = CopyArray(all);
    node->mNumChildren = static_cast<unsigned int>(all.size());
}

void SetNodeMeshes(aiNode* node, std::initializer_list<uint32_t> meshes)
{
    // Replaces the earlier list, unlike AttachChildren, which adds to it.
    delete[] node->mMeshes;
    node->mMeshes = CopyArray(std::vector<unsigned int>(meshes.begin(), meshes.end()));
    node->mNumMeshes = static_cast<unsigned int>(meshes.size());
}

aiMesh* MakeMesh(const std::vector<aiVector3D>& points, const std::vector<uint32_t>& triangles,
                 bool withNormals)
{
    auto* mesh = new aiMesh();
    mesh->mNumVertices = static_cast<unsigned int>(points.size());
    mesh->mVertices = CopyArray(points);
    if (withNormals) {
        mesh->mNormals = CopyArray(std::vector<aiVector3D>(points.size(), {0.0f, 0.0f, 1.0f}));
    }
    // Three indices make a face, so six give two; one or two left over at the end are ignored.
    mesh->mNumFaces = static_cast<unsigned int>(triangles.size() / 3);
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    for (size_t f = 0; f < mesh->mNumFaces; ++f) {
        mesh->mFaces[f].mNumIndices = 3;
        // Each face needs an array of its own, because aiFace frees its indices when it is
        // destroyed.
        mesh->mFaces[f].mIndices =
            new unsigned int[3]{triangles[f * 3], triangles[f * 3 + 1], triangles[f * 3 + 2]};
    }
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    return mesh;
}

void AddBone(aiMesh* mesh, const std::string& name, const aiMatrix4x4& offset,
             const std::vector<std::pair<uint32_t, float>>& weights)
{
    auto* bone = new aiBone();
    bone->mName.Set(name);
    bone->mOffsetMatrix = offset;
    bone->mNumWeights = static_cast<unsigned int>(weights.size());
    bone->mWeights = new aiVertexWeight[weights.size()];
    for (size_t i = 0; i < weights.size(); ++i) {
        bone->mWeights[i] = aiVertexWeight(weights[i].first, weights[i].second);
    }
    // Bones are appended, so a bone's index in the mesh is the order of the AddBone calls. Tests
    // that expect bone indices rely on this.
    std::vector<aiBone*> bones(mesh->mBones, mesh->mBones + mesh->mNumBones);
    bones.push_back(bone);
    delete[] mesh->mBones;
    mesh->mBones = CopyArray(bones);
    mesh->mNumBones = static_cast<unsigned int>(bones.size());
}

// An empty key list leaves a count of 0 and a null array for that part. Keys keep the order given
// and are not sorted by time.
aiNodeAnim* MakeChannel(const std::string& node, const std::vector<TPositionKey>& positions,
                        const std::vector<TRotationKey>& rotations,
                        const std::vector<TPositionKey>& scalings)
{
    auto* channel = new aiNodeAnim();
    channel->mNodeName.Set(node);
    std::vector<aiVectorKey> positionKeys;
    for (const TPositionKey& key : positions) {
        positionKeys.emplace_back(key.time, key.value);
    }
    std::vector<aiQuatKey> rotationKeys;
    for (const TRotationKey& key : rotations) {
        rotationKeys.emplace_back(key.time, key.value);
    }
    std::vector<aiVectorKey> scalingKeys;
    for (const TPositionKey& key : scalings) {
        scalingKeys.emplace_back(key.time, key.value);
    }
    channel->mNumPositionKeys = static_cast<unsigned int>(positionKeys.size());
    channel->mPositionKeys = CopyArray(positionKeys);
    channel->mNumRotationKeys = static_cast<unsigned int>(rotationKeys.size());
    channel->mRotationKeys = CopyArray(rotationKeys);
    channel->mNumScalingKeys = static_cast<unsigned int>(scalingKeys.size());
    channel->mScalingKeys = CopyArray(scalingKeys);
    return channel;
}

// The duration is taken as given, not derived from the keys. It may run past the last key: 30
// ticks with keys at 0 and 10 leave 20 ticks for the way back to the first key.
aiAnimation* MakeAnimation(const std::string& name, double duration, double ticksPerSecond,
                           std::initializer_list<aiNodeAnim*> channels)
{
    auto* animation = new aiAnimation();
    animation->mName.Set(name);
    animation->mDuration = duration;
    animation->mTicksPerSecond = ticksPerSecond;
    animation->mNumChannels = static_cast<unsigned int>(channels.size());
    animation->mChannels = PointerArray(channels);
    return animation;
}

// Takes ownership of everything passed in, so a node, mesh or animation must not go into two
// scenes or be deleted by the test.
std::unique_ptr<aiScene> MakeScene(aiNode* root, std::initializer_list<aiMesh*> meshes,
                                   std::initializer_list<aiAnimation*> animations)
{
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = root;
    scene->mNumMeshes = static_cast<unsigned int>(meshes.size());
    scene->mMeshes = PointerArray(meshes);
    scene->mNumAnimations = static_cast<unsigned int>(animations.size());
    scene->mAnimations = PointerArray(animations);
    return scene;
}

aiMatrix4x4 Translation(float x, float y, float z)
{
    // The offsets land in the fourth column (a4, b4, c4), so in a product the right-hand matrix
    // acts on a point first.
    aiMatrix4x4 matrix;
    aiMatrix4x4::Translation(aiVector3D(x, y, z), matrix);
    return matrix;
}
