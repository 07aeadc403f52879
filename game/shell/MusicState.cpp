#include "shell/MusicState.h"

namespace sugarplum {

namespace {
// The one process-wide value the game keeps outside the store: a launch resets it.
int musicState = 1;
} // namespace

int getMusicState() {
    return musicState;
}

void setMusicState(int state) {
    musicState = state;
}

} // namespace sugarplum
