// The remembered positions of a title and the volume slider.
#include "app/form_play_win.h"

#include "app/track_bar.h"
#include "platform/mpv_player.h"

namespace snipel {

void TFormPlayWin::ac_storeCurrentVideoPositionExecute() {
    store_position(ColCurrentPosition, FilterGraph->position());
}

// Reads back the column that ac_storeCurrentVideoPositionExecute writes. The command below reads
// ColLatestPosition instead, so the two jumps keep separate targets.
void TFormPlayWin::ac_gotosavedPositionExecute() {
    gotoPosition(load_position(ColCurrentPosition), true);
}

void TFormPlayWin::ac_gotoPosAtPrgEndExecute() {
    gotoPosition(load_position(ColLatestPosition), true);
}

void TFormPlayWin::SoundLevelChange() {
    FilterGraph->setVolume(SoundLevel->value());
}

// ActiveTrackBar points at the volume slider from here until SoundLevelExit points it back at
// DsTrackBar.
void TFormPlayWin::SoundLevelEnter() {
    ActiveTrackBar = SoundLevel;
}

void TFormPlayWin::SoundLevelExit() {
    ActiveTrackBar = DsTrackBar;
    ResetPlaybackFlags();
    VideoWindow->setFocus();
}

} // namespace snipel
