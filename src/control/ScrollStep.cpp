/*
 * Works out where the view scrolls next from a snapshot of positions, sizes and follow states,
 * keeping nothing between calls. A movement to a target takes precedence and leaves the follow
 * states alone; the character is followed only without one. A follow starts when the character's
 * rectangle crosses a margin and goes on over later calls, so the caller has to pass the returned
 * states back in. It ends when the character is centred, turns round or the scene has no more to
 * show on that side. The horizontal and vertical parts are decided independently.
 */
#include "control/ScrollStep.h"

#include <algorithm>
#include <cmath>

namespace {

// A follow reacts to the character's walking direction: walking left (91 to 269 degrees) ends
// or refuses a rightward follow, walking right (below 90 or above 270) a leftward one. The ranges
// leave out 90 and 270 on both sides, as they always have.
bool FacesLeft(const TScrollInput& in)
{
    return in.walking && in.direction >= 91 && in.direction <= 269;
}

bool FacesRight(const TScrollInput& in)
{
    return in.walking && (in.direction < 90 || in.direction > 270);
}

// One coordinate of the movement to the target; true when the movement goes on.
bool StepTowards(double scroll, double content, double view, int32_t target, double step,
                 bool& moved, double& result)
{
    // A step needs scene left beyond the view as well as a target ahead, so a target too close to
    // the scene's end finishes the movement where the view can go no further.
    if (content > scroll + view && target > scroll) {
        moved = true;
        const double next = scroll + step;
        // The truncated value is compared, so a fraction past the target does not end the
        // movement: with target 100, 99.5 plus a step of 0.75 gives 100.25, which is kept. The
        // next call steps back to 99.5, truncated to 99, and settles on 100.
        if (std::trunc(next) > target) {
            result = target;
            return false;
        }
        result = next;
        return true;
    }
    if (scroll > 0.0 && target < scroll) {
        moved = true;
        const double next = scroll - step;
        if (std::trunc(next) < target) {
            result = target;
            return false;
        }
        result = next;
        return true;
    }
    // An axis already on its target ends here with moved and result untouched. Landing exactly on
    // the target therefore still returns true, and only the next call returns false.
    return false;
}

// The character's screen rectangle, or its position when the rectangle is empty.
TRect CharacterRect(const TScrollInput& in)
{
    if (in.rect.width <= 0 || in.rect.height <= 0) {
        return TRect{in.position.x, in.position.y, 0, 0};
    }
    return in.rect;
}

// The border tests of the four sides, in 64 bits and doubles so that no sum overflows.
struct TBorders
{
    bool right = false;
    bool left = false;
    bool top = false;
    bool bottom = false;
};

TBorders TestBorders(const TScrollInput& in)
{
    const TRect r = CharacterRect(in);
    const double sx = in.scroll.x;
    const double sy = in.scroll.y;
    TBorders borders;
    // The rectangle is in scene coordinates, hence the subtraction of the scroll position. With a
    // view 800 wide at scroll 0, a rectangle at 700 of width 60 and a margin of 50 reach 809, so
    // the side counts as crossed if the content is wider than 800.
    borders.right =
        in.content.width > sx + in.view.width &&
        static_cast<double>(int64_t{r.x} + r.width + in.marginX - 1) - sx > in.view.width;
    borders.left = sx > 0.0 && static_cast<double>(int64_t{r.x} - in.marginX) - sx < 0.0;
    borders.top = sy > 0.0 && static_cast<double>(int64_t{r.y} - in.marginY) - sy < 0.0;
    borders.bottom =
        in.content.height > sy + in.view.height &&
        static_cast<double>(int64_t{r.y} + r.height + in.marginY - 1) - sy > in.view.height;
    return borders;
}

} // namespace

TScrollStep StepScrolling(const TScrollInput& in)
{
    TScrollStep out;
    // Copied before the early returns, which hand the states back unchanged.
    out.horizontal = in.horizontal;
    out.vertical = in.vertical;
    const double sx = in.scroll.x;
    const double sy = in.scroll.y;
    if (in.toTarget) {
        const bool goesOnX = StepTowards(sx, in.content.width, in.view.width, in.target.x, in.step,
                                         out.moveX, out.x);
        const bool goesOnY = StepTowards(sy, in.content.height, in.view.height, in.target.y,
                                         in.step, out.moveY, out.y);
        // The axes may arrive in different calls; the target counts as reached only when neither
        // goes on.
        out.moving = goesOnX || goesOnY;
        out.targetReached = !out.moving;
        return out;
    }
    if (!in.follow) {
        return out;
    }

    const TBorders borders = TestBorders(in);
    int32_t& h = out.horizontal;
    if (h == eScrollFollowNone) {
        // Borders are tested only while no follow runs. A crossed right border that the walking
        // direction refuses still lets the left one be tested; a standing character is never
        // refused.
        if (borders.right && !FacesLeft(in)) {
            h = eScrollFollowRight;
        } else if (borders.left && !FacesRight(in)) {
            h = eScrollFollowLeft;
        }
    } else if (h == eScrollFollowRight) {
        if (FacesLeft(in)) {
            h = eScrollFollowNone;
        }
    } else if (FacesRight(in)) {
        h = eScrollFollowNone;
    }
    // Up refuses and ends with the character walking downwards (above 180 degrees), down with
    // it walking upwards.
    int32_t& v = out.vertical;
    // Starting and ending use slightly different ranges: walking at 0 degrees refuses a new
    // downward follow but does not end a running one.
    const int32_t d = in.direction;
    if (v == eScrollFollowNone) {
        if (borders.top && !(in.walking && d > 180)) {
            v = eScrollFollowUp;
        } else if (borders.bottom && !(in.walking && d < 180)) {
            v = eScrollFollowDown;
        }
    } else if (v == eScrollFollowUp) {
        if (in.walking && d >= 181 && d <= 359) {
            v = eScrollFollowNone;
        }
    } else if (in.walking && d >= 1 && d <= 179) {
        v = eScrollFollowNone;
    }

    // The view moves until the character's position reaches its centre.
    const int32_t halfWidth = in.view.width >> 1;
    const int32_t halfHeight = in.view.height >> 1;
    if (h == eScrollFollowRight) {
        // Also checked in the call that started the follow, which may thus move or end at once. In
        // a view 800 wide the follow goes on while the character is more than 400 from the left
        // edge.
        if (in.content.width > sx + in.view.width &&
            static_cast<double>(int64_t{in.position.x} + halfWidth) - sx > in.view.width) {
            out.moveX = true;
            out.x = sx + in.step;
            out.moving = true;
        } else {
            h = eScrollFollowNone;
        }
    } else if (h == eScrollFollowLeft) {
        if (sx > 0.0 && static_cast<double>(int64_t{in.position.x} - halfWidth) - sx < 0.0) {
            out.moveX = true;
            out.x = sx - in.step;
            out.moving = true;
        } else {
            h = eScrollFollowNone;
        }
    }
    const TRect r = CharacterRect(in);
    // Vertically the middle of the rectangle counts, not the position: y 300 and height 101 give
    // 350.
    const int64_t centreY = (2 * int64_t{r.y} + r.height - 1) >> 1;
    if (v == eScrollFollowDown) {
        if (in.content.height > sy + in.view.height &&
            static_cast<double>(centreY + halfHeight) - sy > in.view.height) {
            out.moveY = true;
            out.y = sy + in.step;
            out.moving = true;
        } else {
            v = eScrollFollowNone;
        }
    } else if (v == eScrollFollowUp) {
        if (sy > 0.0 && static_cast<double>(centreY - halfHeight) - sy < 0.0) {
            out.moveY = true;
            out.y = sy - in.step;
            out.moving = true;
        } else {
            v = eScrollFollowNone;
        }
    }
    return out;
}

// Unlike StepScrolling, this overwrites a running follow whenever a border is crossed, and it
// moves nothing.
void CheckScrollBorderStates(const TScrollInput& input, int32_t& horizontal, int32_t& vertical)
{
    const TBorders borders = TestBorders(input);
    if (borders.right) {
        horizontal = eScrollFollowRight;
    } else if (borders.left) {
        horizontal = eScrollFollowLeft;
    }
    if (borders.top) {
        vertical = eScrollFollowUp;
    } else if (borders.bottom) {
        vertical = eScrollFollowDown;
    }
}

double ScrollStepLength(int32_t elapsedMs, float pixelsPerMs)
{
    // At 0.25 pixels per millisecond, 20 ms give 5 pixels and 500 ms still give 125, but 501 ms
    // give 1.
    if (elapsedMs > 500) {
        return 1.0;
    }
    return static_cast<double>(elapsedMs) * pixelsPerMs;
}

int32_t WalkSoundBalance(int32_t x, int32_t scrollX, int32_t viewWidth)
{
    // A width of 0 would divide by zero below, and a negative one would give the clamp reversed
    // bounds.
    if (viewWidth <= 0) {
        return 0;
    }
    const double width = viewWidth;
    const double inView = std::clamp(static_cast<double>(x) - scrollX, 0.0, width);
    // With x 300, scroll 100 and a view of 800, 200 pixels lie in view; divided by 4 and less 100
    // that is -50. The division stays in doubles so that views narrower than 200 work too.
    return static_cast<int32_t>(inView / (width / 200.0) - 100.0);
}
