// The handle through which the game's animation player plays one animation of a 3D model: it
// activates the animation, renders the model at the elapsed time into the model's render-target
// picture and reports the model's place in that picture. The model owns its handles; one whose
// model was unloaded keeps answering with defaults until the registry releases (deletes) it.
// Main thread only.
#pragma once

#include <cstdint>
#include <wx/string.h>

#include "data/ValueTypes.h"

class TModel3D;
class TPictureIO;

class TModelAnimation
{
public:
    static constexpr double kDefaultTicksPerSecond = 15.0;

    TModelAnimation(int32_t index, const wxString& name, double durationTicks,
                    double ticksPerSecond, TPictureIO* picture, int32_t textureName,
                    const wxString& modelPath, TModel3D* model);
    TModelAnimation(const TModelAnimation&) = delete;
    TModelAnimation& operator=(const TModelAnimation&) = delete;

    // Makes this animation the model's current one.
    void Activate();
    bool IsActive() const;
    void SetDirection(float direction);
    // Renders the model at the elapsed time with this animation's rate.
    void Render(double elapsedMs);
    void SetTicksPerSecond(double ticksPerSecond) { m_ticksPerSecond = ticksPerSecond; }
    double GetTicksPerSecond() const { return m_ticksPerSecond; }
    // The duration in milliseconds, rounded; a rate of 0 counts as 15 ticks a second.
    int32_t GetDurationMs() const;
    // The model's origin in the render target; (0, 0) without a model.
    TPoint GetScreenPosition() const;
    // See TModel3D::GetScreenRect; the rectangle itself without a model.
    TRect GetScreenRect(int32_t x, int32_t y, int32_t w, int32_t h) const;

    // The picture the game draws (the model's render target; null for an index the file
    // lacks). It belongs to the model.
    TPictureIO* GetPicture() const { return m_picture; }
    int32_t GetTextureName() const { return m_textureName; }
    int32_t GetIndex() const { return m_index; }
    const wxString& GetName() const { return m_name; }
    double GetDurationTicks() const { return m_durationTicks; }
    const wxString& GetModelPath() const { return m_modelPath; }
    TModel3D* GetModel() const { return m_model; }
    // Called by the model when it goes: the picture goes with it.
    void DetachModel();

private:
    TPictureIO* m_picture;
    int32_t m_textureName;
    int32_t m_index;
    double m_durationTicks;
    double m_ticksPerSecond;
    wxString m_name;
    wxString m_modelPath;
    TModel3D* m_model;
};
