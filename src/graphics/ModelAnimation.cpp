/*
 * Forwards the playback requests for one animation to its model, adding the animation's own index
 * or tick rate, and answers with neutral defaults when there is no model. DetachModel switches
 * between the two states: it clears the pointer the forwarding calls test, while index, name, path
 * and duration stay readable.
 */
#include "graphics/ModelAnimation.h"

#include <algorithm>
#include <cmath>

#include "graphics/Model3D.h"

TModelAnimation::TModelAnimation(int32_t index, const wxString& name, double durationTicks,
                                 double ticksPerSecond, TPictureIO* picture, int32_t textureName,
                                 const wxString& modelPath, TModel3D* model)
    : m_picture(picture), m_textureName(textureName), m_index(index),
      m_durationTicks(durationTicks), m_ticksPerSecond(ticksPerSecond), m_name(name),
      m_modelPath(modelPath), m_model(model)
{}

void TModelAnimation::Activate()
{
    if (m_model != nullptr) {
        m_model->SetAnimation(m_index);
    }
}

bool TModelAnimation::IsActive() const
{
    return m_model != nullptr && m_model->IsCurrentAnimation(m_index);
}

void TModelAnimation::SetDirection(float direction)
{
    if (m_model != nullptr) {
        m_model->SetDirection(direction);
    }
}

void TModelAnimation::Render(double elapsedMs)
{
    if (m_model != nullptr) {
        m_model->Render(elapsedMs, m_ticksPerSecond);
    }
}

int32_t TModelAnimation::GetDurationMs() const
{
    const double rate = m_ticksPerSecond != 0.0 ? m_ticksPerSecond : kDefaultTicksPerSecond;
    // Adding 0.5 before truncating rounds a positive duration to the nearest millisecond: 10 ticks
    // at 24 a second are 416.67 ms and give 417.
    const double milliseconds = std::trunc(m_durationTicks / rate * 1000.0 + 0.5);
    // Durations from damaged files must not overflow the conversion.
    if (std::isnan(milliseconds)) {
        // std::clamp would pass NaN through, and casting NaN to an integer is undefined.
        return 0;
    }
    return static_cast<int32_t>(std::clamp(milliseconds, -2147483648.0, 2147483647.0));
}

TPoint TModelAnimation::GetScreenPosition() const
{
    return m_model != nullptr ? m_model->GetScreenPosition() : TPoint{0, 0};
}

TRect TModelAnimation::GetScreenRect(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    return m_model != nullptr ? m_model->GetScreenRect(x, y, w, h) : TRect{x, y, w, h};
}

void TModelAnimation::DetachModel()
{
    m_model = nullptr;
    m_picture = nullptr;
    m_textureName = -1;
}
