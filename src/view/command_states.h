#pragma once
// Which commands can be chosen, as a function of the view, the player and
// the jobs that run.
#include "view/view_state.h"

namespace snipel {

// What the job centre says runs.
struct RunningJobs {
    bool scenes = false;     // a scene command or the whole film's sound
    bool conversion = false; // "Video konvertieren"
    bool overlay = false;    // "Texteinblendung"
    // A conversion or an overlay: the cut panel shows only its progress.
    bool wholeFilm() const { return conversion || overlay; }
};

struct CommandStates {
    bool positions = false;           // store / go to the saved positions
    bool videoBeenden = false;        // "Video beenden"
    bool sceneCommands = false;       // the four "markierte Szenen" commands
    bool audioFromWholeVideo = false; // the main menu's "Audio aus ganzem Film extrahieren"
    bool nurVideofenster = false;
    bool vollbild = false;
    bool texteinblendung = false;
    bool videokonvertieren = false;
    bool openTitle = false; // "Datei laden", "zuletzt gesehen"
    bool schnittsteuerungZeigen = false;
    bool soundLevel = false;
    bool mauszeiger = false; // "Mauszeiger ein", "Mauszeiger aus"
    bool operator==(const CommandStates&) const = default;
};

// `graphActive`: a video is open in the player; `opening`: a file is being
// opened (no second one is chosen meanwhile).
CommandStates CommandStatesFor(const ViewState& view, const RunningJobs& jobs, bool graphActive,
                               bool opening);

} // namespace snipel
