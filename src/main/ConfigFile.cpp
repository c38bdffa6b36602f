/*
 * Reads config.ini into the start-up settings and writes the sound volumes back into it. Both
 * reading functions gather pointers to the settings in one structure, where null means "leave
 * alone", and then share one path: the file is opened and decoded, each line is split into key and
 * value, and the key chooses the setter that checks the value. Writing loads the same file, keeps
 * each line that is not a volume, appends five new volume lines and swaps the result in through a
 * temporary file. A missing file is passed over silently, an unreadable one with a warning.
 */
#include "ConfigFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/convauto.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textfile.h>

#include "platform/DescriptorWrite.h"

namespace {

// Where the settings go. With a null pointer the key is still recognised but its value is dropped.
// Both ReadConfigFile functions fill the structure by position, and many neighbours have the same
// type, so a changed order of members compiles without complaint and sends values to the wrong
// settings.
struct TConfigTargets
{
    wxString* gameFileName;
    bool* fullScreen;
    bool* intro;
    int32_t* resolutionMode;
    bool* textureForWideScreen;
    TWindowSize* windowSize;
    bool* textureCompression;
    int32_t* compressionQuality;
    int32_t* colourReduction;
    int32_t* logLevel;
    wxString* language;
    int32_t* musicVolume;
    int32_t* soundVolume;
    int32_t* speechVolume;
    int32_t* movieVolume;
    int32_t* globalVolume;
    // Only the whole settings structure has it.
    int32_t* scriptMemoryLimitMb = nullptr;
};

// One value word and its meaning, for the keys with a fixed set of values.
struct TChoice
{
    // FindChoice lowers only the value from the file, so a word with a capital letter here would
    // never match.
    const char* word; // lower case
    int32_t meaning;
};

const TChoice kYesNo[] = {{"yes", 1}, {"no", 0}};
const TChoice kDisabledEnabled[] = {{"disabled", 0}, {"enabled", 1}};
const TChoice kQualities[] = {{"low", 0}, {"medium", 1}, {"high", 2}};
// The words are compared as text and the stored number is not the depth: "16" stores 2, and "016"
// matches nothing.
const TChoice kColourDepths[] = {{"32", 0}, {"20", 1}, {"16", 2}};
const TChoice kLogLevels[] = {
    {"error", kLogLevelError}, {"warning", kLogLevelWarning}, {"info", kLogLevelInfo}};
const TChoice kResolutionModes[] = {
    {"desktop", kResolutionDesktop}, {"game", kResolutionGame}, {"auto", kResolutionAuto}};

// The lines that the volume rewrite replaces start with these, in lower case.
const char* const kVolumeKeys[] = {"musicvolume", "soundvolume", "speechvolume", "movievolume",
                                   "globalvolume"};

// Accepts the directory with or without its final slash: "data" and "data/" both give
// "data/config.ini". An empty directory gives the bare name, which is relative to the working
// directory.
wxString SettingsFilePath(const wxString& directory, const char* name)
{
    if (!directory.empty() && !directory.EndsWith("/")) {
        return directory + "/" + name;
    }
    return directory + name;
}

// Missing and Unreadable are kept apart because the callers treat a missing file as normal and
// warn about an unreadable one.
enum class TOpenResult
{
    Missing,
    Unreadable,
    Opened
};

// wxTextFile answers a text it cannot decode (a UTF-8 byte-order mark before bytes that are not
// UTF-8, for instance) with success and no lines. Decoded, a file holding more than a byte-order
// mark always has a line, so that answer means the text was lost; rewriting the file from it would
// throw the user's settings away.
bool LostItsText(const wxString& path, const wxTextFile& file)
{
    if (file.GetLineCount() > 0) {
        return false;
    }
    // Looks at the raw bytes, since the decoded text can no longer tell an empty file from a lost
    // one. If they cannot be read either, the text counts as lost, which keeps the file from being
    // rewritten.
    wxFile raw;
    if (!raw.Open(path)) {
        return true;
    }
    // Four bytes hold the longest byte-order mark, that of UTF-32. A shorter file just gives a
    // smaller count.
    char start[4];
    const ssize_t count = raw.Read(start, sizeof start);
    const wxFileOffset size = raw.Length();
    if (count < 0 || size < 0) {
        return true;
    }
    size_t markLength = 0;
    // A null result means that no mark was recognised, so its length is taken as 0.
    if (wxConvAuto::GetBOMChars(wxConvAuto::DetectBOM(start, static_cast<size_t>(count)),
                                &markLength) == nullptr) {
        markLength = 0;
    }
    // An empty file gives 0 > 0 and one holding just the three-byte UTF-8 mark gives 3 > 3, so
    // neither has lost anything. A file of 20 bytes with that mark and no lines gives 20 > 3: its
    // text is gone.
    return static_cast<uint64_t>(size) > markLength;
}

TOpenResult OpenSettingsFile(const wxString& path, wxTextFile& file)
{
    // Only a regular file is read: a pipe of that name would block the start.
    if (!wxFileName::FileExists(path)) {
        return TOpenResult::Missing;
    }
    // The library's own messages would say the same as the caller's single warning.
    wxLogNull quiet;
    // wxConvAuto goes by the byte-order mark and without one tries UTF-8 before its fallback
    // encoding. LostItsText runs only after a successful open, and its own file access is covered
    // by the silenced log too.
    if (!file.Open(path, wxConvAuto()) || LostItsText(path, file)) {
        return TOpenResult::Unreadable;
    }
    return TOpenResult::Opened;
}

template <size_t N>
bool FindChoice(const wxString& value, const TChoice (&choices)[N], int32_t& meaning)
{
    // Only a match writes to meaning. SetLogLevel relies on this when it passes the setting
    // itself.
    const wxString lower = value.Lower();
    for (const TChoice& choice : choices) {
        if (lower == choice.word) {
            meaning = choice.meaning;
            return true;
        }
    }
    return false;
}

template <size_t N>
void SetChoice(const wxString& value, const TChoice (&choices)[N], int32_t* target)
{
    // An unknown word is dropped without a warning and the setting keeps its value; the resolution
    // and the log level have setters of their own that warn.
    int32_t meaning = 0;
    if (target != nullptr && FindChoice(value, choices, meaning)) {
        *target = meaning;
    }
}

template <size_t N> void SetChoice(const wxString& value, const TChoice (&choices)[N], bool* target)
{
    int32_t meaning = 0;
    if (target != nullptr && FindChoice(value, choices, meaning)) {
        *target = meaning != 0;
    }
}

// A volume is decimal digits only, 0 to 100; anything else is ignored.
void SetVolume(const wxString& value, int32_t* target)
{
    // Without the test for an empty value, "MusicVolume =" would run through the loop zero times
    // and set the volume to 0.
    if (target == nullptr || value.empty()) {
        return;
    }
    int32_t volume = 0;
    for (const wxUniChar character : value) {
        if (character < '0' || character > '9') {
            return;
        }
        // The limit is checked after each digit, so the number never grows beyond 1009 and a long
        // row of digits cannot overflow. "100" passes as 1, 10, 100; "250" stops at its third
        // digit; "007" gives 7; "50%" and "-5" fail on the character that is no digit.
        volume = volume * 10 + static_cast<int32_t>(character.GetValue() - '0');
        if (volume > 100) {
            return;
        }
    }
    *target = volume;
}

void SetResolution(const wxString& value, const TConfigTargets& targets)
{
    // Returns before the value is looked at, so a resolution already chosen on the command line
    // also keeps a bad value in the file from causing a warning.
    if (targets.resolutionMode == nullptr) {
        return;
    }
    int32_t mode = 0;
    TWindowSize size;
    if (FindChoice(value, kResolutionModes, mode)) {
        *targets.resolutionMode = mode;
    } else if (ParseWindowSize(value, size)) {
        *targets.resolutionMode = kResolutionWindowSize;
        // The mode and the size are separate pointers, and a caller may ask for the mode alone. A
        // named mode leaves the size as it was.
        if (targets.windowSize != nullptr) {
            *targets.windowSize = size;
        }
    } else {
        wxLogWarning("Invalid value for parameter Resolution in config file.");
    }
}

void SetLogLevel(const wxString& value, int32_t* target)
{
    if (target == nullptr) {
        return;
    }
    // Writes straight into the setting, which stays unchanged when the word is unknown.
    if (!FindChoice(value, kLogLevels, *target)) {
        wxLogWarning("Invalid value for parameter LogLevel in config file.");
    }
}

// The game file may be written in double quotes so that it can hold blanks; without a closing
// quote the value is read like any other.
wxString FileValue(const wxString& textAfterEquals, const wxString& value)
{
    // Works on the rest of the line because value already ends at the first blank. From "my
    // game.exe" in quotes it takes my game.exe and ignores what follows the closing quote; with
    // that quote absent, the result is "my, opening quote included. Two quotes in a row give an
    // empty name.
    if (textAfterEquals.StartsWith("\"")) {
        const size_t closing = textAfterEquals.find('"', 1);
        if (closing != wxString::npos) {
            return textAfterEquals.substr(1, closing - 1);
        }
    }
    return value;
}

// Applies one "key = value" line; false when the key is not one of the settings file's keys.
bool ApplySetting(const wxString& key, const wxString& value, const wxString& textAfterEquals,
                  const TConfigTargets& targets)
{
    // Keys are compared without case. The answer concerns the key alone: a known key with a bad
    // value or a null target still counts as understood, so ReadConfigLines does not warn about
    // the line as well.
    const wxString name = key.Lower();
    if (name == "language") {
        if (targets.language != nullptr) {
            *targets.language = value;
        }
    } else if (name == "file") {
        if (targets.gameFileName != nullptr) {
            *targets.gameFileName = FileValue(textAfterEquals, value);
        }
    } else if (name == "musicvolume") {
        SetVolume(value, targets.musicVolume);
    } else if (name == "soundvolume") {
        SetVolume(value, targets.soundVolume);
    } else if (name == "speechvolume") {
        SetVolume(value, targets.speechVolume);
    } else if (name == "movievolume") {
        SetVolume(value, targets.movieVolume);
    } else if (name == "globalvolume") {
        SetVolume(value, targets.globalVolume);
    } else if (name == "fullscreen") {
        SetChoice(value, kYesNo, targets.fullScreen);
    } else if (name == "intro") {
        SetChoice(value, kYesNo, targets.intro);
    } else if (name == "resolution") {
        SetResolution(value, targets);
    } else if (name == "usetextureforwidescreen") {
        SetChoice(value, kYesNo, targets.textureForWideScreen);
    } else if (name == "usetexturecompression") {
        SetChoice(value, kDisabledEnabled, targets.textureCompression);
    } else if (name == "texturecompressionquality") {
        SetChoice(value, kQualities, targets.compressionQuality);
    } else if (name == "maxcolordepth") {
        SetChoice(value, kColourDepths, targets.colourReduction);
    } else if (name == "loglevel") {
        SetLogLevel(value, targets.logLevel);
    } else if (name == "scriptmemorylimit") {
        // The null test comes first, so a limit given on the command line means the file's value
        // is neither parsed nor warned about.
        if (targets.scriptMemoryLimitMb != nullptr &&
            !ParseScriptMemoryLimit(value, *targets.scriptMemoryLimitMb)) {
            wxLogWarning("Invalid value for parameter ScriptMemoryLimit in config file.");
        }
    } else {
        return false;
    }
    return true;
}

// Applies one line; false when it is not understood (no "=" or an unknown key). Blanks are
// spaces only: a tab is part of the key or the value.
bool ApplyLine(const wxString& line, const TConfigTargets& targets)
{
    // The first "=" divides the line, so later ones belong to the value.
    const size_t equals = line.find('=');
    if (equals == wxString::npos) {
        return false;
    }
    // With no blank in the line find() gives npos, the largest size_t, and the minimum is the
    // position of "=". A line that starts with a blank gets an empty key and is not understood.
    const size_t keyEnd = std::min(line.find(' '), equals);
    size_t valueStart = equals + 1;
    // In "Intro = no" the "=" is at 6, the key ends at 5 and the value starts at 8. For "Intro="
    // the start equals the length of the line and the value is empty.
    while (valueStart < line.length() && line[valueStart] == ' ') {
        ++valueStart;
    }
    // The value ends at the next blank, so words after it are ignored. Only the file name can hold
    // blanks, which is why the whole rest of the line is passed along too.
    const size_t valueEnd = line.find(' ', valueStart);
    const wxString value = line.substr(
        valueStart, valueEnd == wxString::npos ? wxString::npos : valueEnd - valueStart);
    return ApplySetting(line.substr(0, keyEnd), value, line.substr(valueStart), targets);
}

// True means that at least one line was not understood, not that reading succeeded. A missing or
// unreadable file gives false, just as a file without such lines does.
bool ReadConfigLines(const wxString& path, const TConfigTargets& targets)
{
    wxTextFile file;
    const TOpenResult opened = OpenSettingsFile(path, file);
    if (opened == TOpenResult::Missing) {
        return false;
    }
    if (opened == TOpenResult::Unreadable) {
        wxLogWarning("Could not read the settings file '%s'; its settings are not used.", path);
        return false;
    }
    bool notUnderstood = false;
    // A line that is not understood does not stop the reading. Lines are applied in order, so when
    // a key appears twice the last usable value stays.
    for (size_t index = 0; index < file.GetLineCount(); ++index) {
        const wxString& line = file.GetLine(index);
        // The comment signs count only as the first character; with a blank before it, "#" starts
        // an ordinary line.
        if (line.empty() || line[0] == '\'' || line[0] == '#') {
            continue;
        }
        if (!ApplyLine(line, targets)) {
            notUnderstood = true;
            wxLogWarning("Line %zu of the settings file '%s' is not understood and is ignored.",
                         index + 1, path);
        }
    }
    return notUnderstood;
}

// Writes the bytes to a fresh file at the temporary path with the given permissions and renames
// it over the target. On failure the target is untouched, the temporary file is gone and errno
// says why.
bool ReplaceFile(const std::string& target, const std::string& temporary, const char* bytes,
                 size_t length, mode_t mode)
{
    // A file left by an earlier failed run, or a link planted under that name, is removed rather
    // than written through.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
        return false;
    }
    // O_EXCL makes the call fail if the name has reappeared since the removal. The file starts out
    // readable by its owner alone and gets its real permissions through fchmod, which the umask
    // does not reduce.
    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return false;
    }
    // The steps stop at the first failure, so errno belongs to that step. The fsync comes before
    // the rename so that the target's name is not given to contents that have yet to reach the
    // disk.
    bool written = ::fchmod(descriptor, mode) == 0 &&
                   WriteToDescriptor(descriptor, bytes, length) && ::fsync(descriptor) == 0;
    // Saved at once because close() may overwrite errno.
    int error = errno;
    // A failing close can report a late write error, so it counts as a failure, but it does not
    // replace an earlier error.
    if (::close(descriptor) != 0 && written) {
        written = false;
        error = errno;
    }
    // Renaming within one directory swaps the file in a single step: a reader sees the old
    // contents or the new ones, never a part.
    if (written && ::rename(temporary.c_str(), target.c_str()) == 0) {
        return true;
    }
    if (written) {
        error = errno;
    }
    ::unlink(temporary.c_str());
    // The removal above may have changed errno, and the caller builds its message from it.
    errno = error;
    return false;
}

} // namespace

bool ReadConfigFile(const wxString& directory, wxString* gameFileName, bool* fullScreen,
                    bool* intro, int32_t* resolutionMode, bool* textureForWideScreen,
                    TWindowSize* windowSize, bool* textureCompression, int32_t* compressionQuality,
                    int32_t* colourReduction, int32_t* logLevel, int32_t* savegameNumber,
                    wxString* language, int32_t* musicVolume, int32_t* soundVolume,
                    int32_t* speechVolume, int32_t* movieVolume, int32_t* globalVolume)
{
    // The savegame number has no key; the pointer is taken for the caller's symmetry only.
    (void)savegameNumber;
    // The script memory limit is left out and stays null, so this function recognises that key but
    // cannot deliver its value.
    const TConfigTargets targets{gameFileName,
                                 fullScreen,
                                 intro,
                                 resolutionMode,
                                 textureForWideScreen,
                                 windowSize,
                                 textureCompression,
                                 compressionQuality,
                                 colourReduction,
                                 logLevel,
                                 language,
                                 musicVolume,
                                 soundVolume,
                                 speechVolume,
                                 movieVolume,
                                 globalVolume};
    return ReadConfigLines(SettingsFilePath(directory, "config.ini"), targets);
}

bool ReadConfigFile(const wxString& directory, TStartupSettings& settings,
                    const TCommandLineMarks& marks)
{
    // Gives null for a setting marked by the command line, and its key then has no effect. The
    // marks must therefore be filled in before this call. The resolution mark guards both the mode
    // and the window size, so the file cannot change one without the other.
    auto unlessMarked = [](bool marked, auto* setting) { return marked ? nullptr : setting; };
    TConfigTargets targets{unlessMarked(marks.gameFileName, &settings.gameFileName),
                           unlessMarked(marks.fullScreen, &settings.fullScreen),
                           &settings.intro,
                           unlessMarked(marks.resolution, &settings.resolutionMode),
                           unlessMarked(marks.textureForWideScreen, &settings.textureForWideScreen),
                           unlessMarked(marks.resolution, &settings.windowSize),
                           &settings.textureCompression,
                           &settings.compressionQuality,
                           &settings.colourReduction,
                           unlessMarked(marks.logLevel, &settings.logLevel),
                           unlessMarked(marks.language, &settings.language),
                           &settings.musicVolume,
                           &settings.soundVolume,
                           &settings.speechVolume,
                           &settings.movieVolume,
                           &settings.globalVolume};
    targets.scriptMemoryLimitMb =
        unlessMarked(marks.scriptMemoryLimit, &settings.scriptMemoryLimitMb);
    return ReadConfigLines(SettingsFilePath(directory, "config.ini"), targets);
}

bool WriteConfigVolumes(const wxString& directory, int32_t musicVolume, int32_t soundVolume,
                        int32_t speechVolume, int32_t movieVolume, int32_t globalVolume)
{
    const wxString path = SettingsFilePath(directory, "config.ini");
    wxTextFile file;
    const TOpenResult opened = OpenSettingsFile(path, file);
    // No settings file is created just to hold the volumes.
    if (opened == TOpenResult::Missing) {
        return false;
    }
    if (opened == TOpenResult::Unreadable) {
        wxLogWarning("Could not read the settings file '%s'; the sound volumes are not saved.",
                     path);
        return false;
    }

    // GetLine() returns lines without their ends, so each one gets a Unix line end here, whatever
    // the file used before.
    const wxString lineEnd = wxTextFile::GetEOL(wxTextFileType_Unix);
    wxString text;
    for (size_t index = 0; index < file.GetLineCount(); ++index) {
        const wxString& line = file.GetLine(index);
        const wxString lower = line.Lower();
        bool isVolume = false;
        for (const char* key : kVolumeKeys) {
            // Whatever follows the key does not matter, and repeated volume lines all go, leaving
            // one of each. A line with "#" or a blank before the key does not start with it and is
            // kept.
            isVolume = isVolume || lower.StartsWith(key);
        }
        if (!isVolume) {
            text += line + lineEnd;
        }
    }
    // The numbers are written as given, but SetVolume accepts only 0 to 100, so one outside that
    // range would be ignored at the next read.
    text += wxString::Format("MusicVolume = %d", musicVolume) + lineEnd;
    text += wxString::Format("SoundVolume = %d", soundVolume) + lineEnd;
    text += wxString::Format("SpeechVolume = %d", speechVolume) + lineEnd;
    text += wxString::Format("MovieVolume = %d", movieVolume) + lineEnd;
    text += wxString::Format("GlobalVolume = %d", globalVolume) + lineEnd;

    const std::string target = path.utf8_string();
    // Supplies the permission bits of the present file, which the new one takes over; the mask
    // cuts off the file type.
    struct stat info = {};
    // A fresh converter has seen no input and encodes as UTF-8 without a byte-order mark, so a
    // file read in another encoding is UTF-8 afterwards.
    wxConvAuto encoding;
    const wxScopedCharBuffer bytes = text.mb_str(encoding);
    int error = 0;
    if (::stat(target.c_str(), &info) != 0) {
        error = errno;
    } else if (bytes.length() == 0) {
        // The text holds at least the five volume lines, so zero bytes can only mean that the
        // encoding failed. That sets no errno to rely on, so a fitting code is chosen for the
        // message.
        error = EILSEQ;
    } else if (!ReplaceFile(target, SettingsFilePath(directory, "config.tmp").utf8_string(),
                            bytes.data(), bytes.length(), info.st_mode & 07777)) {
        error = errno;
    } else {
        return true;
    }
    wxLogWarning("Could not save the sound volumes in the settings file '%s' (%s); the file is "
                 "left as it was.",
                 path, wxString::FromUTF8(std::strerror(error)));
    return false;
}
