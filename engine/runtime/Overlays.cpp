#include "runtime/Overlays.h"

#include "platform/InputEvent.h"
#include "runtime/Overlay.h"

#include <algorithm>

namespace sp {

void Overlays::add(Overlay& overlay) {
    remove(overlay);
    m_overlays.push_back(&overlay);
}

void Overlays::remove(Overlay& overlay) {
    std::erase(m_overlays, &overlay);
}

Overlay* Overlays::top() const {
    for (auto it = m_overlays.rbegin(); it != m_overlays.rend(); ++it) {
        if ((*it)->isShown()) {
            return *it;
        }
    }
    return nullptr;
}

bool Overlays::take(const InputEvent& event) {
    using Kind = InputEvent::Kind;
    Overlay* overlay = top();
    if (!overlay || event.kind == Kind::Background || event.kind == Kind::Foreground) {
        return false;
    }
    overlay->handle(event);
    return true;
}

void Overlays::advance(double seconds) {
    // A copy: an overlay may add or remove another as its time passes.
    const std::vector<Overlay*> overlays = m_overlays;
    for (Overlay* overlay : overlays) {
        if (std::find(m_overlays.begin(), m_overlays.end(), overlay) != m_overlays.end()) {
            overlay->advance(seconds);
        }
    }
}

Node* Overlays::drawn() const {
    Overlay* overlay = top();
    return overlay ? overlay->root() : nullptr;
}

} // namespace sp
