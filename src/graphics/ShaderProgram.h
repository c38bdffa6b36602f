// A GLSL program of the 3D models, built from a vertex and a fragment text, with the locations
// of its attributes and uniforms looked up by name once and cached. The object owns its shaders
// and program and deletes them with itself; it exists even when compiling or linking failed
// (the locations are then -1, which GL ignores). Main thread only, with the GL context current.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The attributes and uniforms the model programs use, in the order of the cache.
enum class TShaderLocation : int32_t
{
    ProjectionMatrix,   // uniform mat4 "projectionMatrix"
    ViewMatrix,         // uniform mat4 "viewMatrix"
    ModelMatrix,        // uniform mat4 "modelMatrix"
    LightPosition,      // uniform vec3 "lightPosition"
    LightAmbientColor,  // uniform vec4 "lightAmbientColor"
    LightDiffuseColor,  // uniform vec4 "lightDiffuseColor"
    ShadowTranslucency, // uniform float "shadowTranslucency"
    ContourColor,       // uniform vec4 "contourColor"
    InPosition,         // attribute vec4 "inPosition"
    InNormal,           // attribute vec3 "inNormal"
    InColor,            // attribute vec4 "inColor"
    InTexCoord,         // attribute vec2 "inTexCoord"
    InBoneWeights,      // attribute vec4 "inBoneWeights"
    BoneMatrices,       // uniform mat4[60] "boneMatrices"
    InBoneIndices,      // attribute ivec4 "inBoneIndices"
    UseTexture,         // uniform int "useTexture"
    Texture,            // uniform sampler2D "texture"
    ToonTexture,        // uniform sampler1D "toonTexture"
    ShadowDistance,     // uniform "shadowDistance" (declared by none of the programs)
    Count
};

class TShaderProgram
{
public:
    // Compiles both texts and links them, logging each step's status.
    TShaderProgram(const char* vertexText, const char* fragmentText);
    ~TShaderProgram();
    TShaderProgram(const TShaderProgram&) = delete;
    TShaderProgram& operator=(const TShaderProgram&) = delete;

    void Use() const;
    static void Unuse();
    // The cached location, asked from GL on first use; -1 when the program has no such name.
    int32_t GetLocation(TShaderLocation location);
    // The name a location is looked up by.
    static const char* GetLocationName(TShaderLocation location);
    uint32_t GetProgram() const { return m_program; }

private:
    uint32_t m_vertexShader = 0;
    uint32_t m_fragmentShader = 0;
    uint32_t m_program = 0;
    std::array<int32_t, static_cast<size_t>(TShaderLocation::Count)> m_locations;
    std::array<bool, static_cast<size_t>(TShaderLocation::Count)> m_looked{};
};
