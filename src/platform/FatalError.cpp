#include "FatalError.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <wx/log.h>

void ShowFatalErrorAndExit(const wxString& title, const wxString& message)
{
    wxLogError("%s: %s", title, message);
    wxLog::FlushActive();
    std::fprintf(stderr, "%s: %s\n", title.utf8_string().c_str(), message.utf8_string().c_str());
    // The box waits for the player; it is only shown once the game has a display of its own.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.utf8_string().c_str(),
                                 message.utf8_string().c_str(), nullptr);
    }
    std::exit(EXIT_FAILURE);
}
