// One imported 3D model of a character outfit with its GPU resources: mesh records with bone
// weights, material textures, the lit, toon and shadow programs, camera, light, toon ramp and
// an off-screen multisampled framebuffer resolved into a 1024 x 1024 render-target picture.
// Every model keeps its own imported scene. The registry owns the models; a model owns the
// animations it hands out until they are removed. Main thread only, with the GL context current.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_set>
#include <vector>
#include <wx/string.h>

#include "data/OrvaneObject.h"
#include "data/ValueTypes.h"
#include "graphics/ModelCamera.h"
#include "graphics/ModelImport.h"
#include "graphics/ModelLight.h"
#include "graphics/ModelMesh.h"

class TModelAnimation;
class TModelAnimator;
class TPictureIO;
class TShaderProgram;

class TModel3D
{
public:
    static constexpr int32_t kTargetSide = 1024;
    static constexpr int32_t kRampTexels = 128;
    static constexpr int32_t kMaximumToonLevels = 64;
    static constexpr int32_t kSamples = 5;

    // Reads the outfit's settings (model path 708, scale 718, camera 711, light 713-716 and
    // 729, shadow 719-720, toon 721-722, contour 723-725), builds the toon ramp and makes the
    // render-target picture. The outfit handle is copied.
    explicit TModel3D(const TOrvaneObject& outfit);
    // Releases everything GL holds for the model; animations still handed out lose their model
    // and then belong to whoever holds them.
    ~TModel3D();
    TModel3D(const TModel3D&) = delete;
    TModel3D& operator=(const TModel3D&) = delete;

    // Builds the programs, imports the file, builds the mesh records and the animator, makes
    // the off-screen framebuffers and renders the first frame facing -90 degrees. False, logged,
    // when any step fails.
    bool Load();
    // Stores the texture paths (one per material) and loads them.
    void SetTextures(const TPathList& paths);
    // Loads one texture per path into the material of the same index; nothing when the file has
    // fewer materials than paths.
    void LoadTextures();
    // Faces the model towards the direction (degrees), places the shadow and the camera, and
    // reads the outfit's light, shadow, toon and contour settings again.
    void SetDirection(float direction);
    // A 128-texel grey ramp: levels (clamped to 1..64) steps of 64 / levels texels in the
    // lower half, grey i / (levels - 1) for step i (0 for a single step), white above.
    void BuildToonRamp(int32_t levels);
    // Poses the model at the elapsed time and draws it into the render target.
    void Render(double elapsedMs, double ticksPerSecond);

    // Render-target pixel of the model's origin.
    TPoint GetScreenPosition() const;
    // The part of the rectangle (x, y, w, h) the model covers, with a margin; the rectangle
    // itself where the model's bounds do not fit into it.
    TRect GetScreenRect(int32_t x, int32_t y, int32_t w, int32_t h) const;
    // The bounds of the bind-pose vertices in the render target, as fractions 0..1.
    void ComputeScreenBounds();
    // 1 / the length of the bounding box's corners taken together (see SetDirection).
    float GetNormalizeScale() const;

    // A handle on animation index of the file (index -1, duration 0 and no picture for an
    // index the file lacks). The model owns it and counts it as a user.
    TModelAnimation* CreateAnimation(int32_t index);
    // Deletes the handle when the model has it and returns the remaining user count.
    int32_t RemoveAnimation(TModelAnimation* animation);
    void SetAnimation(int32_t index);
    bool IsCurrentAnimation(int32_t index) const { return index == m_animationIndex; }

    const wxString& GetPath() const { return m_path; }
    int32_t GetUserCount() const { return m_users; }
    TPictureIO* GetPicture() const { return m_picture.get(); }
    int32_t GetTextureName() const { return m_targetTexture; }
    const aiScene* GetScene() const { return m_scene.get(); }
    const TModelBounds& GetBounds() const { return m_bounds; }
    const glm::mat4& GetModelMatrix() const { return m_modelMatrix; }
    const TModelCamera& GetCamera() const { return m_camera; }
    const TModelLight& GetLight() const { return m_light; }
    int32_t GetToonLevels() const { return m_toonLevels; }
    uint32_t GetToonRamp() const { return m_toonRamp; }
    // The screen bounds: minimum x, maximum y, maximum x, minimum y.
    const std::array<float, 4>& GetScreenBounds() const { return m_screenBounds; }
    // The GL texture of each material, 0 where none was loaded.
    const std::vector<uint32_t>& GetMaterialTextures() const { return m_textures; }
    // The number of multisample samples the off-screen target was made with.
    int32_t GetSampleCount() const { return m_samples; }

private:
    // Reads the settings that SetDirection refreshes.
    void ReadSettings();
    bool CheckEntryPoints() const;
    bool BuildPrograms();
    bool MakeFramebuffers();
    void DeleteGLObjects();
    void DrawNode(const aiNode* root);
    void DrawMesh(uint32_t index);
    // Projection x view x model.
    glm::mat4 GetTransform() const;

    int32_t m_users = 0;
    uint32_t m_depthBuffer = 0;
    uint32_t m_colourBuffer = 0;
    uint32_t m_multisampleFramebuffer = 0;
    uint32_t m_resolveFramebuffer = 0;
    int32_t m_targetTexture = -1;
    uint32_t m_toonRamp = 0;
    int32_t m_animationIndex = 0;
    std::unique_ptr<TModelAnimator> m_animator;
    float m_scale = 1.0f;
    float m_angle = 0.0f;
    glm::mat4 m_modelMatrix{1.0f};
    bool m_shadow = false;
    float m_shadowTranslucency = 0.0f;
    bool m_toon = false;
    int32_t m_toonLevels = 0;
    bool m_contour = false;
    glm::vec4 m_contourColour{0.0f};
    float m_contourWidth = 0.0f;
    TOrvaneObject m_outfit;
    std::unique_ptr<TPictureIO> m_picture;
    std::unique_ptr<TShaderProgram> m_litProgram;
    std::unique_ptr<TShaderProgram> m_toonProgram;
    std::unique_ptr<TShaderProgram> m_shadowProgram;
    TModelLight m_light;
    TModelCamera m_camera;
    wxString m_path;
    // One slot per scene mesh, null for meshes that are not drawn.
    std::vector<std::unique_ptr<TModelMesh>> m_meshes;
    std::vector<std::unique_ptr<TModelAnimation>> m_animations;
    TPathList m_texturePaths;
    std::vector<uint32_t> m_textures;
    std::array<float, 4> m_screenBounds{1.0f, 0.0f, 0.0f, 1.0f};
    bool m_screenBoundsComputed = false;
    int32_t m_samples = 0;
    // The model's own import: scene, bounding box and shadow quad.
    TModelScenePtr m_scene;
    TModelBounds m_bounds;
    std::array<float, 16> m_shadowQuad{};
    // The sixty bone matrices of a draw, column after column, and the nodes drawn so far.
    std::vector<float> m_boneUpload;
    std::unordered_set<const aiNode*> m_drawnNodes;
};
