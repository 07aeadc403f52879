/*
 * Switches a window between its normal place and the whole display, in one of two ways chosen by
 * isManaged(). toggle() saves the position and size when it leaves Off, and m_mode records the way
 * taken, so that the next call undoes that same one.
 */
#include "sdl/Fullscreen.h"

namespace sp::sdl {

bool Fullscreen::isManaged(SDL_Window* window) {
    int top = 0, left = 0, bottom = 0, right = 0;
    // A failed query and borders that are all zero both count as unmanaged.
    return SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
           top + left + bottom + right > 0;
}

void Fullscreen::toggle(SDL_Window* window) {
    switch (m_mode) {
    case Mode::Off: {
        SDL_GetWindowPosition(window, &m_windowed.x, &m_windowed.y);
        SDL_GetWindowSize(window, &m_windowed.w, &m_windowed.h);
        if (isManaged(window)) {
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            m_mode = Mode::Desktop;
            break;
        }
        SDL_Rect display{0, 0, 0, 0};
        const int index = SDL_GetWindowDisplayIndex(window);
        // A negative index is SDL's error value and falls back to display 0. If the bounds cannot
        // be read, the window is untouched and the mode stays Off.
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) != 0) {
            break;
        }
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
        SDL_RaiseWindow(window);
        m_mode = Mode::Covering;
        break;
    }
    case Mode::Desktop:
        SDL_SetWindowFullscreen(window, 0);
        m_mode = Mode::Off;
        break;
    case Mode::Covering:
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, m_windowed.w, m_windowed.h);
        SDL_SetWindowPosition(window, m_windowed.x, m_windowed.y);
        m_mode = Mode::Off;
        break;
    }
}

} // namespace sp::sdl
