#pragma once

#include "base/Rect.h"

#include <string>

namespace sp {
class Engine;
class Node;
class Sprite;
} // namespace sp

namespace sugarplum {

/// Shared motions: picture replacement, hit rectangles, breathing and level bookkeeping.
class Animations {
public:
    Animations() = delete;

    /// Shows the picture `file` on `sprite` at the picture's size; position, anchor, scale,
    /// rotation and running actions stay.
    static void changetexture(sp::Sprite* sprite, const std::string& file);
    /// The sprite's unscaled picture around its position (anchor assumed at the centre),
    /// shifted by (dx, dy) and grown by (dw, dh). Scale and rotation are ignored.
    static sp::Rect rectSize(const sp::Node* sprite, int dx, int dy, int dw, int dh);
    /// Breathes forever: scale to 0.9 over 1.0 s, then to 1.1 over 1.0 s.
    static void scaleUpDown2(sp::Node* node);
    /// Raises "HighestLevel" to "SelectedLevel" when it is lower; writes nothing otherwise.
    static void unlockScene(sp::Engine& engine);
};

} // namespace sugarplum
