// orvtool: builds a container from files, lists a container's entries, extracts one entry with
// its stored form undone, and loads a project or savegame and writes it back as plain XML. Used
// to build the demo game's container and to check containers and stored documents by hand. Exit
// status 0 on success, 1 on any failure, with the reason logged on standard error.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include "data/DataGroup.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/Table.h"
#include "platform/Log.h"
#include "storage/ComposedFile.h"
#include "storage/ContainerRegistry.h"
#include "storage/File.h"
#include "storage/FileReference.h"
#include "storage/MemoryBuffer.h"
#include "storage/ProjectFileReader.h"
#include "storage/XMLNames.h"
#include "storage/XMLStringWriter.h"

namespace {

const char kUsage[] = "Usage: orvtool pack OUT [--pass PHRASE] [--flags N] FILE...\n"
                      "       orvtool list CONTAINER [--pass PHRASE]\n"
                      "       orvtool extract CONTAINER INDEX OUTFILE [--pass PHRASE]\n"
                      "       orvtool resave IN OUT [--pass PHRASE]";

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

// Writes all the bytes to the open descriptor, again after an interrupted write, and closes it;
// false when a write or the close failed.
bool WriteAllAndClose(int descriptor, const TMemoryBuffer& contents)
{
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
    return written;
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
    const bool written = WriteAllAndClose(descriptor, contents);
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

// The root element of savegames; projects have another.
constexpr int32_t kSavegameRoot = 33;
// Enough of a document's start to find its root element behind the declaration.
constexpr uint32_t kSniffLength = 64 * 1024;
// A savegame container holds the savegame and, for savegames but not bookmarks, its thumbnail.
constexpr int kMaximumSavegameEntries = 2;

// One record element of a savegame table, as far as the savegame names it.
struct TScannedRecord
{
    int32_t tableTag = -1;
    int32_t objectId = -1;
    int32_t sortIndex = -1;
    int32_t extraAttribute = -1;
    wxString name;
};

// A forgiving walk over the elements of an XML document, enough to find the root element and
// the identity of the records two levels below it. It never reads past the text; anything it
// does not understand ends the walk, and the reader proper judges the document afterwards.
class TElementScanner
{
public:
    explicit TElementScanner(std::string_view text) : m_text(text) {}

    // The id of the first element, or -1.
    int32_t RootId()
    {
        int32_t id = -1;
        Walk([&id](int depth, int32_t elementId, const TAttributes&) {
            if (depth == 0) {
                id = elementId;
            }
            return false;
        });
        return id;
    }

    std::vector<TScannedRecord> Records()
    {
        std::vector<TScannedRecord> records;
        int32_t tableTag = -1;
        Walk([&](int depth, int32_t elementId, const TAttributes& attributes) {
            if (depth == 1) {
                tableTag = elementId;
            } else if (depth == 2) {
                TScannedRecord record;
                record.tableTag = tableTag;
                for (const auto& [id, value] : attributes) {
                    if (id == 12) {
                        record.name = wxString::FromUTF8(Unescape(value));
                    } else if (id == 13) {
                        record.objectId = ParseNumber(value, -1);
                    } else if (id == 14) {
                        record.sortIndex = ParseNumber(value, -1);
                    } else if (id == 55) {
                        record.extraAttribute = ParseNumber(value, -1);
                    }
                }
                records.push_back(record);
            }
            return true;
        });
        return records;
    }

private:
    using TAttributes = std::vector<std::pair<int32_t, std::string_view>>;

    static int32_t ParseNumber(std::string_view text, int32_t fallback)
    {
        int32_t value = fallback;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size() ? value : fallback;
    }

    // Decodes the predefined entities and character references of an attribute value.
    static std::string Unescape(std::string_view text)
    {
        std::string result;
        size_t i = 0;
        while (i < text.size()) {
            const size_t semicolon = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
            if (semicolon == std::string_view::npos) {
                result += text[i++];
                continue;
            }
            const std::string_view entity = text.substr(i + 1, semicolon - i - 1);
            uint32_t code = 0;
            bool known = true;
            if (entity == "amp") {
                code = '&';
            } else if (entity == "lt") {
                code = '<';
            } else if (entity == "gt") {
                code = '>';
            } else if (entity == "quot") {
                code = '"';
            } else if (entity == "apos") {
                code = '\'';
            } else if (entity.size() > 1 && entity[0] == '#') {
                const bool hex = entity[1] == 'x';
                const std::string_view digits = entity.substr(hex ? 2 : 1);
                const auto [end, error] = std::from_chars(
                    digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
                known = error == std::errc() && end == digits.data() + digits.size() && code != 0 &&
                        code <= 0x10FFFF;
            } else {
                known = false;
            }
            if (!known) {
                result += text[i++];
                continue;
            }
            AppendUtf8(result, code);
            i = semicolon + 1;
        }
        return result;
    }

    static void AppendUtf8(std::string& out, uint32_t code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // Calls visit(depth, element id, attributes) for every start tag until it returns false or
    // the text ends or stops making sense.
    template <typename TVisit> void Walk(TVisit visit)
    {
        const std::string_view text = m_text;
        size_t i = 0;
        int depth = 0;
        TAttributes attributes;
        while (true) {
            i = text.find('<', i);
            if (i == std::string_view::npos || i + 1 >= text.size()) {
                return;
            }
            const char next = text[i + 1];
            if (next == '?' || next == '!') {
                const std::string_view close = text.substr(i, 4) == "<!--" ? "-->"
                                               : next == '?'               ? "?>"
                                                                           : ">";
                const size_t end = text.find(close, i + 2);
                if (end == std::string_view::npos || text.find('[', i) < end) {
                    // Document type declarations with an internal subset are left to the reader.
                    return;
                }
                i = end + close.size();
                continue;
            }
            if (next == '/') {
                --depth;
                i += 2;
                continue;
            }
            size_t p = i + 1;
            while (p < text.size() && !IsSpace(text[p]) && text[p] != '/' && text[p] != '>') {
                ++p;
            }
            const std::string_view name = text.substr(i + 1, p - i - 1);
            const int32_t elementId = GetXMLNameIdUtf8(name.data(), name.data() + name.size());
            attributes.clear();
            bool empty = false;
            while (true) {
                while (p < text.size() && IsSpace(text[p])) {
                    ++p;
                }
                if (p >= text.size()) {
                    return;
                }
                if (text[p] == '>') {
                    ++p;
                    break;
                }
                if (text[p] == '/') {
                    empty = true;
                    p = text.find('>', p);
                    if (p == std::string_view::npos) {
                        return;
                    }
                    ++p;
                    break;
                }
                const size_t equals = text.find('=', p);
                if (equals == std::string_view::npos || equals + 1 >= text.size()) {
                    return;
                }
                size_t nameEnd = equals;
                while (nameEnd > p && IsSpace(text[nameEnd - 1])) {
                    --nameEnd;
                }
                size_t quote = equals + 1;
                while (quote < text.size() && IsSpace(text[quote])) {
                    ++quote;
                }
                if (quote >= text.size() || (text[quote] != '"' && text[quote] != '\'')) {
                    return;
                }
                const size_t valueEnd = text.find(text[quote], quote + 1);
                if (valueEnd == std::string_view::npos) {
                    return;
                }
                const std::string_view attributeName = text.substr(p, nameEnd - p);
                attributes.emplace_back(
                    GetXMLNameIdUtf8(attributeName.data(),
                                     attributeName.data() + attributeName.size()),
                    text.substr(quote + 1, valueEnd - quote - 1));
                p = valueEnd + 1;
            }
            if (!visit(depth, elementId, attributes)) {
                return;
            }
            if (!empty) {
                ++depth;
            }
            i = p;
        }
    }

    std::string_view m_text;
};

std::string_view BufferView(const TMemoryBuffer& buffer)
{
    return std::string_view(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

// Up to limit bytes from the start of a plain file (0: all of it).
bool ReadPlainFile(const wxString& path, uint32_t limit, TMemoryBuffer& contents)
{
    TFile file;
    if (!file.OpenRead(wxFileName(path))) {
        wxLogError("Could not open the file '%s'.", path);
        return false;
    }
    file.ReadToBuffer(contents, limit);
    return true;
}

// Writes the bytes to a file beside the output and renames it over the output once complete, so
// that a failed write never replaces an existing file.
bool ReplaceFile(const wxString& path, const TMemoryBuffer& contents)
{
    const std::string target = path.utf8_string();
    const std::string partial = target + ".part-" + std::to_string(::getpid());
    const int descriptor =
        ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        wxLogError("Could not create the file '%s'.", path);
        return false;
    }
    bool written = WriteAllAndClose(descriptor, contents);
    if (written && std::rename(partial.c_str(), target.c_str()) != 0) {
        written = false;
    }
    if (!written) {
        std::remove(partial.c_str());
        wxLogError("Could not write the file '%s'.", path);
    }
    return written;
}

// A savegame updates the records of its project in place and names them only by table and
// object id. Without the project, the records it names are made empty first, with the identity
// the savegame gives them, so that every record of the savegame is read and written back.
void AddRecordsNamedBy(TOrvaneGame& project, std::string_view savegame)
{
    std::vector<TTable*> touched;
    for (const TScannedRecord& scanned : TElementScanner(savegame).Records()) {
        const int32_t tableId = project.GetTableIdByTag(scanned.tableTag, false);
        TTable* table = nullptr;
        if (scanned.objectId < 0 || !project.GetTable(tableId, table) || table->IsSavegameTable()) {
            continue;
        }
        TOrvaneObject* record = table->AppendNewObject();
        record->GetDataGroup()->SetIdentity(scanned.objectId, scanned.sortIndex,
                                            scanned.extraAttribute, scanned.name);
        table->NoteObjectId(scanned.objectId);
        touched.push_back(table);
    }
    for (TTable* table : touched) {
        table->EnsureIdOrder();
    }
}

// What resave reads: a file name the load steps open (a plain path or a reference into the main
// or the savegame container) and the kind of document.
struct TResaveSource
{
    wxFileName fileName;
    bool savegame = false;
    // The savegame's text, for the records it names.
    TMemoryBuffer text;
};

bool FindResaveSource(const wxString& path, const wxString& passPhrase, TResaveSource& source)
{
    const wxFileName file(path);
    if (!IsComposedFile(file)) {
        TMemoryBuffer head;
        if (!ReadPlainFile(path, kSniffLength, head)) {
            return false;
        }
        source.fileName = file;
        source.savegame = TElementScanner(BufferView(head)).RootId() == kSavegameRoot;
        return !source.savegame || ReadPlainFile(path, 0, source.text);
    }

    TComposedFile container;
    if (!container.Open(file, passPhrase, -1)) {
        return false;
    }
    const int count = container.GetEntryCount();
    if (count <= 0) {
        wxLogError("The container '%s' has no entries.", path);
        return false;
    }
    if (count <= kMaximumSavegameEntries && container.UnpackEntry(0, wxString(), source.text) &&
        TElementScanner(BufferView(source.text)).RootId() == kSavegameRoot) {
        source.savegame = true;
        source.fileName = file;
        source.fileName.SetExt(FormatReferenceExtension(file.GetExt(), eContainerSavegame, -1, 0));
        return OpenSavegameContainer(file, passPhrase);
    }
    source.fileName = file;
    source.fileName.SetExt(FormatReferenceExtension(file.GetExt(), eContainerMain, -1, count - 1));
    return OpenMainContainer(file, passPhrase);
}

bool ResaveDocument(const wxString& inPath, const wxString& outPath, const wxString& passPhrase)
{
    // The documents name their elements "T" and an id; the names are needed to look at them.
    CreateXMLNames();
    TResaveSource source;
    if (!FindResaveSource(inPath, passPhrase, source)) {
        return false;
    }
    // The start-up of the game enables table sorting; files are written in the save order.
    SetTableSortingEnabled(true);
    TOrvaneGame project;
    bool loaded = false;
    if (source.savegame) {
        project.ClearAll();
        AddRecordsNamedBy(project, BufferView(source.text));
        loaded = project.LoadSavegame(source.fileName, passPhrase);
    } else {
        // A plain file is opened from its own directory, as the game does; a reference is found
        // through its container wherever the current directory is.
        TParsedFileReference reference;
        const bool plain = !ParseFileReference(source.fileName, reference);
        loaded = project.LoadFile(source.fileName, passPhrase, kFileKindProject, eReadStartup,
                                  nullptr, nullptr, nullptr) &&
                 project.LoadGame(source.fileName, passPhrase, eReadMain, plain, nullptr, nullptr);
    }
    if (!loaded) {
        wxLogError("The file '%s' could not be loaded.", inPath);
        return false;
    }
    TXMLStringWriter writer;
    writer.SetSavegame(source.savegame);
    if (!project.Save(writer, nullptr) || !writer.Finish()) {
        wxLogError("The file '%s' could not be saved.", inPath);
        return false;
    }
    return ReplaceFile(outPath, writer.GetBuffer());
}

bool Resave(const TArguments& arguments)
{
    if (arguments.positional.size() != 2) {
        return UsageError();
    }
    // Loading a plain project makes its directory the current one, so the output is named
    // absolutely first.
    wxFileName output(arguments.positional[1]);
    output.MakeAbsolute();
    const bool succeeded =
        ResaveDocument(arguments.positional[0], output.GetFullPath(), arguments.passPhrase);
    ReleaseSchemaGlobals();
    return succeeded;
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
    if (command == "resave") {
        return ParseArguments(argc, argv, false, arguments) && Resave(arguments);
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
