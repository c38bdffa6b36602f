// Writes a crash report when the process dies of SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT: the
// file "<dump directory><application>.dmp" (signal, faulting address, version, backtrace) and two
// error lines to the log's descriptor and to standard error; then the signal's default action ends
// the process. One writer per process; its constructor installs the handlers and an alternate
// stack for the constructing thread. The handler uses only async-signal-safe calls, so every text
// it writes is prepared beforehand. Configure it from the main thread.
#pragma once

#include <atomic>
#include <csignal>
#include <memory>
#include <string>
#include <vector>
#include <wx/string.h>

class CrashDumpWriter
{
public:
    // The application name gives the dump file its name; "Application" when empty.
    explicit CrashDumpWriter(const wxString& applicationName = wxString());
    // Puts back the handlers and the alternate stack that were there before.
    ~CrashDumpWriter();
    CrashDumpWriter(const CrashDumpWriter&) = delete;
    CrashDumpWriter& operator=(const CrashDumpWriter&) = delete;

    // The directory that receives the dump; it ends with "/" (one is added when missing). Until it
    // is set the dump goes to the working directory.
    void SetDumpDirectory(const wxString& directory);
    // The open log file's descriptor, which receives the report's lines besides standard error.
    // The writer never closes it; detach it before the log file is closed.
    void SetLogDescriptor(int descriptor);
    void DetachLogDescriptor();

    // Full path of the dump file as it would be written now.
    wxString GetDumpPath() const;

    // The signal handler: writes the dump and the messages once, then re-raises the signal with
    // its default action.
    static void TopLevelExceptionFilter(int signal, siginfo_t* info, void* context);

private:
    // Everything the handler writes apart from numbers, prepared outside the handler.
    struct TTexts
    {
        std::string dumpPath;
        std::string savedMessage;      // complete line text
        std::string createFailedStart; // followed by the error number and ")"
        std::string saveFailedStart;   // followed by the error number and ")"
        std::string executableMessage; // complete line text
    };

    void PrepareTexts(const wxString& directory);
    // Writes the dump file and reports the outcome; async-signal-safe.
    void WriteDumpAndReport(int signal, const siginfo_t* info) const;
    void WriteReportLine(const char* text, size_t length) const;

    static constexpr int kSignalCount = 5;
    static const int kSignals[kSignalCount];

    wxString m_applicationName;
    // Texts stay alive until the writer goes, so a crash during a change still reads whole ones.
    std::vector<std::unique_ptr<TTexts>> m_allTexts;
    std::atomic<const TTexts*> m_texts{nullptr};
    std::atomic<int> m_logDescriptor{-1};
    struct sigaction m_previousActions[kSignalCount] = {};
    stack_t m_previousStack = {};
    bool m_installed = false;
};
