#include "app/AppDelegate.h"

#include "app/SplashScene.h"
#include "corner/BedTime.h"
#include "corner/CornerSettings.h"
#include "runtime/Engine.h"
#include "scene/Scene.h"
#include "services/Platform.h"
#include "shell/Language.h"
#include "shell/MusicState.h"

namespace sugarplum {

AppDelegate::AppDelegate(sp::Engine& engine) : m_engine(engine) {
    setMusicState(1);
}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::applicationDidFinishLaunching() {
    sp::Director& director = m_engine.director();
    // The store holds the grown-ups' choice by now (a script's launch values too).
    applyLanguage(m_engine);
    m_engine.platform().startAdsClient();
    director.setDisplayStats(false);
    director.setDesignResolution({1096, 640}, sp::ResolutionPolicy::KeepShape);
    director.setAnimationInterval(1.0 / 60.0);
    const CornerSettings settings = CornerSettings::read(m_engine);
    applyVolumes(m_engine, settings);
    m_bedTime = std::make_unique<BedTime>(m_engine);
    m_bedTime->setLimit(settings.playMinutes);
    director.runWithScene(SplashScene::createScene(m_engine));
    return true;
}

// Audio is left alone on both notifications.
void AppDelegate::applicationDidEnterBackground() {
    m_engine.director().stopAnimation();
    // A finger on the screen as the game leaves it lets go: its end may never come, and
    // whatever it held would hang there on the way back.
    m_engine.input().cancelTouches();
}

void AppDelegate::applicationWillEnterForeground() {
    m_engine.director().startAnimation();
}

} // namespace sugarplum
