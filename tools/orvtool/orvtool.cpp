// orvtool: builds a container from files, lists a container's entries and extracts one entry
// with its stored form undone. Used to build the demo game's container and to check containers
// by hand. Exit status 0 on success, 1 on any failure, with the reason logged on standard error.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include "platform/Log.h"
#include "storage/ComposedFile.h"
#include "storage/FileReference.h"
#include "storage/MemoryBuffer.h"

namespace {

const char kUsage[] = "Usage: orvtool pack OUT [--pass PHRASE] [--flags N] FILE...\n"
                      "       orvtool list CONTAINER [--pass PHRASE]\n"
                      "       orvtool extract CONTAINER INDEX OUTFILE [--pass PHRASE]";

// The highest combination of the five storage flag bits.
constexpr uint32_t kAllStorageFlags = 31;

struct TArguments
{
    std::vector<wxString> positional;
    wxString passPhrase;
    uint32_t flags = 0;
};

// Arguments are taken as UTF-8, the encoding of file names and pass phrases in the game.
bool ToText(const char* argument, wxString& text)
{
    text = wxString::FromUTF8(argument);
    if (text.empty() && argument[0] != '\0') {
        wxLogError("An argument is not valid UTF-8 text.");
        return false;
    }
    return true;
}

template <typename TNumber> bool ParseWholeNumber(const wxString& text, TNumber& value)
{
    const std::string utf8 = text.utf8_string();
    const char* last = utf8.data() + utf8.size();
    const auto [end, error] = std::from_chars(utf8.data(), last, value);
    return error == std::errc() && end == last && !utf8.empty();
}

bool ParseArguments(int argc, char** argv, bool flagsAllowed, TArguments& arguments)
{
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        const bool isPass = option == "--pass";
        const bool isFlags = flagsAllowed && option == "--flags";
        if (!isPass && !isFlags) {
            wxString text;
            if (!ToText(argv[i], text)) {
                return false;
            }
            arguments.positional.push_back(text);
            continue;
        }
        if (i + 1 >= argc) {
            wxLogError("The option %s needs a value.", wxString::FromUTF8(option));
            return false;
        }
        wxString value;
        if (!ToText(argv[++i], value)) {
            return false;
        }
        if (isPass) {
            arguments.passPhrase = value;
        } else if (!ParseWholeNumber(value, arguments.flags) ||
                   arguments.flags > kAllStorageFlags) {
            wxLogError("The storage flags must be a number from 0 to 31, not '%s'.", value);
            return false;
        }
    }
    return true;
}

bool UsageError()
{
    wxLogError("%s", kUsage);
    return false;
}

bool Pack(const TArguments& arguments)
{
    if (arguments.positional.size() < 2) {
        return UsageError();
    }
    // Kind 'g' is the one kind whose builder keeps the given file name.
    TComposedFile container;
    container.Reset(-1, eContainerSavegame, true);
    TReferenceMap references;
    for (size_t i = 1; i < arguments.positional.size(); ++i) {
        const wxString& source = arguments.positional[i];
        wxFileName reference;
        if (source.empty()) {
            wxLogError("An empty file name cannot be packed.");
            return false;
        }
        if (!container.AddFile(wxFileName(source), reference, references, arguments.flags, false)) {
            return false;
        }
    }
    return container.Build(wxFileName(arguments.positional[0]), arguments.passPhrase, nullptr);
}

bool OpenContainer(const wxString& path, const wxString& passPhrase, TComposedFile& container)
{
    return container.Open(wxFileName(path), passPhrase, -1);
}

bool List(const TArguments& arguments)
{
    if (arguments.positional.size() != 1) {
        return UsageError();
    }
    TComposedFile container;
    if (!OpenContainer(arguments.positional[0], arguments.passPhrase, container)) {
        return false;
    }
    container.WriteListing(stdout);
    if (std::fflush(stdout) != 0) {
        wxLogError("The listing could not be written.");
        return false;
    }
    return true;
}

// Writes the bytes to a regular file. A FIFO or device given as the output is refused rather
// than waited on.
bool WriteOutput(const wxString& path, const TMemoryBuffer& contents)
{
    const std::string native = path.utf8_string();
    const int descriptor =
        ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat info
    {
    };
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        wxLogError("Could not create the file '%s'.", path);
        return false;
    }
    const uint8_t* bytes = contents.GetData();
    uint32_t remaining = contents.GetLength();
    bool written = true;
    while (remaining > 0) {
        const ssize_t count = ::write(descriptor, bytes, remaining);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            written = false;
            break;
        }
        bytes += count;
        remaining -= static_cast<uint32_t>(count);
    }
    if (::close(descriptor) != 0) {
        written = false;
    }
    if (!written) {
        std::remove(native.c_str());
        wxLogError("Could not write the file '%s'.", path);
    }
    return written;
}

bool Extract(const TArguments& arguments)
{
    if (arguments.positional.size() != 3) {
        return UsageError();
    }
    int index = 0;
    if (!ParseWholeNumber(arguments.positional[1], index) || index < 0) {
        wxLogError("The entry index must be a number from 0 on, not '%s'.",
                   arguments.positional[1]);
        return false;
    }
    TComposedFile container;
    if (!OpenContainer(arguments.positional[0], arguments.passPhrase, container)) {
        return false;
    }
    // PNG sizes are scrambled with the key of the source's base name, which the container does
    // not keep: the output file's name stands for it.
    const wxFileName output(arguments.positional[2]);
    TMemoryBuffer contents;
    return container.UnpackEntry(index, output.GetName(), contents) &&
           WriteOutput(arguments.positional[2], contents);
}

bool Run(int argc, char** argv)
{
    if (argc < 2) {
        return UsageError();
    }
    const std::string command = argv[1];
    TArguments arguments;
    if (command == "pack") {
        return ParseArguments(argc, argv, true, arguments) && Pack(arguments);
    }
    if (command == "list") {
        return ParseArguments(argc, argv, false, arguments) && List(arguments);
    }
    if (command == "extract") {
        return ParseArguments(argc, argv, false, arguments) && Extract(arguments);
    }
    return UsageError();
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        std::fputs("Could not initialise the wxWidgets base library.\n", stderr);
        return 1;
    }
    InitStandardErrorLog();
    const bool succeeded = Run(argc, argv);
    wxLog::FlushActive();
    return succeeded ? 0 : 1;
}
