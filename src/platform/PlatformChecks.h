// The start-up's questions to the operating system: whether the user may play (parental
// controls) and whether the system can run the player. This system has neither restriction, so
// both answer yes. Any thread.
#pragma once

// True when the user may play the game.
bool PlatformCheckParentalAccess();
// True when the player runs on this operating system.
bool PlatformCheckOS();
