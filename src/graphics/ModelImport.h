// Imports a 3D model file through Assimp's C interface with the player's import settings and
// post-processing steps. A plain path is read from disk; a file reference into a container is
// read through the storage layer, with the extension before the reference suffix telling
// Assimp the format. The scene returned belongs to the caller (released with the pointer).
// Main thread only.
#pragma once

#include <assimp/scene.h>
#include <memory>
#include <wx/string.h>

// The post-processing steps of every import: tangent space, joined identical vertices,
// triangulation, smooth normals, split large meshes, at most four bone weights a vertex,
// validation, cache locality, redundant materials removed, sorting by primitive type, degenerate
// and invalid data found, UV coordinates generated and transformed, instances found, meshes
// optimised.
inline constexpr unsigned int kModelImportSteps = 0x3F9ECB;

struct TModelSceneRelease
{
    void operator()(const aiScene* scene) const;
};
using TModelScenePtr = std::unique_ptr<const aiScene, TModelSceneRelease>;

// The imported scene, or null when Assimp could not read the file. Nothing is logged here.
TModelScenePtr ImportModelScene(const wxString& path);
