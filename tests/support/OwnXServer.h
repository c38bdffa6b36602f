// An X server of the caller's own (Xvfb on a display it picks itself): no other program's windows
// come onto its screen, and no window manager runs on it. It stops with the object, and with the
// test program if that ends first, however it ends. Main thread only.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class TOwnXServer
{
public:
    // The screen as Xvfb takes it ("1280x1024x24") and further arguments of the server; the
    // server's messages go to the log file, or nowhere when it is empty.
    TOwnXServer(const std::string& screen, const std::vector<std::string>& arguments,
                const std::string& log);
    ~TOwnXServer();
    TOwnXServer(const TOwnXServer&) = delete;
    TOwnXServer& operator=(const TOwnXServer&) = delete;

    // ":N"; empty when the server did not start.
    const std::string& Display() const { return m_display; }

private:
    pid_t m_server = -1;
    std::string m_display;
};
