/*
 * Fills in the gate's look with a font, three pictures and an ink colour.
 */
#include "app/GateLook.h"

namespace sugarplum {

sp::sdl::GateLook gateLook() {
    return {.font = "f_MarkerFelt.ttf",
            .panel = "g_gate_panel.png",
            .answer = "g_gate_answer.png",
            .cancel = "g_gate_cancel.png",
            .ink = {59, 42, 37}};
}

} // namespace sugarplum
