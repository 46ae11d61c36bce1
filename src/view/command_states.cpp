#include "view/command_states.h"

namespace snipel {

CommandStates CommandStatesFor(const ViewState& view, bool graphActive, bool opening) {
    CommandStates s;
    s.positions = graphActive;
    s.videoBeenden = graphActive;
    s.sceneCommands = graphActive && !view.scenesRunning;
    s.audioFromWholeVideo = graphActive && !view.scenesRunning;
    s.nurVideofenster = graphActive && !view.fullScreen;
    s.vollbild = graphActive && !view.fullScreen;
    s.texteinblendung = graphActive && !view.converting() && !view.scenesRunning;
    s.videokonvertieren = !view.overlaying() && !view.scenesRunning;
    s.openTitle = !view.jobRunning() && !view.scenesRunning && !opening;
    s.schnittsteuerungZeigen = !view.jobRunning() && !view.fullScreen;
    s.soundLevel = view.volumeEnabled;
    s.mauszeiger = view.menuItemsEnabled;
    return s;
}

} // namespace snipel
