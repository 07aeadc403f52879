#include "activities/table/Play7.h"

#include "action/Actions.h"
#include "base/Log.h"
#include "kit/Animations.h"
#include "kit/Rocking.h"
#include "runtime/Engine.h"
#include "scene/Sprite.h"
#include "services/SettingsStore.h"
#include "shell/Places.h"
#include "shell/SettingsKeys.h"

#include <string>

namespace sugarplum {

using namespace sp::act;

namespace {

constexpr sp::Vec2 kWaitingSpot{948, 320};

/// Object n's picture, or with `part` "_shade" its outline's.
std::string objectPicture(int n, const char* part = "") {
    return "p7_obj_" + std::to_string(n) + part + ".png";
}

} // namespace

std::unique_ptr<sp::Scene> Play7::createScene(sp::Engine& engine) {
    return createSceneWith<Play7>(engine);
}

bool Play7::build() {
    m_placedCount = readPlacedCount();
    m_current = m_placedCount + 1;

    addSprite("p7_bg.jpg", {548, 320}, -1);
    for (int k = 1; k <= m_placedCount; ++k) {
        addSprite(objectPicture(k), kTargets[k - 1]);
    }
    const sp::Vec2 target = kTargets[m_current - 1];
    sp::Sprite* shade = addSprite(objectPicture(m_current, "_shade"), target);
    sp::Sprite* object = addSprite(objectPicture(m_current), kWaitingSpot);
    rock(object);
    m_reward.build(*this);

    // Held above the finger so the child sees it; where the finger lifts decides the drop.
    Draggable& item = m_drag.add(object, Animations::rectSize(shade, 0, 0, 0, 0), nullptr,
                                 {.fingerOffset = {0, 30},
                                  .delivery = DraggableDef::Delivery::OnRelease,
                                  .returnSec = 0.5,
                                  .releaseStopsEffects = false});
    item.onDelivered = [this, object, target] {
        object->setPosition(target);
        placed();
    };
    item.onReturned = [object] { rock(object); };
    item.howToLine = "m_howto_table.mp3";
    m_coach.setSource([this] { return m_drag.nextMove(); });
    return true;
}

int Play7::readPlacedCount() {
    const int stored = engine().store().getInt(keys::kTableTool, 0);
    if (stored >= 0 && stored < kObjectCount) {
        return stored;
    }
    engine().log().log(sp::LogPriority::Warn, "Play7",
                       "stored \"tool\" " + std::to_string(stored) +
                           " is no count of placed objects (0 to 6): the table starts empty");
    return 0;
}

void Play7::placed() {
    m_reward.pay(kTargets[m_current - 1]);
    // The input lock stays on: nothing more happens here until the next scene.
    if (m_current < kObjectCount) {
        engine().store().setInt(keys::kTableTool, m_current);
        runAction(sequence(delay(1.0), call([this] { goTo(&Play7::createScene); })));
    } else {
        // The table is laid: a happy "mm-mmm!" once the praise line has been spoken.
        runAction(sequence(delay(1.2), call([this] { playAside("m_yum.mp3"); }), delay(0.8),
                           call([this] { goTo(sceneAt(Place::Candle)); })));
    }
}

} // namespace sugarplum
