// Small GL helpers of the 3D models: reporting and dropping pending GL errors, and asking the
// driver for an extension, with a seam through which tests hide extensions the driver has.
// Main thread only, with the GL context current.
#pragma once

#include <string>

// Logs each pending GL error as the warning "An OpenGL error occured: <GLU's text>" (or "An
// unknown OpenGL error occured." when GLU has no text); true when any was pending.
bool LogGLErrors();
// Drops the pending GL errors without a word.
void ClearGLErrors();
// Whether the extension is one of the space-separated names of the driver's extension text.
bool HasGLExtension(const char* name);
// Makes HasGLExtension treat the extension as missing until the hidden set is cleared (tests of
// the fall-backs).
void HideGLExtension(const std::string& name);
void ClearHiddenGLExtensions();
