#include "BenchPlayer.h"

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
