/*
 * Turns names into paths in the private directory, records each full path once in a mutex-guarded
 * list, and later removes the files on that list. A path is recorded before its file exists, so
 * deletion must tolerate missing files. The modification time query uses none of this state.
 */
#include "storage/TemporaryFiles.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>
#include <wx/log.h>

#include "platform/TemporaryDirectory.h"

namespace {

struct TTemporaryFileList
{
    std::mutex lock;
    std::vector<wxString> paths;
};

TTemporaryFileList& TemporaryFileList()
{
    // Constructed on first call, which C++ makes thread-safe, so callers need no set-up order.
    static TTemporaryFileList list;
    return list;
}

} // namespace

wxFileName MakeTemporaryFilePath(const wxString& name, const wxString& extension)
{
    // The name comes from game data; it must not lead out of the private directory.
    wxString safeName = name;
    safeName.Replace("/", "_");
    wxString safeExtension = extension;
    safeExtension.Replace("/", "_");
    const wxString fullName = safeExtension.empty() ? safeName : safeName + "." + safeExtension;
    // Replacing slashes turns "../a" into the harmless ".._a", but a bare ".." contains none and
    // would still name the parent directory.
    if (safeName.empty() || fullName == "." || fullName == "..") {
        wxLogError("Cannot make a temporary file named '%s'.", fullName);
        return wxFileName();
    }
    const wxString directory = GetPrivateTemporaryDirectory();
    if (directory.empty()) {
        return wxFileName(); // the platform layer has logged why
    }

    wxFileName path(directory, fullName);
    const wxString fullPath = path.GetFullPath();
    TTemporaryFileList& list = TemporaryFileList();
    std::lock_guard<std::mutex> guard(list.lock);
    // Asking twice for one name yields the same path, hence the same file.
    if (std::find(list.paths.begin(), list.paths.end(), fullPath) == list.paths.end()) {
        list.paths.push_back(fullPath);
    }
    return path;
}

void DeleteTemporaryFiles()
{
    std::vector<wxString> paths;
    {
        TTemporaryFileList& list = TemporaryFileList();
        std::lock_guard<std::mutex> guard(list.lock);
        // Swapping empties the shared list under the lock, so the slow removals run without
        // blocking other threads.
        paths.swap(list.paths);
    }
    for (const wxString& path : paths) {
        std::remove(path.utf8_string().c_str()); // a file that is gone or locked is skipped
    }
}

int64_t GetFileModificationTime(const wxFileName& path)
{
    return GetFileModificationTimeMs(path.GetFullPath());
}
