// Where the demo's scenes show what, for the tests that look at the player's pictures: pixels of
// the game picture with the colour the demo's pictures give them there: the beach at the start and
// scrolled to its end, and the lighthouse. Constants; any thread.
#pragma once

#include <cstdint>
#include <vector>

struct TDemoProbe
{
    const char* what;
    int32_t x;
    int32_t y;
    uint8_t r;
    uint8_t g;
    uint8_t b;
    // Per channel: the JPEG's flat areas come back within a few steps.
    int32_t tolerance;
};

// The beach as the game starts, without the gull (its flight needs running animations) and
// without the fog (its opacity is a savegame field, full when the game is read).
const std::vector<TDemoProbe>& GetBeachProbes();
// The beach scrolled to its end, 512 pixels: the lighthouse and its door 512 pixels further left,
// the clouds only 256, and the jetty in view.
const std::vector<TDemoProbe>& GetScrolledBeachProbes();
// The lighthouse with the lamp and the stairs, drawn without their colour key.
const std::vector<TDemoProbe>& GetLighthouseProbes();
