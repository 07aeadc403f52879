// The game in a web browser: the page's canvas, sound and storage through engine/web.
#include "app/GateLook.h"
#include "app/StartUp.h"
#include "runtime/Application.h"
#include "web/WebMain.h"

int main() {
    sp::web::runWeb([](sp::Engine& engine) { return sugarplum::startUp(engine); },
                    sugarplum::gateLook());
    return 0;
}
