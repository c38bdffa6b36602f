#include "demo/DemoProbes.h"

const std::vector<TDemoProbe>& GetBeachProbes()
{
    static const std::vector<TDemoProbe> probes = {
        {"sky", 100, 100, 110, 170, 230, 6},
        {"sea", 100, 430, 20, 80, 160, 6},
        {"sand", 100, 700, 230, 200, 120, 6},
        {"red band of the tower", 928, 192, 200, 40, 40, 6},
        {"hull", 336, 640, 120, 70, 30, 0},
        {"mast", 333, 544, 70, 45, 25, 0},
        // Alpha 192 of (250, 248, 235) over the sand.
        {"sail over the sand", 392, 580, 245, 236, 207, 6},
        {"sea through the boat's clear corner", 202, 490, 20, 80, 160, 6},
        // The door's PNG has its sizes scrambled in the packed game.
        {"door", 906, 410, 150, 90, 40, 0},
        {"door knob", 959, 491, 220, 180, 60, 0},
        {"cloud", 560, 30, 250, 250, 255, 0},
        {"cloud's shade", 560, 52, 215, 220, 235, 0},
        // The window is lit only with the lamp.
        {"tower where the window is", 928, 120, 240, 240, 232, 6},
    };
    return probes;
}

const std::vector<TDemoProbe>& GetScrolledBeachProbes()
{
    static const std::vector<TDemoProbe> probes = {
        {"sky", 100, 100, 110, 170, 230, 6},
        {"sea", 700, 400, 20, 80, 160, 6},
        {"sand", 700, 700, 230, 200, 120, 6},
        // The fog's alpha 176 over the sand.
        {"fog", 100, 650, 234, 226, 204, 3},
        {"red band of the tower", 416, 192, 200, 40, 40, 6},
        {"door", 394, 410, 150, 90, 40, 0},
        {"door knob", 447, 491, 220, 180, 60, 0},
        {"cloud", 304, 30, 250, 250, 255, 0},
        {"sky where the cloud was", 560, 30, 110, 170, 230, 6},
        {"jetty", 788, 460, 100, 80, 60, 6},
        {"jetty's post", 664, 500, 100, 80, 60, 6},
    };
    return probes;
}

const std::vector<TDemoProbe>& GetLighthouseProbes()
{
    static const std::vector<TDemoProbe> probes = {
        {"bricks", 100, 100, 160, 80, 60, 0},
        {"lamp's flame", 510, 135, 255, 250, 220, 0},
        {"step", 37, 520, 120, 100, 80, 0},
        {"bricks around the stairs' colour key", 182, 330, 160, 80, 60, 0},
    };
    return probes;
}
