// Opens the hidden window that the renderer's tests and benchmark draw in: SDL's X11 driver
// (its offscreen driver uses EGL, where GLEW cannot initialise), an RGBA 8-bit, double-buffered
// compatibility context, made current and set as g_window. Needs an X server such as Xvfb.
// Main thread only; the window lives until CloseHiddenGLWindow.
#pragma once

#include <cstdint>
#include <string>

// False, with SDL's reason in error, when no window or context could be made.
bool OpenHiddenGLWindow(int32_t width, int32_t height, std::string& error);
// Deletes the context and the window and clears g_window. SDL itself stays initialised:
// unloading the GL driver would hide the frames of its start-up blocks from the leak checker.
void CloseHiddenGLWindow();

// Keeps SDL's OpenGL library loaded for the rest of the process (SDL must be initialised).
// Destroying the last window would otherwise unload it while the software driver's threads still
// hold thread-local data of its modules, which the leak checker's scan of those threads trips over.
void KeepOpenGLLibraryLoaded();
