/*
 * Counts a cooking step down on a label and then runs the scene's callback. Each pace only decides
 * when second is called; second lets tick do the counting and ends the run at 0. The count is
 * never reset, so one object serves one run.
 */
#include "kit/Countdown.h"

#include "action/Actions.h"
#include "corner/CornerSettings.h"
#include "runtime/Engine.h"
#include "scene/Label.h"

#include <string>

namespace sugarplum {

void Countdown::build(sp::Node& layer, sp::Vec2 position) {
    m_label = layer.addChild(
        sp::Label::create(layer.engine(), {std::to_string(m_seconds), "f_MYRIADPROREGULAR.ttf", 32,
                                           sp::Color{255, 0, 0}}),
        12);
    m_label->setPosition(position);
    // Gentle play: the step still takes its time, without a clock to race.
    if (gentlePlay(layer.engine())) {
        // Opacity is used because tick makes the label visible again every second.
        m_label->setOpacity(0);
    }
}

// From 6, AtOnce ends after 5 s and the other two paces after 6 s.
void Countdown::start(Pace pace, std::function<void()> onEnd) {
    using namespace sp::act;
    m_onEnd = std::move(onEnd);
    switch (pace) {
    case Pace::AfterASecond:
        m_label->runAction(repeatForever(sequence(delay(1.0), call([this] { second(); }))));
        break;
    case Pace::AtOnce:
        m_label->runAction(repeatForever(sequence(call([this] { second(); }), delay(1.0))));
        break;
    case Pace::TimerAfterASecond:
        m_label->schedule([this](float) { second(); }, 1.0f);
        break;
    }
}

bool Countdown::tick() {
    --m_seconds;
    m_label->setText(std::to_string(m_seconds));
    m_label->setVisible(true);
    return m_seconds > 0;
}

void Countdown::second() {
    if (tick()) {
        return;
    }
    // Both kinds of repetition are stopped, whichever pace was chosen, or onEnd would run again a
    // second later.
    m_label->stopAllActions();
    m_label->unscheduleAll();
    m_label->setVisible(false);
    if (m_onEnd) {
        m_onEnd();
    }
}

} // namespace sugarplum
