#include "SingleInstanceGuard.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/log.h>

#include "Environment.h"
#include "TemporaryDirectory.h"
#include "UserDirectory.h"

namespace {

void WarnUnavailable(const wxString& path, const wxString& reason)
{
    wxLogWarning("Could not make the single-instance guard '%s': %s. The player runs without it.",
                 path, reason);
}

wxString ErrorText(int error)
{
    return wxString::FromUTF8(std::strerror(error));
}

} // namespace

TSingleInstanceGuard::~TSingleInstanceGuard()
{
    Release();
}

void TSingleInstanceGuard::Release()
{
    // The file itself stays: removing it would let a starting process lock a file that is
    // already unlinked while a third one creates a fresh one, and both would run.
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

wxString TSingleInstanceGuard::GetLockFilePath(const wxString& name)
{
    // A relative runtime directory is invalid by the XDG rules; it is passed over like a missing
    // one, with a warning.
    wxString directory = ReadEnvironmentDirectory("XDG_RUNTIME_DIR");
    if (directory.empty()) {
        directory = GetSystemTemporaryDirectory();
    }
    if (!directory.EndsWith("/")) {
        directory += "/";
    }
    return directory + CleanPathComponent(name);
}

TInstanceGuardResult TSingleInstanceGuard::Acquire(const wxString& name)
{
    Release();
    const wxString path = GetLockFilePath(name);
    // O_NOFOLLOW: in a shared temporary directory another user could plant a link of this name.
    const int descriptor =
        ::open(path.utf8_string().c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        WarnUnavailable(path, ErrorText(errno));
        return TInstanceGuardResult::Unavailable;
    }
    // A file of someone else's could be locked by them to keep this user's player from starting.
    struct stat info = {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(descriptor);
        WarnUnavailable(path, "the file is not a regular file of this user");
        return TInstanceGuardResult::Unavailable;
    }
    int result;
    do {
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK) {
            return TInstanceGuardResult::AnotherInstance;
        }
        WarnUnavailable(path, ErrorText(error));
        return TInstanceGuardResult::Unavailable;
    }
    m_descriptor = descriptor;
    return TInstanceGuardResult::Acquired;
}
