#include "CrashDumpWriter.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <wx/log.h>

#include "BuildInfo.h"
#include "DescriptorWrite.h"

namespace {

// The writer the handler reports through; null while none is installed.
std::atomic<const CrashDumpWriter*> s_writer{nullptr};
// The thread writing the report, 0 before any crash. A second crashing thread waits for it; the
// same thread crashing again inside the handler ends the process at once.
std::atomic<long> s_reportingThread{0};

// A stack overflow leaves no room to run the handler on the thread's own stack.
constexpr size_t kAlternateStackSize = 256 * 1024;
alignas(16) char s_alternateStack[kAlternateStackSize];

// How long a second crashing thread leaves the first one to finish its report.
constexpr time_t kSecondCrashWaitSeconds = 10;

size_t TextLength(const char* text)
{
    size_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    return length;
}

// A fixed buffer that builds one line without allocating; text past its end is cut off.
class TSignalSafeLine
{
public:
    void Append(const char* text, size_t length)
    {
        for (size_t i = 0; i < length && m_length < sizeof m_text; ++i) {
            m_text[m_length++] = text[i];
        }
    }
    void Append(const char* text) { Append(text, TextLength(text)); }
    void Append(const std::string& text) { Append(text.data(), text.size()); }
    void AppendDecimal(long value)
    {
        char digits[24];
        size_t count = 0;
        const bool negative = value < 0;
        unsigned long magnitude =
            negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (negative) {
            Append("-", 1);
        }
        while (count > 0) {
            Append(&digits[--count], 1);
        }
    }
    void AppendHex(uintptr_t value)
    {
        static const char kDigits[] = "0123456789abcdef";
        char digits[2 * sizeof value];
        for (size_t i = 0; i < sizeof digits; ++i) {
            digits[sizeof digits - 1 - i] = kDigits[value & 0xf];
            value >>= 4;
        }
        Append("0x", 2);
        Append(digits, sizeof digits);
    }
    const char* Text() const { return m_text; }
    size_t Length() const { return m_length; }

private:
    char m_text[8192];
    size_t m_length = 0;
};

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "unexpected signal";
    }
}

} // namespace

const int CrashDumpWriter::kSignals[kSignalCount] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

CrashDumpWriter::CrashDumpWriter(const wxString& applicationName)
    : m_applicationName(applicationName.empty() ? wxString("Application") : applicationName)
{
    PrepareTexts(wxString());
    const CrashDumpWriter* expected = nullptr;
    if (!s_writer.compare_exchange_strong(expected, this)) {
        wxLogWarning("A crash report writer is already installed; a second one is not.");
        return;
    }
    // The first backtrace loads the unwinder library, which allocates; that must not happen for
    // the first time inside the handler.
    void* frame = nullptr;
    backtrace(&frame, 1);

    stack_t stack{};
    stack.ss_sp = s_alternateStack;
    stack.ss_size = kAlternateStackSize;
    ::sigaltstack(&stack, &m_previousStack);

    struct sigaction action = {};
    action.sa_sigaction = &CrashDumpWriter::TopLevelExceptionFilter;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals) {
        sigaddset(&action.sa_mask, signal);
    }
    for (int i = 0; i < kSignalCount; ++i) {
        ::sigaction(kSignals[i], &action, &m_previousActions[i]);
    }
    m_installed = true;
}

CrashDumpWriter::~CrashDumpWriter()
{
    if (!m_installed) {
        return;
    }
    for (int i = 0; i < kSignalCount; ++i) {
        ::sigaction(kSignals[i], &m_previousActions[i], nullptr);
    }
    ::sigaltstack(&m_previousStack, nullptr);
    s_writer.store(nullptr);
}

void CrashDumpWriter::SetDumpDirectory(const wxString& directory)
{
    PrepareTexts(directory);
}

void CrashDumpWriter::SetLogDescriptor(int descriptor)
{
    m_logDescriptor.store(descriptor);
}

void CrashDumpWriter::DetachLogDescriptor()
{
    m_logDescriptor.store(-1);
}

wxString CrashDumpWriter::GetDumpPath() const
{
    return wxString::FromUTF8(m_texts.load()->dumpPath);
}

void CrashDumpWriter::PrepareTexts(const wxString& directory)
{
    wxString folder = directory;
    if (!folder.empty() && !folder.EndsWith("/")) {
        folder += "/";
    }
    const std::string path = (folder + m_applicationName + ".dmp").utf8_string();
    auto texts = std::make_unique<TTexts>();
    texts->dumpPath = path;
    texts->savedMessage = "Abnormal program termination. Saved dump file to '" + path + "'";
    texts->createFailedStart =
        "Abnormal program termination. Failed to create dump file '" + path + "' (error ";
    texts->saveFailedStart =
        "Abnormal program termination. Failed to save dump file to '" + path + "' (error ";
    texts->executableMessage = std::string("Executable: Orvane ") + kEngineVersion +
                               " (Build date: " + kEngineBuildDate + ", Build " +
                               std::to_string(kEngineBuildNumber) + ")";
    m_allTexts.push_back(std::move(texts));
    m_texts.store(m_allTexts.back().get(), std::memory_order_release);
}

void CrashDumpWriter::TopLevelExceptionFilter(int signal, siginfo_t* info, void* context)
{
    const long self = ::syscall(SYS_gettid);
    long expected = 0;
    if (s_reportingThread.compare_exchange_strong(expected, self)) {
        const CrashDumpWriter* writer = s_writer.load();
        if (writer != nullptr) {
            writer->WriteDumpAndReport(signal, info);
        }
    } else if (expected != self) {
        // The first thread's signal ends the process once its report is written.
        timespec wait{kSecondCrashWaitSeconds, 0};
        ::nanosleep(&wait, nullptr);
    }
    // With the default action back, the signal (pending until the handler returns, or raised
    // again by the faulting instruction) ends the process as if no handler had been there.
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signal, &defaultAction, nullptr);
    ::raise(signal);
}

void CrashDumpWriter::WriteDumpAndReport(int signal, const siginfo_t* info) const
{
    const TTexts* texts = m_texts.load(std::memory_order_acquire);
    TSignalSafeLine message;
    const int dump = ::open(texts->dumpPath.c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (dump < 0) {
        const int error = errno;
        message.Append(texts->createFailedStart);
        message.AppendDecimal(error);
        message.Append(")");
    } else {
        TSignalSafeLine head;
        head.Append("Signal: ");
        head.AppendDecimal(signal);
        head.Append(" (");
        head.Append(SignalName(signal));
        head.Append(")\nAddress: ");
        // Only a fault raised by the processor has an address; a signal sent by a process
        // (abort, kill) has none.
        if (info != nullptr && info->si_code > 0 && signal != SIGABRT) {
            head.AppendHex(reinterpret_cast<uintptr_t>(info->si_addr));
        } else {
            head.Append("none");
        }
        head.Append("\n");
        head.Append(texts->executableMessage);
        head.Append("\nBacktrace:\n");
        bool saved = WriteToDescriptor(dump, head.Text(), head.Length());
        int error = errno;
        if (saved) {
            void* frames[64];
            const int count = backtrace(frames, 64);
            backtrace_symbols_fd(frames, count, dump);
        }
        if (::close(dump) != 0 && saved) {
            saved = false;
            error = errno;
        }
        if (saved) {
            message.Append(texts->savedMessage);
        } else {
            message.Append(texts->saveFailedStart);
            message.AppendDecimal(error);
            message.Append(")");
        }
    }
    WriteReportLine(message.Text(), message.Length());
    WriteReportLine(texts->executableMessage.data(), texts->executableMessage.size());
}

void CrashDumpWriter::WriteReportLine(const char* text, size_t length) const
{
    TSignalSafeLine line;
    line.Append("Error: ");
    line.Append(text, length);
    line.Append("\n");
    const int log = m_logDescriptor.load();
    if (log >= 0 && log != STDERR_FILENO) {
        WriteToDescriptor(log, line.Text(), line.Length());
    }
    WriteToDescriptor(STDERR_FILENO, line.Text(), line.Length());
}
