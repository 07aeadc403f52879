/*
 * Logs a line, then builds the AppDelegate, whose constructor sets the music state to 1.
 */
#include "app/StartUp.h"

#include "app/AppDelegate.h"
#include "runtime/Engine.h"
#include "services/Platform.h"

namespace sugarplum {

std::unique_ptr<sp::Application> startUp(sp::Engine& engine) {
    engine.log().log(sp::LogPriority::Debug, "main", "Sugarplum is starting");
    return std::make_unique<AppDelegate>(engine);
}

} // namespace sugarplum
