#pragma once

namespace sugarplum {

/// Whether the background music is on (1) or off (0). Kept in memory only: every launch
/// starts with the music on.
int getMusicState();
void setMusicState(int state);

} // namespace sugarplum
