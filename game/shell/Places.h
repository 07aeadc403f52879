#pragma once

#include "shell/SceneFactory.h"

namespace sugarplum {

/// Every scene one scene leads to from another. A scene names where it goes rather than including
/// the scene it goes to, so scenes depend on the shell and the kit only, never on each other.
enum class Place {
    Home,
    Chooser,
    Mice,
    Kitchen,
    Soup,
    Burger,
    Cake,
    DressUp,
    Table,
    Candle,
    Stickers,
    /// The grown-ups' corner.
    Corner
};

/// The factory of the scene at `place`. Defined by the launcher (app/SceneTable.cpp), the one part
/// of the game that knows every scene.
SceneFactory sceneAt(Place place);

} // namespace sugarplum
