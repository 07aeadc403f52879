#include "sdl/WindowInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sp::sdl {

namespace {
float twoDecimals(float v) {
    return static_cast<float>(std::round(static_cast<double>(v) * 100.0) / 100.0);
}
} // namespace

void WindowInput::setWindowSize(int width, int height) {
    m_view = Viewport::fit(m_design, {static_cast<float>(std::max(1, width)),
                                      static_cast<float>(std::max(1, height))});
    m_swipe.setScreen(m_view.screen());
}

Vec2 WindowInput::toDesign(float x, float y) const {
    const Vec2 p = m_view.toDesign({x, y});
    return {twoDecimals(p.x), twoDecimals(p.y)};
}

Vec2 WindowInput::fractionToDesign(float fx, float fy) const {
    return toDesign(fx * m_view.output.width, fy * m_view.output.height);
}

std::string WindowInput::keyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name == "return" || name == "keypad enter" || name == "return2") {
        return "enter";
    }
    // A script's `key NAME` takes one word.
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

void WindowInput::touch(InputEvent::Kind kind, Vec2 point, std::vector<InputEvent>& queue) {
    std::vector<InputEvent> passed;
    m_swipe.feed({kind, point, {}}, passed);
    for (const InputEvent& event : passed) {
        if (event.kind == InputEvent::Kind::Move && !queue.empty() &&
            queue.back().kind == InputEvent::Kind::Move) {
            queue.back().point = event.point;
        } else {
            queue.push_back(event);
        }
    }
}

void WindowInput::goBackground(bool background, std::vector<InputEvent>& queue) {
    if (background == m_background) {
        return;
    }
    m_background = background;
    queue.push_back(
        {background ? InputEvent::Kind::Background : InputEvent::Kind::Foreground, {}, {}});
}

void WindowInput::translate(const SDL_Event& e, std::vector<InputEvent>& queue) {
    using Kind = InputEvent::Kind;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Mouse events SDL makes up from fingers are left out: the fingers come themselves.
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
            m_source == Source::None) {
            m_source = Source::Mouse;
            touch(Kind::Down,
                  toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), queue);
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_source == Source::Mouse && e.motion.which != SDL_TOUCH_MOUSEID) {
            touch(Kind::Move,
                  toDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), queue);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
            m_source == Source::Mouse) {
            m_source = Source::None;
            touch(Kind::Up,
                  toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), queue);
        }
        break;
    case SDL_FINGERDOWN:
        if (m_source == Source::None) {
            m_source = Source::Finger;
            m_finger = e.tfinger.fingerId;
            touch(Kind::Down, fractionToDesign(e.tfinger.x, e.tfinger.y), queue);
        }
        break;
    case SDL_FINGERMOTION:
        if (m_source == Source::Finger && e.tfinger.fingerId == m_finger) {
            touch(Kind::Move, fractionToDesign(e.tfinger.x, e.tfinger.y), queue);
        }
        break;
    case SDL_FINGERUP:
        if (m_source == Source::Finger && e.tfinger.fingerId == m_finger) {
            m_source = Source::None;
            touch(Kind::Up, fractionToDesign(e.tfinger.x, e.tfinger.y), queue);
        }
        break;
    case SDL_KEYUP: {
        const SDL_Scancode code = e.key.keysym.scancode;
        if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_BACKSPACE ||
            code == SDL_SCANCODE_AC_BACK) {
            queue.push_back({Kind::Back, {}, {}});
        } else if (code != SDL_SCANCODE_F11) { // F11 is the window's: fullscreen
            std::string name = keyName(e.key.keysym.sym);
            if (!name.empty()) {
                queue.push_back({Kind::Key, {}, std::move(name)});
            }
        }
        break;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            goBackground(true, queue);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            goBackground(false, queue);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            setWindowSize(e.window.data1, e.window.data2);
            break;
        default:
            break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        goBackground(true, queue);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        goBackground(false, queue);
        break;
    default:
        break;
    }
}

} // namespace sp::sdl
