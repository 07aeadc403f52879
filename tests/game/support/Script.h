#pragma once

#include <cmath>
#include <functional>
#include <string>

namespace sptest {

/// A point in design coordinates, as scripts name them.
struct Point {
    double x, y;
};

/// "X Y", as a script line takes a point.
inline std::string at(Point p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

/// A runner script that keeps count of the game clock, from `startSec` on, so a test can say
/// when each line happens.
class Script {
public:
    explicit Script(double startSec = 0) : m_frame(static_cast<int>(std::lround(startSec * 60))) {}

    double now() const { return m_frame / 60.0; }
    void line(const std::string& text) { m_text += text + "\n"; }
    void waitUntil(double t) {
        const int target = static_cast<int>(std::lround(t * 60));
        if (target > m_frame) {
            frames(target - m_frame);
        }
    }
    void frames(int n) {
        line("frames " + std::to_string(n));
        m_frame += n;
    }
    void dumpAt(double t) {
        waitUntil(t);
        line("dump");
    }
    /// A drag from `from` to `to` in `steps` moves, one frame after each; the finger lifts at
    /// `to` when the last frame has run.
    void drag(Point from, Point to, int steps = 10) {
        line("drag " + at(from) + " " + at(to) + " " + std::to_string(steps));
        m_frame += steps;
    }
    /// The same drag; returns the time of its first move whose point `inside` takes (where an
    /// item is delivered on the move), or -1.
    double dragInto(Point from, Point to, const std::function<bool(Point)>& inside,
                    int steps = 10) {
        double entered = -1;
        for (int k = 1; k <= steps && entered < 0; ++k) {
            const Point p{from.x + (to.x - from.x) * k / steps,
                          from.y + (to.y - from.y) * k / steps};
            if (inside(p)) {
                entered = now() + (k - 1) / 60.0;
            }
        }
        drag(from, to, steps);
        return entered;
    }
    /// From the launch through home and the chooser's kitchen to the kitchen menu, where
    /// `dish` is tapped; returns when the dish's scene is built, its fade still to run.
    double openDish(Point dish) {
        waitUntil(2.5);
        line("tap 608 320");
        waitUntil(3.5);
        line("tap 468 360");
        waitUntil(5.5);
        line("tap " + at(dish));
        return 6.5;
    }
    /// From the launch through home to the chooser's table setting; returns when the first
    /// table is built, its fade still to run.
    double openTable() {
        waitUntil(2.5);
        line("tap 608 320");
        waitUntil(4.7);
        line("tap 528 200");
        return 5.7;
    }
    const std::string& text() const { return m_text; }

private:
    int m_frame;
    std::string m_text;
};

} // namespace sptest
