/*
 * Keeps overlays sorted by ascending layer, so input goes to the last shown entry and drawing runs
 * from first to last. The list holds plain pointers, so an overlay must be removed before it is
 * destroyed.
 */
#include "runtime/Overlays.h"

#include "platform/InputEvent.h"
#include "runtime/Overlay.h"

#include <algorithm>

namespace sp {

void Overlays::add(Overlay& overlay, int layer) {
    // Adding an overlay again moves it instead of listing it twice.
    remove(overlay);
    // With layers 0, 0, 100, a new 0 goes in at index 2, above its equals.
    const auto above = std::find_if(m_overlays.begin(), m_overlays.end(),
                                    [layer](const Entry& e) { return e.layer > layer; });
    m_overlays.insert(above, {&overlay, layer});
}

void Overlays::remove(Overlay& overlay) {
    std::erase_if(m_overlays, [&overlay](const Entry& e) { return e.overlay == &overlay; });
}

Overlay* Overlays::top() const {
    for (auto it = m_overlays.rbegin(); it != m_overlays.rend(); ++it) {
        if (it->overlay->isShown()) {
            return it->overlay;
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
    const std::vector<Entry> overlays = m_overlays;
    for (const Entry& entry : overlays) {
        // Checks the live list before using the pointer, since an overlay advanced earlier may
        // have removed this one; one added meanwhile waits for the next call.
        const auto still = std::find_if(m_overlays.begin(), m_overlays.end(),
                                        [&](const Entry& e) { return e.overlay == entry.overlay; });
        if (still != m_overlays.end()) {
            entry.overlay->advance(seconds);
        }
    }
}

std::vector<Node*> Overlays::drawn() const {
    std::vector<Node*> nodes;
    for (const Entry& entry : m_overlays) {
        if (entry.overlay->isShown() && entry.overlay->root()) {
            nodes.push_back(entry.overlay->root());
        }
    }
    return nodes;
}

} // namespace sp
