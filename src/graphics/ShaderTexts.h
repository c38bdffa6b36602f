// The GLSL 1.20 programs of the 3D models: the skinning vertex program shared by the lit and the
// toon fragment programs, and the vertex and fragment programs of the ground shadow. Constant
// texts for TShaderProgram; any thread may read them.
#pragma once

// Skins each vertex with up to four of sixty bone matrices (the fourth weight is one minus the
// other three) and hands world position, world normal, colour and texture coordinate on. The
// bone indices are an integer attribute (GL_EXT_gpu_shader4).
extern const char* const kSkinningVertexShader;
// Vertex colour, texture or contour colour, lit by one directional light.
extern const char* const kLitFragmentShader;
// As the lit program, with the diffuse factor looked up in a one-dimensional ramp.
extern const char* const kToonFragmentShader;
// The ground shadow's quad, transformed without skinning.
extern const char* const kShadowVertexShader;
// A black disc that fades towards its rim, lightened by the shadow's translucency.
extern const char* const kShadowFragmentShader;
