// Opens the hidden window that the renderer's tests and benchmark draw in: SDL's X11 driver
// (its offscreen driver uses EGL, where GLEW cannot initialise), an RGBA 8-bit, double-buffered
// compatibility context, made current and set as g_window. Needs an X server such as Xvfb.
// Main thread only; the window lives until CloseHiddenGLWindow.
#pragma once

#include <cstdint>
#include <string>

// False, with SDL's reason in error, when no window or context could be made.
bool OpenHiddenGLWindow(int32_t width, int32_t height, std::string& error);
// Deletes the context and the window and clears g_window. SDL itself stays initialised, and in
// builds with the leak checker the OpenGL driver stays mapped until the process ends.
void CloseHiddenGLWindow();
