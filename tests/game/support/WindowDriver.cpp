/*
 * Plays the game in a window session on behalf of a test. The constructor completes the options
 * and starts the session; the input methods only push events onto SDL's queue, so a test must step
 * frames afterwards for the game to respond. Points are given in design units with y growing
 * upwards, and are flipped and scaled to what SDL expects on the way.
 */
#include "game/support/WindowDriver.h"

#include "app/GateLook.h"
#include "app/StartUp.h"
#include "runtime/Application.h"
#include "runtime/Engine.h"
#include "scene/Scene.h"
#include "shop/RewardShows.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace sptest {

WindowDriver::WindowDriver(sp::sdl::WindowOptions options)
    : m_opened(std::make_shared<std::vector<std::string>>()) {
    // No real display unless a test names one.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // SDL reads both variables when it starts video and audio, so they are set before the session
    // is made; the 0 keeps a value already present.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (options.assetsDir.empty()) {
        options.assetsDir = SP_ASSETS_DIR;
    }
    options.gateLook = sugarplum::gateLook();
    if (!options.rewardShows) {
        options.rewardShows = &sugarplum::makeRewardShows;
    }
    // The lambda shares ownership of the list instead of capturing this, so the list lives as long
    // as either holder.
    options.openLink = [opened = m_opened](const std::string& link) { opened->push_back(link); };
    // The session keeps writing here; m_events is declared before m_session and is therefore
    // destroyed after it.
    options.events = &m_events;
    m_session = std::make_unique<sp::sdl::WindowSession>(
        options, [](sp::Engine& engine) { return sugarplum::startUp(engine); });
    // Throwing here means that a test never holds a driver whose session failed to start.
    if (!m_session->error().empty()) {
        throw std::runtime_error("the window session did not start: " + m_session->error());
    }
}

WindowDriver::~WindowDriver() = default;

bool WindowDriver::frames(int count) {
    for (int i = 0; i < count; ++i) {
        // A true result from step means the session has ended, so the remaining frames are not
        // run.
        if (m_session->step(1)) {
            return false;
        }
    }
    return true;
}

bool WindowDriver::wait(double seconds) {
    // At 60 frames a second, 0.5 gives 30 frames, while 0.005 rounds to none and returns true at
    // once.
    return frames(static_cast<int>(std::lround(seconds * 60.0)));
}

SDL_Point WindowDriver::pixel(float x, float y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_session->window(), &w, &h);
    const sp::Size design = engine().director().designSize();
    // With a 1096 by 640 design in a 1280 by 720 window, (548, 160) becomes x = 548 / 1096 * 1280
    // = 640 and y = (640 - 160) / 640 * 720 = 540.
    return {
        static_cast<int>(std::lround(x / design.width * static_cast<float>(w))),
        static_cast<int>(std::lround((design.height - y) / design.height * static_cast<float>(h)))};
}

void WindowDriver::mouse(Uint32 type, float x, float y) {
    const SDL_Point p = pixel(x, y);
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(m_session->window());
        e.motion.x = p.x;
        e.motion.y = p.y;
        // Motion is reported with the left button down, so it reads as part of a drag and not as
        // hovering.
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.windowID = SDL_GetWindowID(m_session->window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = p.x;
        e.button.y = p.y;
    }
    SDL_PushEvent(&e);
}

void WindowDriver::click(float x, float y, int held) {
    mouse(SDL_MOUSEBUTTONDOWN, x, y);
    // With held at 0 both events are queued with no frame between them. The release is pushed even
    // if the session ends here.
    frames(held);
    mouse(SDL_MOUSEBUTTONUP, x, y);
}

void WindowDriver::finger(Uint32 type, float x, float y) {
    const sp::Size design = engine().director().designSize();
    SDL_Event e{};
    e.type = type;
    // The constant id makes down, motion and up events belong to one and the same finger.
    e.tfinger.fingerId = 1;
    // SDL gives touch positions as fractions from 0 to 1, so the window size is not needed.
    e.tfinger.x = x / design.width;
    e.tfinger.y = (design.height - y) / design.height;
    SDL_PushEvent(&e);
}

void WindowDriver::key(SDL_Scancode code, SDL_Keycode sym) {
    SDL_Event e{};
    e.key.windowID = SDL_GetWindowID(m_session->window());
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    // SDL copies the event into its queue, so the same variable can be changed and pushed again as
    // the release.
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

bool WindowDriver::screenshot(const std::string& pngPath) {
    SDL_Renderer* renderer = m_session->renderer();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // The chain stops at the first failure, so a null surface is never read; SDL_FreeSurface
    // accepts null as well.
    const bool ok = shot &&
                    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                         shot->pitch) == 0 &&
                    IMG_SavePNG(shot, pngPath.c_str()) == 0;
    SDL_FreeSurface(shot);
    return ok;
}

std::string WindowDriver::runningClass() {
    sp::Scene* running = engine().director().runningScene();
    return running ? running->layerClassName() : std::string();
}

} // namespace sptest
