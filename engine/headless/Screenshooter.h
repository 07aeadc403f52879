#pragma once

#include <string>

namespace sp {

class Director;

/// Renders the current frame as the window would show it (1096 x 640) into a PNG file.
class Screenshooter {
public:
    virtual ~Screenshooter() = default;
    /// Returns false with `error` set when the file could not be written.
    virtual bool capture(Director& director, const std::string& pngPath, std::string& error) = 0;
};

} // namespace sp
