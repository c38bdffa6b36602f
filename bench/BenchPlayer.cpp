/*
 * Starts the player inside the benchmark's own process by handing its startup a made-up command
 * line, and prepares private directories for a player run as a process of its own. The directories
 * come back as environment assignments; nothing here sets them.
 */
#include "BenchPlayer.h"

#include <SDL.h>
#include <filesystem>
#include <wx/init.h>

#include "support/TestFiles.h"

bool StartPlayerInWindow(const std::string& path, TWindowSize& gameSize)
{
    std::string program = "orplayer";
    std::string window = "-w";
    std::string noVideos = "-nv";
    std::string game = path;
    // The arguments sit in local strings because argv needs writable char buffers. The closing
    // null is not part of the count of 4 passed below, just as with main's argv.
    char* argv[] = {program.data(), window.data(), noVideos.data(), game.data(), nullptr};
    TWindowSize windowSize;
    if (InitPlayer(windowSize, gameSize, 4, argv) != TPlayerStart::Running) {
        ShutdownPlayer();
        return false;
    }
    return true;
}

bool StartPlayerInProcess(const std::string& path, TWindowSize& gameSize)
{
    // The && chain stops at the first failure, so the player never starts without wxWidgets and
    // SDL.
    return wxInitialize() && SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) == 0 &&
           StartPlayerInWindow(path, gameSize);
}

std::vector<std::string> MakePlayerDirectories(const TScratchDirectory& scratch)
{
    const std::pair<const char*, const char*> directories[] = {{"HOME", "home"},
                                                               {"XDG_DATA_HOME", "data"},
                                                               {"XDG_RUNTIME_DIR", "runtime"},
                                                               {"TMPDIR", "tmp"}};
    std::vector<std::string> variables;
    for (const auto& [variable, name] : directories) {
        const std::string directory = scratch.File(name);
        // A directory that already exists is left as it is and is no error.
        std::filesystem::create_directory(directory);
        variables.push_back(std::string(variable) + "=" + directory);
    }
    // The runtime directory is the user's alone, as the system makes it.
    std::filesystem::permissions(scratch.File("runtime"), std::filesystem::perms::owner_all);
    return variables;
}
