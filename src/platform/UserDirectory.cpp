#include "UserDirectory.h"

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/log.h>

#include "Environment.h"

namespace {

// The home directory that the password database gives the user, else the root.
wxString GetRecordedHomeDirectory()
{
    wxString home;
    const struct passwd* entry = ::getpwuid(::getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && DecodeUtf8(entry->pw_dir, home) &&
        home.StartsWith("/")) {
        return home;
    }
    return "/";
}

// The data directory below a home directory.
wxString DataDirectoryIn(wxString home)
{
    while (home.EndsWith("/")) {
        home.RemoveLast();
    }
    return home + "/.local/share";
}

// The user's home directory: $HOME when it can be used, else the recorded one. wxGetHomeDir is not
// used: it decodes $HOME with the C library's locale, which the player never sets, and so loses a
// home whose name has letters beyond ASCII.
wxString GetHomeDirectory()
{
    const wxString home = ReadEnvironmentDirectory(
        "HOME", [] { return DataDirectoryIn(GetRecordedHomeDirectory()); });
    return home.empty() ? GetRecordedHomeDirectory() : home;
}

} // namespace

wxString GetLocalAppDataDirectory()
{
    // Relative values are invalid by the XDG rules; they are ignored like an unset variable,
    // with a warning.
    const wxString dataHome = ReadEnvironmentDirectory(
        "XDG_DATA_HOME", [] { return DataDirectoryIn(GetHomeDirectory()); });
    if (!dataHome.empty()) {
        return dataHome;
    }
    return DataDirectoryIn(GetHomeDirectory());
}

wxString CleanPathComponent(const wxString& name)
{
    if (name == "." || name == "..") {
        return "_";
    }
    wxString cleaned = name;
    for (wxString::iterator it = cleaned.begin(); it != cleaned.end(); ++it) {
        if (*it == '/' || *it == '\0') {
            *it = '_';
        }
    }
    return cleaned;
}

wxString GetUserDirectoryPath(const wxString& company, const wxString& game)
{
    wxString path = GetLocalAppDataDirectory() + "/";
    if (!company.empty()) {
        path += CleanPathComponent(company) + "/";
    }
    return path + CleanPathComponent(game) + "/";
}

bool CreateDirectoryWithParents(const wxString& path)
{
    const std::string native = path.utf8_string();
    // The usual case, a directory that exists, needs one look instead of a try for every level.
    struct stat existing = {};
    if (::stat(native.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        return true;
    }
    // Each prefix ending before a "/" is made in turn; existing ones are passed over.
    for (size_t end = native.find('/', 1);; end = native.find('/', end + 1)) {
        const std::string prefix = native.substr(0, end);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            const int error = errno;
            wxLogWarning("Could not create the directory '%s': %s.", path,
                         wxString::FromUTF8(std::strerror(error)));
            return false;
        }
        if (end == std::string::npos) {
            break;
        }
    }
    struct stat info = {};
    if (::stat(native.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        wxLogWarning("Could not create the directory '%s': a file of that name is in the way.",
                     path);
        return false;
    }
    return true;
}
