// Runs another program of the build (the player) as a child process with an environment of the
// test's choosing, its standard output and error going to one file, and waits for it with a time
// limit. For tests and benchmarks that must see a whole program start, run and end. Main thread
// only.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Whether the child ends when the test program ends: a helper such as an X server must not
// outlive a test program that crashed. The kernel sends the child SIGTERM when the thread that
// started it ends, so only the main thread may start such a child.
enum class TChildEnd
{
    Own,
    WithTheTestProgram
};

// Starts the program with the arguments (the program's path is passed as the first one). The
// environment is the current one with each "NAME=VALUE" of the list set over it, and without each
// variable that the list gives as a bare "NAME". Standard input
// is /dev/null; standard output and error go to the output file (created or emptied), or to
// /dev/null when it is empty. The program starts in the working directory when one is given.
// -1 when the child could not be started.
pid_t StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, const std::string& outputPath,
                   const std::string& workingDirectory = std::string(),
                   TChildEnd end = TChildEnd::Own);

// Waits for the child's end up to the time limit and returns its raw wait status (WIFEXITED and
// the rest apply). When the limit passes first the child is killed and -1 returned.
int WaitForProgram(pid_t child, double timeoutSeconds);

// StartProgram and WaitForProgram in one.
int RunProgram(const std::string& path, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, const std::string& outputPath,
               double timeoutSeconds, const std::string& workingDirectory = std::string());
