// The demo game's particle effects: the beach's container, whose sparks rise from the lighthouse
// lamp (added light, kind 1) and whose mist drifts over the sea (puffs of two frames mixed and
// blended by their alpha, kind 3), both running for a second already when the scene appears.
// Made through the data model by the demo's builder on the main thread; nothing is kept.
#pragma once

#include "data/ValueTypes.h"

class TOrvaneGame;
class TOrvaneObject;

// The scene pixels each effect's particles stay within, whatever their random start: the tests
// check the rest of the scene unchanged by them.
inline constexpr TRect kLampSparksArea{880, 0, 96, 64};
inline constexpr TRect kSeaMistArea{456, 340, 208, 116};

// Adds the container with its two emitters to the game record's particle containers and starts
// it with the scene.
void AddBeachParticles(TOrvaneGame& project, const TOrvaneObject& game, TOrvaneObject& scene);
