// TCAnimation plays one animation: a view of its ActiveAnimations record, where every piece of
// playback state lives (loops left, frame, pauses, direction, frame window), so that it survives
// in savegames. The object itself holds only what a record cannot: the frame pictures (owned),
// the 3D model animation of an outfit with a model (released to the model registry), the picture
// to draw and the frame stopwatch. The running-animation layer derives from it. Every write to
// the record is silent. The numbers that scripts and savegames may have written there (loops
// left, frame, pause) are kept in range where they are read (see RunningValues.h). Main thread
// only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include <wx/string.h>

#include "data/Stopwatch.h"
#include "data/TSAnimation.h"
#include "data/TTAnimation.h"
#include "data/ValueTypes.h"

class TModelAnimation;
class TPictureIO;

class TCAnimation : public TSAnimation
{
public:
    // Takes both handles, gives the active record the data animation's name and makes the
    // frames: a model animation for an outfit with a 3D model, else one picture per frame
    // sprite. Suspended and inactive until Start.
    TCAnimation(const TOrvaneObject& activeRecord, const TOrvaneObject& dataAnimation);
    // Deletes the frame pictures and the active record and releases the model animation.
    ~TCAnimation() override;
    TCAnimation(const TCAnimation&) = delete;
    TCAnimation& operator=(const TCAnimation&) = delete;

    // The virtual operations, in their fixed order.
    // Resets the playback to the first frame window, loops and pauses of the data animation.
    virtual void Start(bool reverse, int32_t sizePercent);
    // Whether a shown frame gives its texture back when the next replaces it.
    virtual bool ReleasesShownFrames() const;
    // Called after every change of frame.
    virtual void OnFrameChanged() {}
    virtual int32_t GetLoopsLeft() const;
    virtual bool AllowsRandomPause() const { return true; }

    // The per-frame advance: pauses, delays, frame changes and loops.
    void Update();
    // Draws the current frame (or renders the model) at its place with the size as scale.
    void DrawCurrentFrame(float alpha, int32_t tint, int32_t direction);
    // The top-left corner of the current frame on the scene; (0, 0) without a current picture.
    TPoint GetFrameDrawPosition();
    // Position and, unless size is -1, size in percent.
    void SetPositionAndSize(const TPoint& position, int32_t size);
    // No model and a frame index inside the frame list.
    bool HasValidFrame() const;
    // Queues the frame pictures for loading (they load when drawn without a preloader).
    void LoadFramePictures();
    void ReleaseFramePictures();
    void SetFrameScrollFactor(int32_t x, int32_t y);

    // "\"name\" (active id: n, data id: n)".
    wxString Describe() const;
    const TTAnimation& GetData() const { return m_data; }
    TPictureIO* GetCurrentPicture() const { return m_currentPicture; }
    bool HasModel() const { return m_model != nullptr; }
    TModelAnimation* GetModelAnimation() const { return m_model; }
    bool HasRandomPauses() const;
    bool IsDepthSorted() const;
    bool IsSuspended() const { return m_suspended; }
    bool IsOutfitAnimation() const { return m_outfit; }
    int32_t GetFrameCount() const { return static_cast<int32_t>(m_frames.size()); }
    TPictureIO* GetFramePicture(int32_t index) const;
    const TStopwatch& GetFrameStopwatch() const { return m_frameStopwatch; }

protected:
    // The frame window: first and last index, 0-based, inside the frame list (when it has
    // frames) with the first at most the last, and whether the frames are drawn in random
    // order.
    struct TFrameWindow
    {
        int64_t first = 0;
        int64_t last = 0;
        bool random = false;
    };
    TFrameWindow ReadFrameWindow() const;
    // Both store the new index and return it.
    int32_t ShowFirstFrame(const TFrameWindow& window);
    int32_t ShowNextFrame(const TFrameWindow& window, int32_t current);
    bool IsPlaybackEnded(const TFrameWindow& window, int64_t index) const;
    // The random frames shown in this loop (field 542), 0 for a negative count.
    int64_t RandomFramesShown() const;
    // The size in percent (field 499) saturated at the 16-bit scale a frame is drawn at, so
    // that a larger one does not wrap round.
    int32_t DrawnSize() const;
    // Starts a random pause of 5 to 20 seconds before the first frame shows again.
    void StartRandomPause();
    // The integer field of the active record kept within lowest to highest: a script or a
    // savegame may have written any number there (see RunningValues.h).
    int32_t KeepWithin(int32_t fieldId, const char* fieldName, int32_t lowest, int32_t highest);

    TTAnimation m_data;
    std::vector<std::unique_ptr<TPictureIO>> m_frames;
    // The frame picture or the model picture drawn; null when nothing shows. Not owned.
    TPictureIO* m_currentPicture = nullptr;
    // The model's render target; belongs to the model.
    TPictureIO* m_modelPicture = nullptr;
    TModelAnimation* m_model = nullptr;
    wxString m_modelName;
    bool m_outfit = false;
    bool m_suspended = true;
    TStopwatch m_frameStopwatch;
};
