#include "OwnXServer.h"

#include <csignal>
#include <unistd.h>

#include "ProgramRun.h"

namespace {

// Xvfb ends within a moment of SIGTERM; one that does not is killed after this.
constexpr double kServerEndLimit = 60.0;

} // namespace

TOwnXServer::TOwnXServer(const std::string& screen, const std::vector<std::string>& arguments,
                         const std::string& log)
{
    // The server picks a free display and writes its number into the pipe, which it inherits;
    // it closes its end when it ends, so the read never waits for nothing.
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0) {
        return;
    }
    std::vector<std::string> all = {
        "-displayfd", std::to_string(ends[1]), "-screen", "0", screen, "-nolisten", "tcp"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // A test program that crashes must not leave its server running on a shared machine.
    m_server = StartProgram("/usr/bin/Xvfb", all, {}, log, {}, TChildEnd::WithTheTestProgram);
    ::close(ends[1]);
    std::string number;
    char character = 0;
    while (m_server > 0 && ::read(ends[0], &character, 1) == 1 && character != '\n') {
        number += character;
    }
    ::close(ends[0]);
    if (!number.empty()) {
        m_display = ":" + number;
    }
}

TOwnXServer::~TOwnXServer()
{
    if (m_server > 0) {
        ::kill(m_server, SIGTERM);
        WaitForProgram(m_server, kServerEndLimit);
    }
}
