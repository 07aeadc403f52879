/*
 * Leads to the functions that build the scenes in two independent ways: a constant table that
 * pairs a class name with a factory, and a switch from a Place to a factory. Both only hand the
 * factory out, so no scene exists until the caller runs it with an engine. Home is reached through
 * the switch alone and has no row in the table, so a new activity needs an entry in both.
 */
#include "app/SceneTable.h"

#include "activities/burger/Play4.h"
#include "activities/cake/Play5.h"
#include "activities/candle/Play8.h"
#include "activities/dressup/Play6.h"
#include "activities/mice/Play1.h"
#include "activities/soup/Play3.h"
#include "activities/stickers/Play9.h"
#include "activities/table/Play7.h"
#include "corner/Corner.h"
#include "menus/chooser/Selection1.h"
#include "menus/home/Home.h"
#include "menus/kitchen/Play2.h"
#include "shell/Places.h"

#include <array>

namespace sugarplum {

namespace {
constexpr std::array kScenes{
    SceneEntry{"Selection1", &Selection1::createScene}, SceneEntry{"Play1", &Play1::createScene},
    SceneEntry{"Play2", &Play2::createScene},           SceneEntry{"Play3", &Play3::createScene},
    SceneEntry{"Play4", &Play4::createScene},           SceneEntry{"Play5", &Play5::createScene},
    SceneEntry{"Play6", &Play6::createScene},           SceneEntry{"Play7", &Play7::createScene},
    SceneEntry{"Play8", &Play8::createScene},           SceneEntry{"Play9", &Play9::createScene},
    SceneEntry{"Corner", &Corner::createScene},
};
} // namespace

std::span<const SceneEntry> sceneTable() {
    // The span points into a constant with static lifetime, so it stays valid for the whole run.
    return kScenes;
}

SceneFactory sceneAt(Place place) {
    switch (place) {
    case Place::Home:
        return &Home::createScene;
    case Place::Chooser:
        return &Selection1::createScene;
    case Place::Mice:
        return &Play1::createScene;
    case Place::Kitchen:
        return &Play2::createScene;
    case Place::Soup:
        return &Play3::createScene;
    case Place::Burger:
        return &Play4::createScene;
    case Place::Cake:
        return &Play5::createScene;
    case Place::DressUp:
        return &Play6::createScene;
    case Place::Table:
        return &Play7::createScene;
    case Place::Candle:
        return &Play8::createScene;
    case Place::Stickers:
        return &Play9::createScene;
    case Place::Corner:
        return &Corner::createScene;
    }
    // Reached only by a value that matches none of the cases.
    return &Home::createScene;
}

} // namespace sugarplum
