// The demo game's files. The plain form is the project file with the pictures, sounds and videos
// beside it, named by paths relative to it (the player makes the game file's directory current
// before it loads). The packed form holds the same pictures and sounds as container entries and
// the videos as separate video files beside it; its project names them by file references, so it
// is saved a second time with the sprite and path fields swapped for the references.

#include "demo/DemoFiles.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <wx/filename.h>
#include <wx/log.h>

#include "data/FieldDefinition.h"
#include "data/Orvane.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/Table.h"
#include "data/TypeGroup.h"
#include "data/ValueTypes.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoPictures.h"
#include "demo/DemoSounds.h"
#include "demo/DemoVideo.h"
#include "storage/ComposedFile.h"
#include "storage/FileHeaderScrambling.h"
#include "storage/FileReference.h"
#include "storage/MemoryBuffer.h"
#include "storage/StorageFlags.h"
#include "storage/XMLStringWriter.h"

namespace {

// The packed game's project is written here, beside the container, only while the container is
// built.
constexpr const char* kPackedProjectFileName = "demo-packed.gpf";

// Relative picture path -> the path that replaces it.
using TPathMap = std::map<wxString, wxString>;

// Calls the visitor with every record of the project together with its type group, the game
// record first.
void VisitRecords(TOrvane& project,
                  const std::function<void(TOrvaneObject&, const TTypeGroup&)>& visit)
{
    TOrvaneObject game;
    project.GetGameObject(game);
    if (project.GetGameTypeGroup() != nullptr) {
        visit(game, *project.GetGameTypeGroup());
    }
    for (int32_t tableId = 0; tableId < project.GetTableCount(); ++tableId) {
        TTable* table = nullptr;
        if (!project.GetTable(tableId, table) || table->GetTypeGroup() == nullptr) {
            continue;
        }
        for (TOrvaneObject* record : table->GetRecords()) {
            visit(*record, *table->GetTypeGroup());
        }
    }
}

void VisitRecordSprites(TOrvaneObject& record, const TTypeGroup& group,
                        const std::function<void(TSprite&)>& visit)
{
    for (const auto& definition : group.GetFieldList()) {
        const int32_t fieldId = definition->GetFieldId();
        if (definition->GetValueType() == eValueSprite) {
            TSprite sprite = record.GetSprite(fieldId);
            visit(sprite);
            if (!sprite.Equals(record.GetSprite(fieldId))) {
                record.SetSprite(fieldId, sprite, kWriteSilently);
            }
        } else if (definition->GetValueType() == eValueSpriteList) {
            TSpriteList sprites;
            record.GetSpriteList(fieldId, sprites);
            bool changed = false;
            for (TSprite& sprite : sprites) {
                const TSprite before(sprite);
                visit(sprite);
                changed = changed || !sprite.Equals(before);
            }
            if (changed) {
                record.SetSpriteList(fieldId, sprites, kWriteSilently);
            }
        }
    }
}

// Replaces every sprite path and path field found in the map by its value.
void ReplacePicturePaths(TOrvane& project, const TPathMap& paths)
{
    const auto replace = [&paths](wxFileName& path) {
        const auto found = paths.find(path.GetFullPath(wxPATH_UNIX));
        if (found == paths.end()) {
            return false;
        }
        path = wxFileName(found->second, wxPATH_UNIX);
        return true;
    };
    VisitPictureSprites(project, [&replace](TSprite& sprite) {
        wxFileName path = sprite.GetPath();
        if (replace(path)) {
            sprite.SetPath(path);
        }
    });
    VisitPathFields(project, [&replace](wxFileName& path) { replace(path); });
}

// The packed game's project names the pictures by references while it is saved; afterwards the
// project has its plain paths again, whatever happened in between.
class TPackedPicturePaths
{
public:
    TPackedPicturePaths(TOrvane& project, const TPathMap& references) : m_project(project)
    {
        for (const auto& [path, reference] : references) {
            m_plainPaths[reference] = path;
        }
        ReplacePicturePaths(m_project, references);
    }
    ~TPackedPicturePaths() { ReplacePicturePaths(m_project, m_plainPaths); }
    TPackedPicturePaths(const TPackedPicturePaths&) = delete;
    TPackedPicturePaths& operator=(const TPackedPicturePaths&) = delete;

private:
    TOrvane& m_project;
    TPathMap m_plainPaths;
};

bool WriteDemoProjectText(TOrvaneGame& project, TMemoryBuffer& text)
{
    TXMLStringWriter writer;
    if (!project.Save(writer, nullptr) || !writer.Finish()) {
        wxLogError("The demo project could not be saved.");
        return false;
    }
    const TMemoryBuffer& saved = writer.GetBuffer();
    text.Clear();
    return text.Append(saved.GetData(), saved.GetLength());
}

// Writes the bytes under a temporary name beside the file and renames that over the file.
bool WriteFileReplacing(const wxFileName& path, const uint8_t* bytes, size_t length)
{
    const std::string target = path.GetFullPath().utf8_string();
    const std::string partial = target + ".part";
    std::FILE* stream = std::fopen(partial.c_str(), "wb");
    if (stream == nullptr) {
        wxLogError("Could not create the file '%s'.", path.GetFullPath());
        return false;
    }
    const bool written = std::fwrite(bytes, 1, length, stream) == length;
    const bool closed = std::fclose(stream) == 0;
    if (!written || !closed || std::rename(partial.c_str(), target.c_str()) != 0) {
        std::remove(partial.c_str());
        wxLogError("Could not write the file '%s'.", path.GetFullPath());
        return false;
    }
    return true;
}

bool WriteProjectFile(TOrvaneGame& project, const wxFileName& path)
{
    TMemoryBuffer text;
    return WriteDemoProjectText(project, text) &&
           WriteFileReplacing(path, text.GetData(), text.GetLength());
}

// The picture's or sound's file beside the project file, as an absolute name.
wxFileName MediaFile(const wxString& directory, const TDemoPictureFile& picture)
{
    wxFileName file(picture.path, wxPATH_UNIX);
    file.MakeAbsolute(directory);
    return file;
}

bool WriteMediaFiles(const std::vector<TDemoPictureFile>& pictures, const wxString& directory)
{
    for (const TDemoPictureFile& picture : pictures) {
        const wxFileName file = MediaFile(directory, picture);
        if (!wxFileName::Mkdir(file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
            wxLogError("Could not create the directory '%s'.", file.GetPath());
            return false;
        }
        if (!WriteFileReplacing(file, picture.bytes.data(), picture.bytes.size())) {
            return false;
        }
    }
    return true;
}

// Adds the pictures and sounds, already written beside the project file, as the first entries of
// the container; the map receives each file's reference, relative to the directory like its path.
bool AddMediaFiles(TComposedFile& container, const std::vector<TDemoPictureFile>& pictures,
                   const wxString& directory, TPathMap& references)
{
    TReferenceMap added;
    for (const TDemoPictureFile& picture : pictures) {
        wxFileName reference;
        if (!container.AddFile(MediaFile(directory, picture), reference, added,
                               picture.storageFlags, true)) {
            return false;
        }
        reference.MakeRelativeTo(directory);
        references[picture.path] = reference.GetFullPath(wxPATH_UNIX);
    }
    return true;
}

// The packed game ships its videos beside the container as separate video files, numbered in
// their order, with their headers scrambled; its project names each by a reference of kind 'm'.
bool WriteSeparateVideos(const std::vector<TDemoPictureFile>& videos, const wxString& directory,
                         TPathMap& references)
{
    for (size_t number = 0; number < videos.size(); ++number) {
        const TDemoPictureFile& video = videos[number];
        wxFileName file(directory, kDemoVideoBasePath);
        file.SetExt("vv" + FormatContainerNumber(static_cast<int32_t>(number)));
        if (!WriteFileReplacing(file, video.bytes.data(), video.bytes.size()) ||
            !EncryptFileHeader(file, kDemoVideoHeaderKey)) {
            wxLogError("Could not write the separate video file '%s'.", file.GetFullPath());
            return false;
        }
        wxFileName reference(video.path, wxPATH_UNIX);
        reference.SetExt(FormatReferenceExtension(reference.GetExt(), eContainerVideo,
                                                  static_cast<int32_t>(number), 0));
        references[video.path] = reference.GetFullPath(wxPATH_UNIX);
    }
    return true;
}

bool WriteContainer(TOrvaneGame& project, const std::vector<TDemoPictureFile>& pictures,
                    const std::vector<TDemoPictureFile>& videos, const wxString& directory)
{
    TComposedFile container;
    container.Reset(-1, eContainerMain, true);
    TPathMap references;
    if (!AddMediaFiles(container, pictures, directory, references) ||
        !WriteSeparateVideos(videos, directory, references)) {
        return false;
    }
    const wxFileName projectFile(directory, kPackedProjectFileName);
    {
        const TPackedPicturePaths packedPaths(project, references);
        if (!WriteProjectFile(project, projectFile)) {
            return false;
        }
    }
    // The player opens the project as the container's last entry.
    TReferenceMap added;
    wxFileName reference;
    const bool built =
        container.AddFile(projectFile, reference, added, eStorageChunked | eStorageScrambled,
                          false) &&
        container.Build(wxFileName(directory, kDemoContainerFileName), kDemoPassPhrase, nullptr);
    wxRemoveFile(projectFile.GetFullPath());
    return built;
}

} // namespace

void VisitPictureSprites(TOrvane& project, const std::function<void(TSprite&)>& visit)
{
    VisitRecords(project, [&visit](TOrvaneObject& record, const TTypeGroup& group) {
        VisitRecordSprites(record, group, visit);
    });
}

void VisitPathFields(TOrvane& project, const std::function<void(wxFileName&)>& visit)
{
    VisitRecords(project, [&visit](TOrvaneObject& record, const TTypeGroup& group) {
        for (const auto& definition : group.GetFieldList()) {
            if (definition->GetValueType() != eValuePath) {
                continue;
            }
            const int32_t fieldId = definition->GetFieldId();
            wxFileName path = record.GetPath(fieldId);
            visit(path);
            if (path != record.GetPath(fieldId)) {
                record.SetPath(fieldId, path, kWriteSilently);
            }
        }
    });
}

bool WriteDemoFiles(TOrvaneGame& project, const wxString& directory)
{
    // References are made relative to the directory, which must be absolute for that.
    wxFileName absolute = wxFileName::DirName(directory);
    absolute.MakeAbsolute();
    const wxString base = absolute.GetPath();
    // The sounds are written and packed as the pictures are, after them.
    std::vector<TDemoPictureFile> files = MakeDemoPictures();
    const std::vector<TDemoPictureFile> sounds = MakeDemoSounds();
    if (files.empty() || sounds.empty()) {
        return false;
    }
    files.insert(files.end(), sounds.begin(), sounds.end());
    files.push_back(MakeRoverModel());
    const std::vector<TDemoPictureFile> videos = MakeDemoVideos();
    if (videos.empty()) {
        return false;
    }
    return WriteMediaFiles(files, base) && WriteMediaFiles(videos, base) &&
           WriteProjectFile(project, wxFileName(base, kDemoProjectFileName)) &&
           WriteContainer(project, files, videos, base);
}
