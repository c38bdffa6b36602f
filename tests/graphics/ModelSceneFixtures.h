// Imported scenes made by hand for the tests of the 3D models' load walk and animator: nodes,
// meshes with vertices, normals, faces and bones, and animations with their channels, in the
// form Assimp hands them out (the scene owns everything and frees it when deleted). Test code
// only.
#pragma once

#include <assimp/scene.h>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A node with the name and transform; the caller attaches it.
aiNode* MakeNode(const std::string& name, const aiMatrix4x4& transform = aiMatrix4x4());
// Appends the children to the node (which takes them).
void AttachChildren(aiNode* node, std::initializer_list<aiNode*> children);
// Gives the node these scene mesh indices.
void SetNodeMeshes(aiNode* node, std::initializer_list<uint32_t> meshes);

// A mesh of the points (with normals (0, 0, 1) unless withNormals is false) and triangles.
aiMesh* MakeMesh(const std::vector<aiVector3D>& points, const std::vector<uint32_t>& triangles,
                 bool withNormals = true);
// Appends a bone with the offset and (vertex, weight) pairs.
void AddBone(aiMesh* mesh, const std::string& name, const aiMatrix4x4& offset,
             const std::vector<std::pair<uint32_t, float>>& weights);

struct TPositionKey
{
    double time;
    aiVector3D value;
};
struct TRotationKey
{
    double time;
    aiQuaternion value;
};
// A channel moving the node of the name.
aiNodeAnim* MakeChannel(const std::string& node, const std::vector<TPositionKey>& positions,
                        const std::vector<TRotationKey>& rotations = {},
                        const std::vector<TPositionKey>& scalings = {});
aiAnimation* MakeAnimation(const std::string& name, double duration, double ticksPerSecond,
                           std::initializer_list<aiNodeAnim*> channels);

// A scene with the root, meshes and animations (it takes all of them).
std::unique_ptr<aiScene> MakeScene(aiNode* root, std::initializer_list<aiMesh*> meshes,
                                   std::initializer_list<aiAnimation*> animations = {});

aiMatrix4x4 Translation(float x, float y, float z);
