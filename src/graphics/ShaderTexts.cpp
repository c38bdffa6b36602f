/*
 * Five constant GLSL texts, paired at link time by their varyings. The skinning vertex text feeds
 * either the lit or the toon fragment text, which both declare the same four varyings, while the
 * shadow pair shares only outTexCoord. Values from the program arrive through uniforms and
 * attributes found by name, so renaming one here also means changing the name TShaderProgram looks
 * up. Each text starts right after the opening bracket because GLSL allows only white space and
 * comments before #version.
 */
#include "graphics/ShaderTexts.h"

// Position and normal are blended with the same weights: 0.5, 0.3 and 0.1 leave 0.1 for the fourth
// bone. An index whose weight is zero still reads the array, so all four must stay within 0 to 59.
// The normal gets a w of 0, which keeps the translations of the matrices out of it.
const char* const kSkinningVertexShader = R"(#version 120
#extension GL_EXT_gpu_shader4 : enable
uniform mat4 projectionMatrix;
uniform mat4 viewMatrix;
uniform mat4 modelMatrix;
uniform mat4 boneMatrices[60];
attribute vec4 inPosition;
attribute vec3 inNormal;
attribute vec4 inColor;
attribute vec2 inTexCoord;
attribute vec4 inBoneWeights;
attribute ivec4 inBoneIndices;
varying vec4 worldPosition;
varying vec3 worldNormal;
varying vec4 outColor;
varying vec2 outTexCoord;
void main()
{
    // The weights of a vertex add up to one, so the fourth is not read from the attribute.
    vec4 weights = inBoneWeights;
    weights.w = 1.0 - (weights.x + weights.y + weights.z);
    vec4 position = weights.x * (boneMatrices[inBoneIndices.x] * inPosition)
                  + weights.y * (boneMatrices[inBoneIndices.y] * inPosition)
                  + weights.z * (boneMatrices[inBoneIndices.z] * inPosition)
                  + weights.w * (boneMatrices[inBoneIndices.w] * inPosition);
    vec4 normal = vec4(inNormal, 0.0);
    vec4 skinnedNormal = weights.x * (boneMatrices[inBoneIndices.x] * normal)
                       + weights.y * (boneMatrices[inBoneIndices.y] * normal)
                       + weights.z * (boneMatrices[inBoneIndices.z] * normal)
                       + weights.w * (boneMatrices[inBoneIndices.w] * normal);
    worldNormal = (modelMatrix * skinnedNormal).xyz;
    worldPosition = modelMatrix * position;
    outColor = inColor;
    outTexCoord = inTexCoord;
    gl_Position = projectionMatrix * viewMatrix * modelMatrix * position;
}
)";

// A useTexture above 1 returns the contour colour unlit and with its own alpha; the lit path
// writes alpha 1. A surface turned 60 degrees from the light has a diffuse factor of 0.5, and one
// facing away gets 0, leaving the ambient part alone.
const char* const kLitFragmentShader = R"(#version 120
uniform vec3 lightPosition;
uniform vec4 lightAmbientColor;
uniform vec4 lightDiffuseColor;
uniform vec4 contourColor;
uniform int useTexture;
uniform sampler2D texture;
varying vec4 worldPosition;
varying vec3 worldNormal;
varying vec4 outColor;
varying vec2 outTexCoord;
void main()
{
    if (useTexture > 1) {
        gl_FragColor = contourColor;
        return;
    }
    vec4 base = useTexture == 0 ? outColor
              : (useTexture == 1 ? texture2D(texture, outTexCoord) : contourColor);
    // The light is a direction: the same for every fragment.
    float diffuse = max(0.0, dot(normalize(worldNormal), normalize(lightPosition)));
    vec4 colour = base * lightAmbientColor + base * lightDiffuseColor * diffuse;
    gl_FragColor = vec4(colour.rgb, 1.0);
}
)";

// Only the red channel of the ramp is read, so its texels alone decide where the shade jumps and
// how dark the unlit side is.
const char* const kToonFragmentShader = R"(#version 120
uniform vec3 lightPosition;
uniform vec4 lightAmbientColor;
uniform vec4 lightDiffuseColor;
uniform vec4 contourColor;
uniform int useTexture;
uniform sampler2D texture;
uniform sampler1D toonTexture;
varying vec4 worldPosition;
varying vec3 worldNormal;
varying vec4 outColor;
varying vec2 outTexCoord;
void main()
{
    if (useTexture > 1) {
        gl_FragColor = contourColor;
        return;
    }
    vec4 base = useTexture == 0 ? outColor
              : (useTexture == 1 ? texture2D(texture, outTexCoord) : contourColor);
    float intensity = max(0.0, dot(normalize(worldNormal), normalize(lightPosition)));
    // The ramp holds grey steps: the diffuse factor is the step the intensity falls in.
    float diffuse = texture1D(toonTexture, intensity).r;
    vec4 colour = base * lightAmbientColor + base * lightDiffuseColor * diffuse;
    gl_FragColor = vec4(colour.rgb, 1.0);
}
)";

const char* const kShadowVertexShader = R"(#version 120
uniform mat4 viewMatrix;
uniform mat4 projectionMatrix;
uniform mat4 modelMatrix;
attribute vec4 inPosition;
attribute vec2 inTexCoord;
varying vec2 outTexCoord;
void main()
{
    outTexCoord = inTexCoord;
    gl_Position = projectionMatrix * viewMatrix * modelMatrix * inPosition;
}
)";

// Alpha falls linearly from the centre of the quad: with a translucency of 0.2 it is 0.8 at the
// centre and 0.3 at a distance of 0.25. The clamp keeps the corners, about 0.71 away, at 0.
const char* const kShadowFragmentShader = R"(#version 120
uniform float shadowTranslucency;
varying vec2 outTexCoord;
void main()
{
    float distanceFromCentre = distance(outTexCoord, vec2(0.5, 0.5));
    float alpha = clamp(1.0 - distanceFromCentre / 0.5 - shadowTranslucency, 0.0, 1.0);
    gl_FragColor = vec4(0.0, 0.0, 0.0, alpha);
}
)";
