// THGameControl is the game control the player creates: TGameControl with the listener on the
// game record through which scripts and action parts steer it (current character and scene,
// scrolling, cursor, interfaces, active command, language, earthquake), which refuses a link to a
// record of another table than the field needs (GameLinkFields.h). It registers itself once the
// game data is loaded and removes itself when destroyed; while it lives, a picture file that does
// not load is reported with the records of its project that name it. Main thread only.
#pragma once

#include <cstdint>

#include "control/GameControl.h"
#include "data/EventHandler.h"

class THGameControl : public TGameControl, public TEventHandlerInterface
{
public:
    THGameControl();
    ~THGameControl() override;

    // Adds the handler to the game record's listeners.
    void RegisterOnGame();
    // Reacts to a notified write of a game-record field; other fields are ignored.
    void OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle) override;

private:
    bool m_registered = false;
};
