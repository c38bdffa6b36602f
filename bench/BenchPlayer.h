// Starting the player in-process for the benchmarks that time the running demo, and the
// directories a player process of a benchmark gets for its own.
#pragma once

#include <string>
#include <vector>

#include "main/PlayerStartup.h"

class TScratchDirectory;

// Starts the player as "orplayer -w -nv GAME" does and gives the game's size; false, with the
// player shut down again, when the start fails. SDL's timer and video parts must be started.
bool StartPlayerInWindow(const std::string& path, TWindowSize& gameSize);

// What a benchmark process that times the running game does first: initialises wxWidgets,
// starts SDL's timer and video parts and then the player in its window, as above; false when
// any of them fails.
bool StartPlayerInProcess(const std::string& path, TWindowSize& gameSize);

// Makes a home, data, runtime and temporary directory inside the scratch directory and answers
// the variables that give a player process them, as "NAME=VALUE", so that it leaves nothing
// outside.
std::vector<std::string> MakePlayerDirectories(const TScratchDirectory& scratch);
