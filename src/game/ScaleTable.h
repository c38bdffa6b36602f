// The per-row scale table of a scene: one scale percentage per row of the background, from
// which characters take their size at their y position. Interpolated from the scale
// percentages of a way system's points. A plain value of the walk system that holds it; main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "data/ObjectVector.h"
#include "data/ValueTypes.h"

class ScaleTable
{
public:
    // The row count becomes count; a count of at least 1 gets that many rows of 100.
    void Resize(int32_t count);
    // Frees the rows; the count stays.
    void Clear();
    // Fills the rows from the way points' scale percentages (field 145; -1 carries none) at
    // their rows (field 146's y). Between two scale rows the percentage follows a line (clamped
    // to 1..200); above the first row the first line goes on, below the last the last line; a
    // single scale row gives its percentage everywhere, unclamped (saturated at the ends of the
    // 16-bit range); none gives 100.
    void Build(const TObjectVector& wayPoints);
    // Resize, then Build with the way points.
    void Rebuild(int32_t count, const TObjectVector& wayPoints);
    int32_t GetSize() const { return m_count; }
    // The row of the point's y; rows above the table take its first row, rows below its last;
    // 100 for an empty table.
    int16_t ScaleAt(const TPoint& point) const;

private:
    std::vector<int16_t> m_values;
    int32_t m_count = 0;
};
