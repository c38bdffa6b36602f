#include "platform/WebAddress.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <wx/log.h>

extern char** environ;

namespace {

// Waits for the opener on a thread of its own, so that it leaves no zombie behind.
void ReapLater(pid_t child)
{
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
        }
    }).detach();
}

// Whether the address starts with a scheme ("mailto:", "file:"): letters, digits, "+", "-" and
// "." after a first letter, then a colon. A colon followed by a digit is a host's port instead
// ("localhost:8080").
bool HasScheme(const wxString& address)
{
    const size_t colon = address.find(':');
    if (colon == wxString::npos || colon == 0 || !wxIsalpha(address[0])) {
        return false;
    }
    for (size_t i = 1; i < colon; ++i) {
        const wxUniChar character = address[i];
        if (!wxIsalnum(character) && character != '+' && character != '-' && character != '.') {
            return false;
        }
    }
    return colon + 1 == address.length() || !wxIsdigit(address[colon + 1]);
}

} // namespace

wxString WebAddressToOpen(const wxString& address)
{
    if (address.empty() || address[0] == '-') {
        return wxString();
    }
    for (const wxUniChar character : address) {
        const auto code = static_cast<uint32_t>(character.GetValue());
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) {
            return wxString();
        }
    }
    const wxString lower = address.Lower();
    if (lower.StartsWith("http://") || lower.StartsWith("https://")) {
        return address;
    }
    if (HasScheme(address)) {
        return wxString();
    }
    // A host after the two slashes that name no scheme.
    return address.StartsWith("//") ? "http:" + address : "http://" + address;
}

bool OpenWebAddress(const wxString& address)
{
    const wxString openable = WebAddressToOpen(address);
    if (openable.empty()) {
        wxLogWarning("Only http and https addresses can be opened: '%s'.", address);
        return false;
    }
    const std::string text = openable.utf8_string();
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return false;
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char program[] = "xdg-open";
    char* const arguments[] = {program, const_cast<char*>(text.c_str()), nullptr};
    pid_t child = -1;
    const int result = posix_spawnp(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        return false;
    }
    ReapLater(child);
    return true;
}
