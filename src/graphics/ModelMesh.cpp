/*
 * Turns the imported scene into flat arrays, one slot per scene mesh, so that a slot number is
 * also the scene's mesh index. BuildModelMeshes checks a mesh, then fills a record in three
 * passes: triangles first, because a mesh without one is dropped before the vertex copies, then
 * vertices, then bones. Too many weights on a vertex fail the model as a whole and empty the list.
 * ComputeModelBounds does not use those records: it walks the node tree and reads the scene's
 * positions directly.
 */
#include "graphics/ModelMesh.h"

#include <algorithm>
#include <unordered_set>
#include <wx/log.h>

namespace {

// What the walk found out about a mesh beyond its vertices.
struct TBoneCheck
{
    // Ends the load of the whole model, whereas manyBones only leads to a warning.
    bool invalidWeights = false;
    bool manyBones = false;
};

// Needs mVertices and mNormals to be non-null, which BuildModelMeshes checks first. Colours and
// texture coordinates are optional and come from the mesh's first set.
void FillVertices(const aiMesh& mesh, TModelMesh& record)
{
    const size_t count = mesh.mNumVertices;
    record.vertexCount = static_cast<int32_t>(count);
    record.positions.resize(count * 4);
    record.normals.resize(count * 3);
    record.colours.resize(count * 4);
    record.texCoords.resize(count * 2);
    const aiColor4D* colours = mesh.mColors[0];
    const aiVector3D* texCoords = mesh.mTextureCoords[0];
    for (size_t v = 0; v < count; ++v) {
        const aiVector3D& position = mesh.mVertices[v];
        record.positions[v * 4] = position.x;
        record.positions[v * 4 + 1] = position.y;
        record.positions[v * 4 + 2] = position.z;
        record.positions[v * 4 + 3] = 1.0f;
        const aiVector3D& normal = mesh.mNormals[v];
        record.normals[v * 3] = normal.x;
        record.normals[v * 3 + 1] = normal.y;
        record.normals[v * 3 + 2] = normal.z;
        // Without vertex colours the mesh is opaque mid-grey.
        const aiColor4D colour =
            colours != nullptr ? colours[v] : aiColor4D(0.5f, 0.5f, 0.5f, 1.0f);
        record.colours[v * 4] = colour.r;
        record.colours[v * 4 + 1] = colour.g;
        record.colours[v * 4 + 2] = colour.b;
        record.colours[v * 4 + 3] = colour.a;
        // Texture rows are stored top row first, so v runs the other way.
        if (texCoords != nullptr &&
            (texCoords[v].x != 0.0f || texCoords[v].y != 0.0f || texCoords[v].z != 0.0f)) {
            record.texCoords[v * 2] = texCoords[v].x;
            // A v of 0.75 is stored as 0.25. Coordinates that are all zero skip this and keep the
            // 0, 0 from resize, not 0, 1.
            record.texCoords[v * 2 + 1] = 1.0f - texCoords[v].y;
        }
    }
}

// Keeps the faces that are triangles of existing vertices.
void FillTriangles(const aiMesh& mesh, TModelMesh& record)
{
    record.triangles.reserve(static_cast<size_t>(mesh.mNumFaces) * 3);
    for (uint32_t f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        // The null test has to come before the index reads. With 8 vertices the indices 0 to 7
        // pass and 8 drops the face.
        if (face.mNumIndices != 3 || face.mIndices == nullptr ||
            face.mIndices[0] >= mesh.mNumVertices || face.mIndices[1] >= mesh.mNumVertices ||
            face.mIndices[2] >= mesh.mNumVertices) {
            continue;
        }
        record.triangles.insert(record.triangles.end(), face.mIndices, face.mIndices + 3);
    }
    // Counts the faces kept, which can be fewer than mNumFaces; BuildModelMeshes drops the mesh at
    // 0.
    record.faceCount = static_cast<int32_t>(record.triangles.size() / 3);
}

// Gives every vertex the (bone index, weight) pairs of the bones in bone order; weights of
// vertices the mesh does not have are ignored.
TBoneCheck FillBones(const aiMesh& mesh, TModelMesh& record)
{
    TBoneCheck check;
    const size_t count = mesh.mNumVertices;
    // Both arrays are sized and zeroed even without bones, so a vertex with fewer than four
    // weights has zeros in its spare places.
    record.boneWeights.assign(count * 4, 0.0f);
    record.boneIndices.assign(count * 4, 0);
    const uint32_t boneCount = mesh.mBones != nullptr ? mesh.mNumBones : 0;
    record.boneCount = static_cast<int32_t>(boneCount);
    if (boneCount == 0) {
        return check;
    }
    // How many of its four places each vertex has filled, carried across the bones.
    std::vector<uint8_t> pairs(count, 0);
    for (uint32_t b = 0; b < boneCount; ++b) {
        const aiBone* bone = mesh.mBones[b];
        if (bone == nullptr || bone->mWeights == nullptr) {
            continue;
        }
        // The shaders have no matrix for later bones: their vertices follow the first bone
        // instead of reading past the matrix array.
        int32_t index = static_cast<int32_t>(b);
        // Bone 59 keeps its index and bone 60 becomes 0. The weights of a later bone are kept and
        // still take up places.
        if (index >= kModelMaximumBones) {
            index = 0;
            check.manyBones = true;
        }
        for (uint32_t w = 0; w < bone->mNumWeights; ++w) {
            const aiVertexWeight& weight = bone->mWeights[w];
            if (weight.mVertexId >= count) {
                continue;
            }
            uint8_t& used = pairs[weight.mVertexId];
            // A fifth weight has no place. Returning here leaves the record half filled, so the
            // caller must discard it.
            if (used >= 4) {
                check.invalidWeights = true;
                return check;
            }
            // The third pair of vertex 7 (used is 2) goes to element 7 * 4 + 2 = 30 of both
            // arrays.
            record.boneIndices[weight.mVertexId * 4 + used] = index;
            record.boneWeights[weight.mVertexId * 4 + used] = weight.mWeight;
            ++used;
        }
    }
    return check;
}

} // namespace

bool BuildModelMeshes(const aiScene& scene, const wxString& modelPath,
                      std::vector<std::unique_ptr<TModelMesh>>& meshes)
{
    meshes.clear();
    const uint32_t meshCount = scene.mMeshes != nullptr ? scene.mNumMeshes : 0;
    // The slots start null and are filled only at the end of the loop body, so a skipped mesh
    // leaves a null slot and the numbering intact.
    meshes.resize(meshCount);
    bool warnedBones = false;
    for (uint32_t i = 0; i < meshCount; ++i) {
        const aiMesh* mesh = scene.mMeshes[i];
        if (mesh == nullptr || mesh->mNumFaces == 0 || mesh->mNumVertices == 0) {
            continue;
        }
        const int meshNumber = static_cast<int>(i);
        if (mesh->mVertices == nullptr) {
            wxLogWarning("Mesh %i of model \"%s\" has no vertices and is not loaded.", meshNumber,
                         modelPath);
            continue;
        }
        if (mesh->mNormals == nullptr) {
            wxLogWarning("Mesh %i of model \"%s\" has no normals and is not loaded.", meshNumber,
                         modelPath);
            continue;
        }
        auto record = std::make_unique<TModelMesh>();
        if (mesh->mFaces != nullptr) {
            FillTriangles(*mesh, *record);
        }
        if (record->faceCount == 0) {
            wxLogWarning("Mesh %i of model \"%s\" has no polygon faces and is not loaded.",
                         meshNumber, modelPath);
            continue;
        }
        record->materialIndex = mesh->mMaterialIndex;
        FillVertices(*mesh, *record);
        const TBoneCheck check = FillBones(*mesh, *record);
        if (check.invalidWeights) {
            wxLogWarning("Model \"%s\" has invalid bone weights and is not loaded.", modelPath);
            // Records already built for earlier meshes go too, so a failed call leaves no partial
            // model.
            meshes.clear();
            return false;
        }
        if (check.manyBones && !warnedBones) {
            warnedBones = true;
            wxLogWarning("Model \"%s\" has a mesh with more than %d bones; vertices of the later "
                         "bones follow the first bone.",
                         modelPath, kModelMaximumBones);
        }
        meshes[i] = std::move(record);
    }
    return true;
}

TModelBounds ComputeModelBounds(const aiScene& scene)
{
    TModelBounds bounds;
    // An explicit stack in place of recursion, so a deep tree does not use up the call stack.
    std::vector<const aiNode*> stack;
    std::unordered_set<const aiNode*> seen;
    if (scene.mRootNode != nullptr) {
        stack.push_back(scene.mRootNode);
    }
    while (!stack.empty()) {
        const aiNode* node = stack.back();
        stack.pop_back();
        // A node reached a second time is skipped, which ends the walk even if child links form a
        // loop.
        if (!seen.insert(node).second) {
            continue;
        }
        for (uint32_t m = 0; node->mMeshes != nullptr && m < node->mNumMeshes; ++m) {
            const uint32_t index = node->mMeshes[m];
            if (scene.mMeshes == nullptr || index >= scene.mNumMeshes ||
                scene.mMeshes[index] == nullptr || scene.mMeshes[index]->mVertices == nullptr) {
                continue;
            }
            const aiMesh& mesh = *scene.mMeshes[index];
            for (uint32_t v = 0; v < mesh.mNumVertices; ++v) {
                const aiVector3D& p = mesh.mVertices[v];
                bounds.minimum.x = std::min(bounds.minimum.x, p.x);
                bounds.minimum.y = std::min(bounds.minimum.y, p.y);
                bounds.minimum.z = std::min(bounds.minimum.z, p.z);
                bounds.maximum.x = std::max(bounds.maximum.x, p.x);
                bounds.maximum.y = std::max(bounds.maximum.y, p.y);
                bounds.maximum.z = std::max(bounds.maximum.z, p.z);
            }
        }
        for (uint32_t c = 0; node->mChildren != nullptr && c < node->mNumChildren; ++c) {
            if (node->mChildren[c] != nullptr) {
                stack.push_back(node->mChildren[c]);
            }
        }
    }
    // With x from -1 to 3 the centre is at 1. A box left inverted gives 0, as 1e10 and -1e10
    // cancel.
    bounds.centre = (bounds.minimum + bounds.maximum) * 0.5f;
    return bounds;
}
