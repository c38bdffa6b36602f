#include "TemporaryDirectory.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "Environment.h"

namespace {

wxString g_privateDirectory;
std::once_flag g_created;

void RemovePrivateDirectory()
{
    if (!g_privateDirectory.empty()) {
        wxFileName::Rmdir(g_privateDirectory, wxPATH_RMDIR_RECURSIVE);
    }
}

void CreatePrivateDirectory()
{
    const wxString base = GetSystemTemporaryDirectory();
    std::string pattern = (base + "/orplayer-XXXXXX").utf8_string();
    if (mkdtemp(pattern.data()) == nullptr) {
        wxLogError("Could not create a private temporary directory under '%s'.", base);
        return;
    }
    g_privateDirectory = wxString::FromUTF8(pattern);
    std::atexit(RemovePrivateDirectory);
}

} // namespace

wxString GetSystemTemporaryDirectory()
{
    // wxFileName::GetTempDir is not used: it decodes the variables with the C library's locale,
    // which the player never sets, and so passes over a directory whose name has letters beyond
    // ASCII without a word.
    for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
        const wxString directory = ReadEnvironmentDirectory(name);
        if (!directory.empty()) {
            return directory;
        }
    }
    return "/tmp";
}

wxString GetPrivateTemporaryDirectory()
{
    // Worker threads extract entries into the directory too, so the first call may come from any
    // of them.
    std::call_once(g_created, CreatePrivateDirectory);
    return g_privateDirectory;
}

int64_t GetFileModificationTimeMs(const wxString& path)
{
    struct stat info = {};
    if (stat(path.utf8_string().c_str(), &info) != 0) {
        return -1;
    }
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
}
