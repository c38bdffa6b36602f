// The load walk of the 3D models on scenes made by hand: one record slot per scene mesh, the
// rejected meshes and their messages, vertex attributes, bone weights and the bounding box.
#include <gtest/gtest.h>

#include "ModelSceneFixtures.h"
#include "graphics/ModelMesh.h"
#include "support/LogCapture.h"

namespace {

// Three points make 0 to 2 the valid vertex indices; the 7, 9 and 99 used below lie past the end.
const std::vector<aiVector3D> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

TEST(ModelMeshTest, RejectedMeshesKeepTheirSlotsAndAreReported)
{
    aiMesh* noNormals = MakeMesh(kTriangle, {0, 1, 2}, false);
    aiMesh* noVertices = MakeMesh(kTriangle, {0, 1, 2});
    // MakeMesh took the array from new[], hence delete[]. mNumVertices stays 3, so the mesh claims
    // vertices it has no array for.
    delete[] noVertices->mVertices;
    noVertices->mVertices = nullptr;
    // A face that is no triangle and one that names a vertex the mesh lacks are left out.
    aiMesh* noTriangles = MakeMesh(kTriangle, {0, 1, 7});
    // With two indices left, 0 and 1, the face no longer reaches the 7: it is left out for its
    // shape alone.
    noTriangles->mFaces[0].mNumIndices = 2;
    // Both counts are zero and the vertex and normal arrays null. Its slot stays null too, but
    // without a message: four rejected meshes give three warnings.
    aiMesh* empty = MakeMesh({}, {});
    // Of the two faces (0, 1, 2) is kept, while (2, 1, 9) names vertex 9 of 3 and drops out,
    // leaving a face count of 1.
    aiMesh* good = MakeMesh(kTriangle, {0, 1, 2, 2, 1, 9});
    auto scene = MakeScene(MakeNode("root"), {noNormals, noVertices, noTriangles, empty, good});

    TLogCapture log;
    std::vector<std::unique_ptr<TModelMesh>> meshes;
    // True does not mean that every mesh was loaded: four of these five are rejected. Callers have
    // to check the slots for null.
    ASSERT_TRUE(BuildModelMeshes(*scene, "m.gltf", meshes));
    ASSERT_EQ(meshes.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(meshes[i], nullptr) << i;
    }
    ASSERT_NE(meshes[4], nullptr);
    EXPECT_EQ(meshes[4]->faceCount, 1);
    EXPECT_EQ(meshes[4]->triangles, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(log.Messages().size(), 3u);
    EXPECT_TRUE(log.Contains(wxLOG_Warning,
                             "Mesh 0 of model \"m.gltf\" has no normals and is not loaded."));
    EXPECT_TRUE(log.Contains(wxLOG_Warning,
                             "Mesh 1 of model \"m.gltf\" has no vertices and is not loaded."));
    EXPECT_TRUE(log.Contains(wxLOG_Warning,
                             "Mesh 2 of model \"m.gltf\" has no polygon faces and is not loaded."));
}

TEST(ModelMeshTest, VertexAttributesAsTheShadersTakeThem)
{
    aiMesh* plain = MakeMesh(kTriangle, {0, 1, 2});
    aiMesh* dressed = MakeMesh(kTriangle, {0, 1, 2});
    dressed->mMaterialIndex = 2;
    // The mesh frees its attribute arrays with delete[], so they must come from new[], with one
    // entry per vertex.
    dressed->mColors[0] = new aiColor4D[3]{{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 1, 0}};
    // A coordinate of (0, 0, 0) counts as none.
    dressed->mTextureCoords[0] = new aiVector3D[3]{{0.25f, 0.25f, 0}, {0, 0, 0}, {1, 1, 0}};
    dressed->mNumUVComponents[0] = 2;
    auto scene = MakeScene(MakeNode("root"), {plain, dressed});

    std::vector<std::unique_ptr<TModelMesh>> meshes;
    ASSERT_TRUE(BuildModelMeshes(*scene, "m.gltf", meshes));
    const TModelMesh& a = *meshes[0];
    EXPECT_EQ(a.vertexCount, 3);
    EXPECT_EQ(a.positions, (std::vector<float>{0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(a.normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(a.colours,
              (std::vector<float>{0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(a.texCoords, (std::vector<float>(6, 0.0f)));
    EXPECT_EQ(a.boneCount, 0);
    EXPECT_EQ(a.boneWeights, (std::vector<float>(12, 0.0f)));
    EXPECT_EQ(a.boneIndices, (std::vector<int32_t>(12, 0)));
    const TModelMesh& b = *meshes[1];
    EXPECT_EQ(b.materialIndex, 2u);
    EXPECT_EQ(b.colours, (std::vector<float>{1, 0, 0, 1, 0, 1, 0, 0.5f, 0, 0, 1, 0}));
    // v is turned over as 1 - v: (0.25, 0.25) becomes (0.25, 0.75) and (1, 1) becomes (1, 0). The
    // vertex without a coordinate stays at (0, 0); turned over it would be (0, 1).
    EXPECT_EQ(b.texCoords, (std::vector<float>{0.25f, 0.75f, 0, 0, 1, 0}));
}

TEST(ModelMeshTest, BoneWeightsPerVertexInBoneOrder)
{
    aiMesh* mesh = MakeMesh(kTriangle, {0, 1, 2});
    // The weight for vertex 99 must be dropped, as the arrays hold slots for three vertices only.
    AddBone(mesh, "a", aiMatrix4x4(), {{0, 0.5f}, {1, 1.0f}, {99, 1.0f}});
    AddBone(mesh, "b", aiMatrix4x4(), {{0, 0.3f}});
    AddBone(mesh, "c", aiMatrix4x4(), {{0, 0.2f}, {2, 1.0f}});
    auto scene = MakeScene(MakeNode("root"), {mesh});
    std::vector<std::unique_ptr<TModelMesh>> meshes;
    ASSERT_TRUE(BuildModelMeshes(*scene, "m.gltf", meshes));
    EXPECT_EQ(meshes[0]->boneCount, 3);
    // Four slots a vertex, filled from the front in bone order: vertex 2 has bone 2 alone, in its
    // first slot. An unused slot also reads bone 0, so only its weight of 0 tells it from a real
    // entry.
    EXPECT_EQ(meshes[0]->boneIndices, (std::vector<int32_t>{0, 1, 2, 0, 0, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(meshes[0]->boneWeights,
              (std::vector<float>{0.5f, 0.3f, 0.2f, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
}

TEST(ModelMeshTest, BonesFromTheSixtiethOnFollowTheFirstWithOneWarning)
{
    // Without the limit the shader would read matrices 60 and 61 past its array of 60.
    std::vector<aiMesh*> meshes(2);
    for (aiMesh*& mesh : meshes) {
        mesh = MakeMesh(kTriangle, {0, 1, 2});
        for (uint32_t bone = 0; bone < 62; ++bone) {
            std::vector<std::pair<uint32_t, float>> weights;
            if (bone >= 58) {
                weights.push_back({bone % 3, 0.25f});
            }
            AddBone(mesh, "b" + std::to_string(bone), aiMatrix4x4(), weights);
        }
    }
    auto scene = MakeScene(MakeNode("root"), {meshes[0], meshes[1]});
    TLogCapture log;
    std::vector<std::unique_ptr<TModelMesh>> records;
    ASSERT_TRUE(BuildModelMeshes(*scene, "m.gltf", records));
    // Bone 58 weighs vertex 1, 59 vertex 2, 60 vertex 0 and 61 vertex 1.
    for (const std::unique_ptr<TModelMesh>& record : records) {
        // Vertex 0 hangs on bone 60 and vertex 1 also on bone 61. Both show up as index 0 with
        // their weight of 0.25 kept, so these two zeros are real entries.
        EXPECT_EQ(record->boneIndices,
                  (std::vector<int32_t>{0, 0, 0, 0, 58, 0, 0, 0, 59, 0, 0, 0}));
        EXPECT_EQ(record->boneWeights,
                  (std::vector<float>{0.25f, 0, 0, 0, 0.25f, 0.25f, 0, 0, 0.25f, 0, 0, 0}));
    }
    // Both meshes go past the limit, yet the call warns once for the whole model.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.ContainsPart(wxLOG_Warning, "Model \"m.gltf\" has a mesh with more than 60"));
}

TEST(ModelMeshTest, BoundingBoxOfTheMeshesTheNodesUse)
{
    aiNode* root = MakeNode("root", Translation(100, 100, 100));
    aiNode* child = MakeNode("child");
    AttachChildren(root, {child});
    SetNodeMeshes(root, {0});
    // An index past the meshes is skipped; mesh 2 belongs to no node.
    SetNodeMeshes(child, {1, 5});
    auto scene =
        MakeScene(root, {MakeMesh({{-1, 2, 3}, {4, -5, 6}}, {0, 1, 1}),
                         MakeMesh({{0, 0, -7}}, {0, 0, 0}), MakeMesh({{50, 50, 50}}, {0, 0, 0})});
    const TModelBounds bounds = ComputeModelBounds(*scene);
    // Raw positions: the nodes' transforms are not applied.
    EXPECT_EQ(bounds.minimum, aiVector3D(-1, -5, -7));
    EXPECT_EQ(bounds.maximum, aiVector3D(4, 2, 6));
    // Halfway between the corners, for x (-1 + 4) / 2 = 1.5.
    EXPECT_EQ(bounds.centre, aiVector3D(1.5f, -1.5f, -0.5f));

    auto empty = MakeScene(MakeNode("root"), {});
    // With no mesh to visit the minimum keeps its starting value, so an empty model does not
    // answer a box at the origin.
    EXPECT_EQ(ComputeModelBounds(*empty).minimum, aiVector3D(1e10f, 1e10f, 1e10f));
}

} // namespace
