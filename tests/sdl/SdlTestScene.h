#pragma once

// A small engine with real pictures and a font in a temporary assets directory, rendered through
// the screenshooter or the window's way (pictures decoded by the window's loader) and read back
// as pixels.

#include "events/EventLog.h"
#include "events/RecordingServices.h"
#include "runtime/Engine.h"
#include "scene/Scene.h"
#include "sdl/OffscreenScreenshooter.h"
#include "sdl/SdlImageLoader.h"
#include "sdl/SdlRenderer.h"
#include "sdl/SdlTextMeasurer.h"
#include "services/ImageHeaderLoader.h"
#include "services/MemorySettingsStore.h"

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace sp::sdltest {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

/// A temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// Writes a PNG of `w` x `h` whose pixel (x, y from the top left) is `argb(x, y)`.
void writePng(const std::filesystem::path& file, int w, int h,
              const std::function<std::uint32_t(int, int)>& argb);

/// Where a test scene's pixels come from.
enum class Pictures {
    /// A headless run's screenshot: the cache reads sizes, the screenshooter decodes.
    Screenshot,
    /// A window's frame: the window's loader decodes in the background, drawing waits.
    WindowLoader,
};

class SdlTestScene {
public:
    explicit SdlTestScene(Pictures pictures = Pictures::Screenshot);
    ~SdlTestScene();

    Engine& engine() { return *m_engine; }
    Scene& scene() { return *m_scene; }
    const std::filesystem::path& assetsDir() const { return m_dir.path(); }
    /// What the game logged and played, as event lines.
    std::string events() const { return m_events.str(); }

    /// Renders the running frame into a PNG and reads it back; false when that failed.
    bool shoot();
    /// The colour of the last shot at a design point (1096 x 640, y up; one pixel per point).
    Rgb at(float x, float y) const;
    /// Pixels of the last shot whose colour satisfies `test`, within the design rectangle.
    int count(float left, float bottom, float width, float height,
              const std::function<bool(Rgb)>& test) const;

private:
    TempDir m_dir;
    std::stringstream m_events;
    EventLog m_log;
    RecordingPlatform m_platform;
    RecordingAudio m_audio;
    MemorySettingsStore m_store;
    sdl::SdlTextMeasurer m_text;
    // The window's way: a software renderer on a surface of the window's size.
    SDL_Surface* m_target = nullptr;
    SDL_Renderer* m_targetRenderer = nullptr;
    std::unique_ptr<ImageLoader> m_images;
    std::unique_ptr<sdl::SdlRenderer> m_drawer;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<sdl::OffscreenScreenshooter> m_shooter;
    Scene* m_scene = nullptr;
    SDL_Surface* m_shot = nullptr;
};

} // namespace sp::sdltest
