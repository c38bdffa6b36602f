// The engine's version string, build number and build date. The build system fixes them when it
// configures the project; the start-up log and the crash report show them. Constant; any thread.
#pragma once

extern const char kEngineVersion[];
extern const char kEngineBuildDate[];
extern const int kEngineBuildNumber;
