// An imported 3D model scene built from the bytes, with any counts of nodes, meshes, vertices,
// faces, bones, weights, animations, channels and keys, and any values (out-of-range indices,
// damaged faces, NaN times and matrices), walked as a model load walks it and played by the
// skeletal animator. No GL and no Assimp parser: Assimp's readers are not the target.
//
// Layout (little-endian, missing bytes read as 0): mesh, node and animation counts and the
// animator's first animation; per node its parent, name, optional transform and mesh indices;
// per mesh its counts, flags, vertex data, faces, material and bones with weights; per
// animation duration, rate and channels with their keys; then the times to evaluate.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <wx/log.h>

#include "graphics/ModelAnimator.h"
#include "graphics/ModelMesh.h"

namespace {

// Decodes the input into an aiScene with bounded counts but unchecked values, then runs mesh
// building, bounds and animation on it. TByteReader is the one cursor that ReadScene, ReadMesh,
// ReadAnimation and the entry point share, so the order of the reads is the input format: moving
// one changes what the bytes after it mean. The arrays are allocated with new and handed to the
// Assimp structures, whose destructors free them with the scene. Past the end of the input Byte
// gives 0, so a short input still yields a complete scene.
class TByteReader
{
public:
    TByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t Byte() { return m_position < m_size ? m_data[m_position++] : 0; }
    // Builds the bit pattern from the lowest byte up and copies it unchanged, so NaN, infinities
    // and denormals can all occur. The bytes 00 00 80 3F become 0x3F800000, which is 1.0.
    float Float()
    {
        uint32_t bits = 0;
        for (int32_t i = 0; i < 4; ++i) {
            bits |= static_cast<uint32_t>(Byte()) << (8 * i);
        }
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    aiVector3D Vector()
    {
        // C++ leaves the order in which arguments are evaluated open, so x and y are read
        // beforehand and only one read stays in the call. The same holds wherever a time, an index
        // or a w is stored first below.
        const float x = Float();
        const float y = Float();
        return aiVector3D(x, y, Float());
    }
    // The first three rows of a matrix; the last row stays (0, 0, 0, 1).
    aiMatrix4x4 Matrix()
    {
        aiMatrix4x4 matrix;
        for (unsigned row = 0; row < 3; ++row) {
            for (unsigned column = 0; column < 4; ++column) {
                matrix[row][column] = Float();
            }
        }
        return matrix;
    }
    // Nodes, bones and channels all draw from the same small set, so their names often match, and
    // may also repeat or name no node. With a count of 20, byte 45 gives "n5". The count must not
    // be 0.
    std::string Name(int32_t count) { return "n" + std::to_string(Byte() % count); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

// Gives null for a count of 0. Elements of pointer type start uninitialised, so callers have to
// fill each slot before the scene is used or destroyed.
template <class T> T* NewArray(size_t count)
{
    return count > 0 ? new T[count] : nullptr;
}

// Each flag bit adds one array independently of the others, while the counts stay as read. Flags
// of 5 give positions and colours but no normals, texture coordinates or faces, and a mesh may
// claim vertices or faces whose array is null.
aiMesh* ReadMesh(TByteReader& in)
{
    auto* mesh = new aiMesh();
    mesh->mNumVertices = in.Byte() % 48;
    mesh->mNumFaces = in.Byte() % 48;
    const uint8_t flags = in.Byte();
    const size_t vertices = mesh->mNumVertices;
    if ((flags & 1) != 0) {
        mesh->mVertices = NewArray<aiVector3D>(vertices);
        for (size_t v = 0; v < vertices; ++v) {
            mesh->mVertices[v] = in.Vector();
        }
    }
    if ((flags & 2) != 0) {
        mesh->mNormals = NewArray<aiVector3D>(vertices);
        for (size_t v = 0; v < vertices; ++v) {
            mesh->mNormals[v] = in.Vector();
        }
    }
    if ((flags & 4) != 0) {
        mesh->mColors[0] = NewArray<aiColor4D>(vertices);
        for (size_t v = 0; v < vertices; ++v) {
            const aiVector3D rgb = in.Vector();
            mesh->mColors[0][v] = aiColor4D(rgb.x, rgb.y, rgb.z, in.Float());
        }
    }
    if ((flags & 8) != 0) {
        mesh->mTextureCoords[0] = NewArray<aiVector3D>(vertices);
        mesh->mNumUVComponents[0] = 2;
        for (size_t v = 0; v < vertices; ++v) {
            mesh->mTextureCoords[0][v] = in.Vector();
        }
    }
    if ((flags & 16) != 0) {
        mesh->mFaces = NewArray<aiFace>(mesh->mNumFaces);
        for (size_t f = 0; f < mesh->mNumFaces; ++f) {
            aiFace& face = mesh->mFaces[f];
            // Gives 0 to 4 indices, so faces that are empty, points, lines or quads turn up beside
            // triangles.
            face.mNumIndices = in.Byte() % 5;
            face.mIndices = NewArray<unsigned int>(face.mNumIndices);
            for (size_t i = 0; i < face.mNumIndices; ++i) {
                // Ranges up to 255 while a mesh has at most 47 vertices, so an index may lie out
                // of range. The vertex of a bone weight below is read the same way.
                face.mIndices[i] = in.Byte();
            }
        }
    }
    mesh->mMaterialIndex = in.Byte();
    // Up to 65 bones, past the shaders' 60.
    mesh->mNumBones = in.Byte() % 66;
    mesh->mBones = NewArray<aiBone*>(mesh->mNumBones);
    for (size_t b = 0; b < mesh->mNumBones; ++b) {
        auto* bone = new aiBone();
        bone->mName.Set(in.Name(20));
        if ((in.Byte() & 1) != 0) {
            bone->mOffsetMatrix = in.Matrix();
        }
        bone->mNumWeights = in.Byte() % 12;
        bone->mWeights = NewArray<aiVertexWeight>(bone->mNumWeights);
        for (size_t w = 0; w < bone->mNumWeights; ++w) {
            const unsigned int vertex = in.Byte();
            bone->mWeights[w] = aiVertexWeight(vertex, in.Float());
        }
        mesh->mBones[b] = bone;
    }
    return mesh;
}

// Nothing orders the key times or keeps them finite, and the duration and rate may be zero,
// negative or NaN. The three key counts of a channel are independent, and each may be 0, which
// leaves its array null.
aiAnimation* ReadAnimation(TByteReader& in)
{
    auto* animation = new aiAnimation();
    animation->mDuration = in.Float();
    animation->mTicksPerSecond = in.Float();
    animation->mNumChannels = in.Byte() % 6;
    animation->mChannels = NewArray<aiNodeAnim*>(animation->mNumChannels);
    for (size_t c = 0; c < animation->mNumChannels; ++c) {
        auto* channel = new aiNodeAnim();
        channel->mNodeName.Set(in.Name(20));
        channel->mNumPositionKeys = in.Byte() % 6;
        channel->mPositionKeys = NewArray<aiVectorKey>(channel->mNumPositionKeys);
        for (size_t k = 0; k < channel->mNumPositionKeys; ++k) {
            const double time = in.Float();
            channel->mPositionKeys[k] = aiVectorKey(time, in.Vector());
        }
        channel->mNumRotationKeys = in.Byte() % 6;
        channel->mRotationKeys = NewArray<aiQuatKey>(channel->mNumRotationKeys);
        for (size_t k = 0; k < channel->mNumRotationKeys; ++k) {
            const double time = in.Float();
            const float w = in.Float();
            const aiVector3D xyz = in.Vector();
            // The quaternion is stored as read, without being normalised.
            channel->mRotationKeys[k] = aiQuatKey(time, aiQuaternion(w, xyz.x, xyz.y, xyz.z));
        }
        channel->mNumScalingKeys = in.Byte() % 6;
        channel->mScalingKeys = NewArray<aiVectorKey>(channel->mNumScalingKeys);
        for (size_t k = 0; k < channel->mNumScalingKeys; ++k) {
            const double time = in.Float();
            channel->mScalingKeys[k] = aiVectorKey(time, in.Vector());
        }
        animation->mChannels[c] = channel;
    }
    return animation;
}

std::unique_ptr<aiScene> ReadScene(TByteReader& in)
{
    auto scene = std::make_unique<aiScene>();
    const uint32_t meshCount = in.Byte() % 6;
    const uint32_t nodeCount = in.Byte() % 24 + 1;
    const uint32_t animationCount = in.Byte() % 4;

    // Each node hangs below an earlier one, so the nodes form a tree rooted at node 0.
    std::vector<aiNode*> nodes;
    std::vector<std::vector<aiNode*>> children(nodeCount);
    for (uint32_t i = 0; i < nodeCount; ++i) {
        // The remainder lies between 0 and i - 1, which rules out cycles: for node 3, byte 7 gives
        // parent 1. Node 0 reads no parent byte, which also avoids a remainder by zero.
        const uint32_t parent = i > 0 ? in.Byte() % i : 0;
        auto* node = new aiNode(in.Name(20));
        if ((in.Byte() & 1) != 0) {
            node->mTransformation = in.Matrix();
        }
        node->mNumMeshes = in.Byte() % 4;
        node->mMeshes = NewArray<unsigned int>(node->mNumMeshes);
        for (size_t m = 0; m < node->mNumMeshes; ++m) {
            // Goes up to 7 although a scene has at most 5 meshes, so nodes can refer to meshes
            // that don't exist.
            node->mMeshes[m] = in.Byte() % 8;
        }
        if (i > 0) {
            node->mParent = nodes[parent];
            children[parent].push_back(node);
        }
        nodes.push_back(node);
    }
    // A node's child count is known only once all nodes are read, so the child arrays are
    // allocated in this second pass. Each node but the root lands in exactly one of them, so
    // destroying the root frees each node once.
    for (uint32_t i = 0; i < nodeCount; ++i) {
        nodes[i]->mNumChildren = static_cast<unsigned int>(children[i].size());
        nodes[i]->mChildren = NewArray<aiNode*>(children[i].size());
        std::copy(children[i].begin(), children[i].end(), nodes[i]->mChildren);
    }
    scene->mRootNode = nodes[0];

    scene->mNumMeshes = meshCount;
    scene->mMeshes = NewArray<aiMesh*>(meshCount);
    for (uint32_t m = 0; m < meshCount; ++m) {
        scene->mMeshes[m] = ReadMesh(in);
    }
    scene->mNumAnimations = animationCount;
    scene->mAnimations = NewArray<aiAnimation*>(animationCount);
    for (uint32_t a = 0; a < animationCount; ++a) {
        scene->mAnimations[a] = ReadAnimation(in);
    }
    return scene;
}

// Visits every node, depth first.
template <class TVisit> void VisitNodes(const aiNode* node, TVisit visit)
{
    // An explicit stack replaces recursion. Children are pushed in order and popped from the back,
    // so the last child is visited first.
    std::vector<const aiNode*> stack = {node};
    while (!stack.empty()) {
        const aiNode* current = stack.back();
        stack.pop_back();
        visit(current);
        for (size_t c = 0; c < current->mNumChildren; ++c) {
            stack.push_back(current->mChildren[c]);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    TByteReader in(data, size);
    const std::unique_ptr<aiScene> scene = ReadScene(in);
    // The signed byte covers -128 to 127, so the index can be negative or beyond the animations of
    // the scene.
    const int32_t firstAnimation = static_cast<int8_t>(in.Byte());

    std::vector<std::unique_ptr<TModelMesh>> meshes;
    BuildModelMeshes(*scene, "fuzz.gltf", meshes);
    const TModelBounds bounds = ComputeModelBounds(*scene);
    // Writes to a volatile must be carried out, so the compiler can't drop the reads of the
    // results as unused.
    volatile float sink = bounds.centre.x;

    // The animator gets a plain pointer to the scene. The scene is declared earlier and therefore
    // destroyed after it.
    TModelAnimator animator(scene.get(), firstAnimation);
    const int32_t evaluations = in.Byte() % 8 + 1;
    for (int32_t e = 0; e < evaluations; ++e) {
        const double elapsed = in.Float();
        animator.Evaluate(elapsed, in.Float());
        VisitNodes(scene->mRootNode, [&](const aiNode* node) {
            sink = animator.GetGlobalTransform(node).a4;
            // Runs from one below the node's mesh slots to one past them: a node with 2 meshes is
            // asked for -1, 0, 1 and 2.
            for (int32_t m = -1; m <= static_cast<int32_t>(node->mNumMeshes); ++m) {
                const std::vector<aiMatrix4x4>& bones = animator.GetBoneMatrices(node, m);
                for (const aiMatrix4x4& bone : bones) {
                    sink = bone.d4;
                }
            }
        });
        // Switches the animation once, after an evaluation, so that later rounds run on an
        // animator already used with another index. With 8 evaluations this follows the fifth;
        // with 1 or 2 it follows the last, and nothing is evaluated afterwards.
        if (e == evaluations / 2) {
            animator.SetAnimationIndex(static_cast<int8_t>(in.Byte()));
        }
    }
    (void)sink;
    return 0;
}
