#include "game/ScaleTable.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "data/FieldsScenes.h"
#include "data/OrvaneObject.h"

namespace {

// Rows above the table skipped one addition at a time up to this many, so that the value
// accumulates as row-by-row stepping does; beyond it one multiplication steps over them.
constexpr int64_t kRowsSkippedByAddition = 65536;

int16_t ClampedScale(float value)
{
    if (!(value >= 1.0f)) {
        return 1;
    }
    if (value > 200.0f) {
        return 200;
    }
    return static_cast<int16_t>(value);
}

} // namespace

void ScaleTable::Resize(int32_t count)
{
    m_values.clear();
    m_values.shrink_to_fit();
    m_count = count;
    if (count >= 1) {
        m_values.assign(static_cast<size_t>(count), 100);
    }
}

void ScaleTable::Clear()
{
    m_values.clear();
    m_values.shrink_to_fit();
}

void ScaleTable::Rebuild(int32_t count, const TObjectVector& wayPoints)
{
    Resize(count);
    Build(wayPoints);
}

void ScaleTable::Build(const TObjectVector& wayPoints)
{
    std::map<int32_t, int32_t> rows;
    for (const TOrvaneObject* point : wayPoints) {
        if (point == nullptr || point->IsNull()) {
            continue;
        }
        const int32_t scale = point->GetInt(kPointScale);
        if (scale != -1) {
            rows.emplace(point->GetPoint(kPointPosition).y, scale);
        }
    }
    const int64_t count = static_cast<int64_t>(m_values.size());
    if (count == 0) {
        return;
    }
    if (rows.empty()) {
        std::fill(m_values.begin(), m_values.end(), int16_t{100});
        return;
    }
    if (rows.size() == 1) {
        // Unclamped, but saturated at the ends of the 16-bit rows rather than wrapped round.
        const int32_t scale = std::clamp<int32_t>(rows.begin()->second, INT16_MIN, INT16_MAX);
        std::fill(m_values.begin(), m_values.end(), static_cast<int16_t>(scale));
        return;
    }
    // Writes rows first..last (inclusive) from value at first, stepping by slope; rows above the
    // table are stepped over, rows at or beyond the count end the run.
    const auto fill = [&](int64_t first, int64_t last, float value, float slope) {
        int64_t row = first;
        if (row < 0) {
            const int64_t skipped = std::min<int64_t>(-row, last - row + 1);
            if (skipped > kRowsSkippedByAddition) {
                value += slope * static_cast<float>(skipped);
                row += skipped;
            } else {
                for (; row < 0 && row <= last; ++row) {
                    value += slope;
                }
            }
        }
        for (; row <= last && row < count; ++row) {
            m_values[static_cast<size_t>(row)] = ClampedScale(value);
            value += slope;
        }
    };
    std::vector<std::pair<int64_t, int64_t>> points(rows.begin(), rows.end());
    float slope = 0.0f;
    for (size_t k = 1; k < points.size(); ++k) {
        const auto [y0, s0] = points[k - 1];
        const auto [y1, s1] = points[k];
        slope = static_cast<float>(s1 - s0 + 1) / static_cast<float>(y1 - y0 + 1);
        if (k == 1) {
            fill(0, y1, static_cast<float>(s0) - static_cast<float>(y0) * slope, slope);
        } else {
            fill(y0, y1, static_cast<float>(s0), slope);
        }
    }
    fill(points.back().first, count - 1, static_cast<float>(points.back().second), slope);
}

int16_t ScaleTable::ScaleAt(const TPoint& point) const
{
    if (m_values.empty()) {
        return 100;
    }
    const int64_t row = std::clamp<int64_t>(point.y, 0, static_cast<int64_t>(m_values.size()) - 1);
    return m_values[static_cast<size_t>(row)];
}
