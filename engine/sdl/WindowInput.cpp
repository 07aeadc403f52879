/*
 * Maps SDL events onto the game's input queue, with at most one touch going at a time: the left
 * mouse button or finger that goes down first owns the touch until its own release, and other
 * pointers are ignored meanwhile. Points go to m_touches in window pixels, which is why finger
 * positions are scaled up first. The minimized and portrait flags together make the background
 * state, and announce queues a change only when it differs from what was last queued.
 * setWindowSize queues nothing itself, so announce has to follow it.
 */
#include "sdl/WindowInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sp::sdl {

// A square window, say 640 by 640, counts as landscape. Sizes below 1 are raised to 1, so the
// mapping to design points is never given an empty screen.
void WindowInput::setWindowSize(int width, int height) {
    m_portrait = height > width;
    m_touches.setScreenSize(
        {static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height))});
}

Vec2 WindowInput::toDesign(float x, float y) const {
    return m_touches.toDesign({x, y});
}

// SDL gives finger positions as fractions from 0 to 1: on a 1096 by 640 screen, (0.5, 0.25)
// becomes (548, 160).
Vec2 WindowInput::fractionToPixels(float fx, float fy) const {
    const Size screen = m_touches.viewport().output;
    return {fx * screen.width, fy * screen.height};
}

std::string WindowInput::keyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    // tolower is undefined for negative values, which the bytes of a non-ASCII key name can be as
    // plain char; hence the unsigned char.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Compared before spaces become underscores, so "keypad enter" still has its space here.
    if (name == "return" || name == "keypad enter" || name == "return2") {
        return "enter";
    }
    // A script's `key NAME` takes one word.
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// Restoring a window that is still portrait queues nothing: the portrait flag alone keeps it in
// the background.
void WindowInput::goBackground(bool minimized, std::vector<InputEvent>& queue) {
    m_minimized = minimized;
    announce(queue);
}

void WindowInput::announce(std::vector<InputEvent>& queue) {
    if (isBackground() == m_announced) {
        return;
    }
    m_announced = isBackground();
    queue.push_back(
        {m_announced ? InputEvent::Kind::Background : InputEvent::Kind::Foreground, {}, {}});
}

void WindowInput::translate(const SDL_Event& e, std::vector<InputEvent>& queue) {
    using Kind = InputEvent::Kind;
    const bool touchOrKey = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEMOTION ||
                            e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERDOWN ||
                            e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP ||
                            e.type == SDL_KEYUP;
    // A touch already under way when the window turns portrait still gets its moves and its
    // release; dropping the release would leave m_source set and block every later press.
    if (m_portrait && touchOrKey && m_source == Source::None) {
        return; // the turn-the-device card is up: the paused game hears nothing
    }
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Mouse events SDL makes up from fingers are left out: the fingers come themselves.
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
            m_source == Source::None) {
            m_source = Source::Mouse;
            m_touches.touch(Kind::Down,
                            {static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                            queue);
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_source == Source::Mouse && e.motion.which != SDL_TOUCH_MOUSEID) {
            m_touches.touch(Kind::Move,
                            {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                            queue);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        // A release whose press was not taken, such as one made under the card or during a
        // finger's touch, is dropped here.
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
            m_source == Source::Mouse) {
            m_source = Source::None;
            m_touches.touch(
                Kind::Up, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, queue);
        }
        break;
    case SDL_FINGERDOWN:
        if (m_source == Source::None) {
            m_source = Source::Finger;
            m_finger = e.tfinger.fingerId;
            m_touches.touch(Kind::Down, fractionToPixels(e.tfinger.x, e.tfinger.y), queue);
        }
        break;
    case SDL_FINGERMOTION:
        if (m_source == Source::Finger && e.tfinger.fingerId == m_finger) {
            m_touches.touch(Kind::Move, fractionToPixels(e.tfinger.x, e.tfinger.y), queue);
        }
        break;
    case SDL_FINGERUP:
        // Only the finger that began the touch ends it. A second finger still down does not take
        // over; it has to be lifted and put down again.
        if (m_source == Source::Finger && e.tfinger.fingerId == m_finger) {
            m_source = Source::None;
            m_touches.touch(Kind::Up, fractionToPixels(e.tfinger.x, e.tfinger.y), queue);
        }
        break;
    // Keys count on release, so holding one down does not repeat it. The back keys and F11 are
    // told by their physical place, the others by the name the keyboard layout gives them.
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
        // A minimized window may come back maximized, so both events clear the flag.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            goBackground(false, queue);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            setWindowSize(e.window.data1, e.window.data2);
            announce(queue);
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
