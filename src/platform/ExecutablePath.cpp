#include "ExecutablePath.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>
#include <wx/log.h>

wxString GetExecutableDirectory()
{
    // readlink does not say how long the target is, so the buffer grows until the whole path
    // fits with room to spare.
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size());
        if (length < 0) {
            const int error = errno;
            wxLogWarning("Could not find the program's directory: %s.",
                         wxString::FromUTF8(std::strerror(error)));
            return wxString();
        }
        if (static_cast<size_t>(length) < target.size()) {
            target.resize(static_cast<size_t>(length));
            break;
        }
        target.resize(target.size() * 2);
    }
    const size_t slash = target.rfind('/');
    if (slash == std::string::npos) {
        wxLogWarning("Could not find the program's directory: '%s' is not an absolute path.",
                     wxString::FromUTF8(target));
        return wxString();
    }
    // The rest of the player handles paths as UTF-8; a path in another encoding cannot be used.
    const wxString directory = wxString::FromUTF8(target.substr(0, slash + 1));
    if (directory.empty()) {
        wxLogWarning("Could not find the program's directory: its path is not valid UTF-8.");
    }
    return directory;
}
