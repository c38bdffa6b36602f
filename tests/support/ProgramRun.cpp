/*
 * Starts a child with fork and execve and polls for its end under a deadline. The process id from
 * the start goes to the wait, which also reaps the child, so a started child needs one wait. A
 * start that fails up to the fork yields -1, which the wait passes on; a failure in the child
 * before the program runs shows as exit code 127 instead.
 */
#include "ProgramRun.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

pid_t StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, const std::string& outputPath,
                   const std::string& workingDirectory, TChildEnd end)
{
    // Everything the child needs is made before the fork: after it only async-signal-safe calls
    // are allowed in a threaded parent.
    std::vector<std::string> argumentTexts{path};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argumentTexts) {
        // argv points into argumentTexts, so that vector must not change from here until execve; a
        // reallocation would leave the pointers dangling.
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    std::vector<std::string> environmentTexts;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        // Without a '=' the npos length takes the whole text, so the bare setting HOME matches the
        // variable HOME=/x just as the setting HOME=/y does.
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& setting : environment) {
            replaced = replaced || setting.substr(0, setting.find('=')) == name;
        }
        if (!replaced) {
            environmentTexts.push_back(text);
        }
    }
    // A bare name only takes its variable out.
    for (const std::string& setting : environment) {
        if (setting.find('=') != std::string::npos) {
            environmentTexts.push_back(setting);
        }
    }
    std::vector<char*> envp;
    for (std::string& text : environmentTexts) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);

    const std::string output = outputPath.empty() ? "/dev/null" : outputPath;
    // A relative output path resolves against the parent's directory, since the child changes
    // directory later. Close-on-exec drops this descriptor in the program, while the dup2 copies
    // on 1 and 2 stay open.
    const int outputFile = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int inputFile = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (outputFile < 0 || inputFile < 0) {
        ::close(outputFile);
        ::close(inputFile);
        return -1;
    }
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        // A parent that ended before the request was made is not there to end the child.
        if (end == TChildEnd::WithTheTestProgram &&
            (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent)) {
            ::_exit(127);
        }
        ::dup2(inputFile, STDIN_FILENO);
        ::dup2(outputFile, STDOUT_FILENO);
        ::dup2(outputFile, STDERR_FILENO);
        // After this a relative program path is looked up from the new directory.
        if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0) {
            ::_exit(127);
        }
        ::execve(path.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outputFile);
    ::close(inputFile);
    return child;
}

int WaitForProgram(pid_t child, double timeoutSeconds)
{
    // A failed start must stop here: waitpid with -1 would take any child's status, and kill with
    // -1 would signal every process it may.
    if (child <= 0) {
        return -1;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) {
            return status;
        }
        if (ended < 0 && errno != EINTR) {
            return -1;
        }
        // Checked after waitpid, so a child that has already ended is reported even with a limit
        // of 0.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int RunProgram(const std::string& path, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, const std::string& outputPath,
               double timeoutSeconds, const std::string& workingDirectory)
{
    return WaitForProgram(StartProgram(path, arguments, environment, outputPath, workingDirectory),
                          timeoutSeconds);
}
