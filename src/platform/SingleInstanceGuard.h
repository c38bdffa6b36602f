// Keeps a second copy of the player from running for the same user: a lock file taken with flock
// in $XDG_RUNTIME_DIR (else the temporary directory). The lock belongs to the open file, so it
// ends with the process however the process ends; a file left behind by a dead holder is simply
// taken again. The guard owns its descriptor and holds the lock until it is destroyed. Main thread.
#pragma once

#include <wx/string.h>

enum class TInstanceGuardResult
{
    Acquired,        // this process now holds the guard
    AnotherInstance, // a live process holds it
    Unavailable      // the guard could not be made; a warning was logged and the caller goes on
};

class TSingleInstanceGuard
{
public:
    TSingleInstanceGuard() = default;
    ~TSingleInstanceGuard();
    TSingleInstanceGuard(const TSingleInstanceGuard&) = delete;
    TSingleInstanceGuard& operator=(const TSingleInstanceGuard&) = delete;

    // Takes the guard of this name (one path component; "/" is replaced). Calling it again while
    // holding a guard releases the first one.
    TInstanceGuardResult Acquire(const wxString& name);
    // Full path of the lock file used for a name.
    static wxString GetLockFilePath(const wxString& name);

private:
    void Release();

    int m_descriptor = -1;
};
