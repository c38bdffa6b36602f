// Keeps every shared library loaded so far in the process mapped until the process ends. The
// leak checker looks for leaks at exit and names each allocation by the library that made it;
// a library unloaded before then (the OpenGL driver goes with its last window) leaves blocks
// that only its own storage pointed to, reported as an unknown module no suppression can name.
// Builds without the leak checker do nothing and unload as usual. Any thread.
#pragma once

// Pins the libraries mapped at the time of the call; those loaded later are not affected, so it
// is called once the OpenGL context exists and the driver with all it brought in is mapped.
// Returns the number of libraries pinned (0 in builds without the leak checker).
int KeepLoadedLibrariesMapped();

// True in builds whose leak checker runs at exit.
bool LeakCheckerIsBuiltIn();
