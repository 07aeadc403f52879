/*
 * Fills in the font, picture names and ink colour that main passes to the window for the
 * grown-ups' gate.
 */
#include "app/GateLook.h"

namespace sugarplum {

sp::GateLook gateLook() {
    return {.font = "f_MarkerFelt.ttf",
            .panel = "g_gate_panel.png",
            .key = "g_gate_key.png",
            .erase = "g_gate_erase.png",
            .slot = "g_gate_slot.png",
            .cancel = "g_gate_cancel.png",
            .ink = {59, 42, 37}};
}

} // namespace sugarplum
