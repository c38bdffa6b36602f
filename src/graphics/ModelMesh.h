// The vertex data of a 3D model as the shaders take it, and the load walk that builds it from
// an imported scene without touching GL: one mesh record per scene mesh (empty for a mesh that
// is not drawn), the bone weights per vertex and the bounding box of the raw positions. The
// records belong to the caller; the scene is only read. Main thread only (it logs).
#pragma once

#include <assimp/scene.h>
#include <cstdint>
#include <memory>
#include <vector>
#include <wx/string.h>

// The shaders index sixty bone matrices; later bones have no matrix.
inline constexpr int32_t kModelMaximumBones = 60;

struct TModelMesh
{
    // Per vertex: x, y, z, 1.
    std::vector<float> positions;
    std::vector<float> normals;
    // Red, green, blue, alpha.
    std::vector<float> colours;
    // u and 1 - v.
    std::vector<float> texCoords;
    // Four weights and four bone indices, unused ones 0.
    std::vector<float> boneWeights;
    std::vector<int32_t> boneIndices;
    // Three vertex indices per triangle.
    std::vector<uint32_t> triangles;
    uint32_t materialIndex = 0;
    int32_t faceCount = 0;
    int32_t vertexCount = 0;
    int32_t boneCount = 0;
};

struct TModelBounds
{
    aiVector3D minimum{1e10f, 1e10f, 1e10f};
    aiVector3D maximum{-1e10f, -1e10f, -1e10f};
    aiVector3D centre{0.0f, 0.0f, 0.0f};
};

// Fills one slot per scene mesh: a record for each mesh with vertices, normals and triangles,
// null for the others (a mesh that has vertices and faces but lacks one of them is warned
// about). Faces that are not triangles of valid vertices are left out. Bone indices from 60
// on become 0, with one warning for the model. False, with the warning "Model ... has invalid
// bone weights and is not loaded.", when a vertex has more than four bone weights.
bool BuildModelMeshes(const aiScene& scene, const wxString& modelPath,
                      std::vector<std::unique_ptr<TModelMesh>>& meshes);

// The box around the raw vertex positions of the meshes the node tree uses (node transforms
// are not applied); an empty scene keeps the box inverted (minimum 1e10, maximum -1e10).
TModelBounds ComputeModelBounds(const aiScene& scene);
