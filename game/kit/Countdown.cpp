#include "kit/Countdown.h"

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
        m_label->setOpacity(0);
    }
}

bool Countdown::tick() {
    --m_seconds;
    m_label->setText(std::to_string(m_seconds));
    return m_seconds > 0;
}

} // namespace sugarplum
