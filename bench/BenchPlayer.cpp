#include "BenchPlayer.h"

#include <SDL.h>
#include <wx/init.h>

bool StartPlayerInWindow(const std::string& path, TWindowSize& gameSize)
{
    std::string program = "orplayer";
    std::string window = "-w";
    std::string noVideos = "-nv";
    std::string game = path;
    char* argv[] = {program.data(), window.data(), noVideos.data(), game.data(), nullptr};
    TWindowSize windowSize;
    if (!InitPlayer(windowSize, gameSize, 4, argv)) {
        ShutdownPlayer();
        return false;
    }
    return true;
}

bool StartPlayerInProcess(const std::string& path, TWindowSize& gameSize)
{
    return wxInitialize() && SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) == 0 &&
           StartPlayerInWindow(path, gameSize);
}
