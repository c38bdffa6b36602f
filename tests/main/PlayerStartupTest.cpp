// The player's start-up as a desktop sees it: a display that refuses the player's first
// connection, as an X server does while it resets, is asked again and the window opens; a crowd
// of optimised players started at once on one X server each open their window (run on demand);
// and an end asked for during the start-up (SIGTERM, SIGINT or the window's close, while the game
// data loads or the intro plays) ends the player within two seconds, as a quit does.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "PlayerRun.h"
#include "XConnection.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "support/OwnXServer.h"
#include "support/ProgramRun.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace {

// The socket of the X server with the display number, as Xlib names it.
std::string XSocketPath(const std::string& number)
{
    return "/tmp/.X11-unix/X" + number;
}

// An X display in front of another X server that closes the first connection made to it at once,
// as a server that is resetting closes the connections that come meanwhile; every later
// connection is passed on to the server behind it unchanged, the file descriptors that X clients
// pass included. It listens on the abstract socket of a display number that no server uses and
// holds that number with the lock file a server would take. Its thread stops with the object.
class TRefusingDisplay
{
public:
    explicit TRefusingDisplay(const std::string& behind);
    ~TRefusingDisplay();
    TRefusingDisplay(const TRefusingDisplay&) = delete;
    TRefusingDisplay& operator=(const TRefusingDisplay&) = delete;

    // ":N"; empty when it could not listen.
    const std::string& Display() const { return m_display; }
    // The connections it closed at once.
    int Refused() const { return m_refused.load(); }

private:
    struct TConnection
    {
        int client;
        int server;
    };

    bool Listen(int number);
    void Run();
    // Moves what one end sent, and the descriptors it passed, to the other end; false when the
    // connection has ended.
    static bool Pass(int from, int to);

    std::string m_serverSocket;
    std::string m_display;
    std::string m_lockFile;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<int> m_refused{0};
    std::thread m_thread;
};

TRefusingDisplay::TRefusingDisplay(const std::string& behind)
{
    if (behind.size() < 2 || behind[0] != ':' || ::pipe2(m_wake, O_CLOEXEC) != 0) {
        return;
    }
    m_serverSocket = XSocketPath(behind.substr(1));
    for (int number = 5100; number < 5400 && m_display.empty(); ++number) {
        Listen(number);
    }
    if (!m_display.empty()) {
        m_thread = std::thread([this] { Run(); });
    }
}

TRefusingDisplay::~TRefusingDisplay()
{
    if (m_thread.joinable()) {
        const char stop = 0;
        (void)!::write(m_wake[1], &stop, 1);
        m_thread.join();
    }
    for (const int descriptor : {m_listener, m_wake[0], m_wake[1]}) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
    if (!m_lockFile.empty()) {
        ::unlink(m_lockFile.c_str());
    }
}

bool TRefusingDisplay::Listen(int number)
{
    const std::string name = XSocketPath(std::to_string(number));
    const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    if (std::filesystem::exists(name)) {
        return false;
    }
    // The lock file names a living process, so no X server starting meanwhile takes the number.
    const int file = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (file < 0) {
        return false;
    }
    char pid[16];
    const int length = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(::getpid()));
    const bool written = ::write(file, pid, static_cast<size_t>(length)) == length;
    ::close(file);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name: a NUL, then the path, which Xlib tries before the file of that path.
    name.copy(address.sun_path + 1, name.size());
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (!written || listener < 0 ||
        ::bind(listener, reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
        ::listen(listener, 16) != 0) {
        if (listener >= 0) {
            ::close(listener);
        }
        ::unlink(lock.c_str());
        return false;
    }
    m_listener = listener;
    m_lockFile = lock;
    m_display = ":" + std::to_string(number);
    return true;
}

void TRefusingDisplay::Run()
{
    std::vector<TConnection> connections;
    for (;;) {
        std::vector<pollfd> watched = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const TConnection& connection : connections) {
            watched.push_back({connection.client, POLLIN, 0});
            watched.push_back({connection.server, POLLIN, 0});
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (watched[0].revents != 0) {
            break;
        }
        std::vector<TConnection> open;
        for (size_t i = 0; i < connections.size(); ++i) {
            const TConnection& connection = connections[i];
            bool alive = true;
            if (watched[2 + 2 * i].revents != 0) {
                alive = Pass(connection.client, connection.server);
            }
            if (alive && watched[3 + 2 * i].revents != 0) {
                alive = Pass(connection.server, connection.client);
            }
            if (alive) {
                open.push_back(connection);
            } else {
                ::close(connection.client);
                ::close(connection.server);
            }
        }
        connections = open;
        if ((watched[1].revents & POLLIN) == 0) {
            continue;
        }
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        if (m_refused.load() == 0) {
            ::close(client);
            ++m_refused;
            continue;
        }
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        m_serverSocket.copy(address.sun_path, sizeof address.sun_path - 1);
        if (server < 0 ||
            ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            if (server >= 0) {
                ::close(server);
            }
            ::close(client);
            continue;
        }
        connections.push_back({client, server});
    }
    for (const TConnection& connection : connections) {
        ::close(connection.client);
        ::close(connection.server);
    }
}

bool TRefusingDisplay::Pass(int from, int to)
{
    char bytes[65536];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 32)];
    iovec received{bytes, sizeof bytes};
    msghdr message{};
    message.msg_iov = &received;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t count = ::recvmsg(from, &message, MSG_CMSG_CLOEXEC);
    if (count < 0 && errno == EINTR) {
        return true;
    }
    if (count <= 0) {
        return false;
    }
    // The descriptors go with the first byte; the rest follows as plain bytes.
    size_t sent = 0;
    bool passed = true;
    while (passed && sent < static_cast<size_t>(count)) {
        iovec rest{bytes + sent, static_cast<size_t>(count) - sent};
        msghdr forward{};
        forward.msg_iov = &rest;
        forward.msg_iovlen = 1;
        if (sent == 0 && message.msg_controllen > 0) {
            forward.msg_control = control;
            forward.msg_controllen = message.msg_controllen;
        }
        const ssize_t written = ::sendmsg(to, &forward, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        passed = written > 0;
        sent += passed ? static_cast<size_t>(written) : 0;
    }
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
            const size_t descriptors = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (size_t i = 0; i < descriptors; ++i) {
                int descriptor = -1;
                std::memcpy(&descriptor, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
                ::close(descriptor);
            }
        }
    }
    return passed;
}

// A client that connects to the X server and leaves again, over and over, until the object goes:
// while no other client is connected, the server resets each time it leaves, as a shared server
// does whose clients come and go, and drops the connections that come meanwhile.
class TComingAndGoingClient
{
public:
    explicit TComingAndGoingClient(const std::string& display)
        : m_thread([this, display] {
              while (!m_stop.load()) {
                  if (::Display* connection = XOpenDisplay(display.c_str())) {
                      XCloseDisplay(connection);
                  }
              }
          })
    {}
    ~TComingAndGoingClient()
    {
        m_stop.store(true);
        m_thread.join();
    }
    TComingAndGoingClient(const TComingAndGoingClient&) = delete;
    TComingAndGoingClient& operator=(const TComingAndGoingClient&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

using PlayerStartupTest = PlayerRunTest;

// Before, SDL took the refused connection for no display: with a driver named it failed to
// start, and without one it fell back to its off-screen driver, and the player ended for want of
// an X display for OpenGL.
TEST_F(PlayerStartupTest, ADisplayThatRefusesTheFirstConnectionIsAskedAgainAndTheWindowOpens)
{
    const TOwnXServer server("1024x768x24", {}, m_user.File("xvfb.txt"));
    ASSERT_FALSE(server.Display().empty()) << ReadText(m_user.File("xvfb.txt"));
    for (const std::string driver : {"x11", ""}) {
        SCOPED_TRACE("SDL_VIDEODRIVER=" + driver);
        const TRefusingDisplay display(server.Display());
        ASSERT_FALSE(display.Display().empty());
        const std::string report = m_user.File("report.txt");
        std::filesystem::remove(report);
        const int status =
            RunProgram(kPlayer, {"-w", "-nv", kDemo},
                       SetOver(m_user.Environment("report=" + report + ";frames=3"),
                               {"DISPLAY=" + display.Display(), "SDL_VIDEODRIVER=" + driver}),
                       m_user.OutputPath(), kTimeLimit);
        EXPECT_TRUE(ExitedWith(status, 0)) << m_user.Output();
        EXPECT_EQ(display.Refused(), 1);
        EXPECT_TRUE(ReadText(report).starts_with("window ")) << ReadText(report);
    }
}

// Eight optimised players started at the same moment on one X server, as a session starts them,
// each open their window, round after round, while another client comes and goes and the server
// resets whenever it is left alone. Before, a player whose connection the reset dropped ended
// for want of a display. Too heavy for a machine of two cores beside the other tests, it runs
// only when ORV_CROWD_PLAYER names the player to start (the optimised build's
// src/main/orplayer); ORV_CROWD_ROUNDS gives the rounds (3 when not set).
TEST_F(PlayerStartupTest, EightPlayersStartedAtOnceEachOpenTheirWindow)
{
    const char* player = std::getenv("ORV_CROWD_PLAYER");
    if (player == nullptr || player[0] == '\0') {
        GTEST_SKIP() << "ORV_CROWD_PLAYER names no player to start eight times at once.";
    }
    const char* roundsText = std::getenv("ORV_CROWD_ROUNDS");
    const int rounds = roundsText != nullptr ? std::max(1, std::atoi(roundsText)) : 3;
    constexpr int kCrowd = 8;
    const TOwnXServer server("1280x1024x24", {}, m_user.File("xvfb.txt"));
    ASSERT_FALSE(server.Display().empty()) << ReadText(m_user.File("xvfb.txt"));
    const TComingAndGoingClient other(server.Display());
    int started = 0;
    int opened = 0;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<TPlayerUser>> users;
        std::vector<pid_t> players;
        for (int i = 0; i < kCrowd; ++i) {
            users.push_back(std::make_unique<TPlayerUser>());
            const TPlayerUser& user = *users.back();
            players.push_back(StartProgram(
                player, {"-w", "-nv", kDemo},
                SetOver(user.Environment("report=" + user.File("report.txt") + ";frames=5"),
                        {"DISPLAY=" + server.Display(), "SDL_VIDEODRIVER="}),
                user.OutputPath()));
        }
        for (int i = 0; i < kCrowd; ++i) {
            const int status = WaitForProgram(players[static_cast<size_t>(i)], kTimeLimit);
            const TPlayerUser& user = *users[static_cast<size_t>(i)];
            ++started;
            if (ExitedWith(status, 0) && ReadText(user.File("report.txt")).starts_with("window ")) {
                ++opened;
            } else {
                ADD_FAILURE() << "Round " << round << ", player " << i << ":\n" << user.Output();
            }
        }
    }
    std::printf("%d of %d players started eight at a time opened their window.\n", opened, started);
    EXPECT_EQ(opened, started);
}

// Many Values records that nothing uses, in one table: the game data takes seconds to load under
// the sanitizers, most of it inside that table.
void AddUnusedValues(TOrvaneGame& project)
{
    for (int32_t i = 0; i < 300000; ++i) {
        TOrvaneObject value;
        project.CreateObject(value, eValues, TOrvaneObject(), -1);
    }
}

// How far the process has read the file: the largest offset of its descriptors open on it, -1
// while none is.
int64_t ReadOffset(pid_t process, const std::filesystem::path& file)
{
    const std::string descriptors = "/proc/" + std::to_string(process) + "/fd";
    int64_t offset = -1;
    // The process may end or close descriptors meanwhile: errors end the look, never throw.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(descriptors, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry->path(), linkError) != file) {
            continue;
        }
        // The descriptor's details start with "pos:\t<offset>".
        std::ifstream details("/proc/" + std::to_string(process) + "/fdinfo/" +
                              entry->path().filename().string());
        std::string name;
        int64_t position = -1;
        if (details >> name >> position && name == "pos:") {
            offset = std::max(offset, position);
        }
    }
    return offset;
}

// Asks the window to close as a desktop's close button does.
void AskWindowToClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Waits until the check holds; false after the limit.
template <typename TCheck> bool WaitUntil(TCheck check, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!check()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Before, the loading went on to its end whatever came (seconds under the sanitizers, far more
// on a busy machine) and the intro's end left the rest of the start-up to run; the watchdog's
// hard end then came first. Now the player ends as after a quit, the volumes written back.
TEST_F(PlayerStartupTest, AnEndAskedForDuringTheStartUpEndsThePlayerWithinTwoSeconds)
{
    const std::string bigGame = m_user.File("game");
    WriteDemoWithScripts(bigGame, {}, AddUnusedValues);
    const std::filesystem::path bigFile = std::filesystem::canonical(bigGame + "/demo.orv");
    const int64_t bigSize = static_cast<int64_t>(std::filesystem::file_size(bigFile));
    const char* testDisplay = std::getenv("DISPLAY");
    TXConnection x(testDisplay != nullptr ? testDisplay : "");
    ASSERT_NE(x.Get(), nullptr) << "The test needs the X server the player runs on.";

    enum class TWhen
    {
        Loading,
        Intro
    };
    struct TCase
    {
        const char* what;
        // The signal sent, or 0 for the window's close.
        int signal;
        TWhen when;
    };
    const TCase cases[] = {
        {"SIGTERM while the game data loads", SIGTERM, TWhen::Loading},
        {"SIGINT while the game data loads", SIGINT, TWhen::Loading},
        {"the window's close while the game data loads", 0, TWhen::Loading},
        {"SIGTERM during the intro", SIGTERM, TWhen::Intro},
    };
    const std::string directory = m_user.UserDirectory(m_demo);
    const std::string log = directory + "messages.log";
    const std::string videoShot = m_user.File("intro.png");
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.what);
        std::filesystem::create_directories(directory);
        std::filesystem::remove(log);
        std::filesystem::remove(videoShot);
        const std::string settings = "# Mine\nGlobalVolume = 70\n";
        WriteWholeFile(directory + "config.ini", TBytes(settings.begin(), settings.end()));
        const bool loading = run.when == TWhen::Loading;
        std::vector<std::string> arguments = {"-w", "-ll", "info"};
        if (loading) {
            arguments.push_back("-nv");
        }
        arguments.push_back(loading ? bigGame + "/demo.orv" : kDemo);
        const pid_t player = StartProgram(
            kPlayer, arguments,
            WithoutLeakCheck(m_user.Environment(loading ? "" : "videoshot=" + videoShot + "@300")),
            m_user.OutputPath());
        ASSERT_GT(player, 0);
        // The loading screen shows once the renderer is ready, and the end is asked for when the
        // reader is a third into the game data, inside the table of unused values; the intro has
        // shown 0.3 s.
        bool reached = WaitUntil(
            [&] {
                return loading ? Contains(ReadText(log), "Initializing graphics interface")
                               : std::filesystem::exists(videoShot);
            },
            std::chrono::seconds(300));
        Window window = 0;
        if (reached && run.signal == 0) {
            reached = WaitUntil([&] { return (window = FindWindowOf(x.Get(), player)) != 0; },
                                std::chrono::seconds(60));
        }
        if (reached && loading) {
            WaitUntil(
                [&] {
                    return ReadOffset(player, bigFile) >= bigSize / 3 ||
                           Contains(ReadText(log), "Time needed for loading game");
                },
                std::chrono::seconds(300));
            reached = ReadOffset(player, bigFile) >= bigSize / 3;
        }
        if (!reached) {
            ::kill(player, SIGKILL);
            WaitForProgram(player, kTimeLimit);
            FAIL() << "The player did not reach the start-up's step.\n" << m_user.Output();
        }
        const auto asked = std::chrono::steady_clock::now();
        if (run.signal != 0) {
            ::kill(player, run.signal);
        } else {
            AskWindowToClose(x.Get(), window);
        }
        const int status = WaitForProgram(player, kTimeLimit);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        EXPECT_TRUE(ExitedWith(status, 0)) << status << "\n" << m_user.Output();
        EXPECT_LT(seconds, 2.0);
        const std::string written = ReadText(log);
        // The end came before the start-up was over, and nothing of it is an error.
        if (loading) {
            EXPECT_FALSE(Contains(written, "Time needed for loading game")) << written;
        }
        EXPECT_FALSE(Contains(written, "Error: ")) << written;
        EXPECT_EQ(ReadText(directory + "config.ini"), "# Mine\n"
                                                      "MusicVolume = 100\n"
                                                      "SoundVolume = 100\n"
                                                      "SpeechVolume = 100\n"
                                                      "MovieVolume = 100\n"
                                                      "GlobalVolume = 70\n");
    }
}

} // namespace
