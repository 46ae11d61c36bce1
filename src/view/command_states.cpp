/*
 * Works out which commands are open from the view, the running jobs and two flags, afresh on each
 * call. It keeps nothing between calls, so a caller must ask again after a job starts or ends.
 */
#include "view/command_states.h"

namespace snipel {

CommandStates CommandStatesFor(const ViewState& view, const RunningJobs& jobs, bool graphActive,
                               bool opening) {
    CommandStates s;
    s.positions = graphActive;
    s.videoBeenden = graphActive;
    s.sceneCommands = graphActive && !jobs.scenes;
    s.audioFromWholeVideo = graphActive && !jobs.scenes;
    s.nurVideofenster = graphActive && !view.fullScreen();
    s.vollbild = graphActive && !view.fullScreen();
    s.texteinblendung = graphActive && !jobs.conversion && !jobs.scenes;
    // Needs no open video, unlike the overlay above.
    s.videokonvertieren = !jobs.overlay && !jobs.scenes;
    s.openTitle = !jobs.wholeFilm() && !jobs.scenes && !opening;
    s.schnittsteuerungZeigen = !jobs.wholeFilm() && !view.fullScreen();
    s.soundLevel = view.volumeEnabled();
    s.mauszeiger = view.menuItemsEnabled();
    return s;
}

} // namespace snipel
