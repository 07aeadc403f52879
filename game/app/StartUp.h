#pragma once

#include <memory>

namespace sp {
class Application;
class Engine;
} // namespace sp

namespace sugarplum {

/// The platform's start-up hook: logs the start and creates the application object, which the
/// caller keeps for the life of the process.
std::unique_ptr<sp::Application> startUp(sp::Engine& engine);

} // namespace sugarplum
