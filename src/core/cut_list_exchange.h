#pragma once
// The cut list to and from other programs: "Schnittliste importieren…"
// reads what a recorder, an ad detector or a media centre wrote about the
// film (Kodi/MPlayer EDL, comskip, VDR marks, .cutlist) as scenes, added to
// the film's or in their place; "Schnittliste exportieren…" writes the
// scenes beside the film as a Kodi edit list. A file of the film's name
// lying beside it is offered once when the film opens without scenes.
#include "config/settings.h"
#include "core/user_dialogs.h"
#include "playback/title_session.h"

#include <QObject>

namespace snipel {

class CutListExchange : public QObject {
    Q_OBJECT
public:
    CutListExchange(Settings& settings, TitleSession& session, UserDialogs& dialogs,
                    QObject* parent = nullptr);

    // Asks for a file and takes its scenes; true when scenes were taken.
    bool ac_SchnittlisteImportierenExecute();
    // Takes the scenes of `file`, asking whether to replace or add to the
    // film's; says what was left out. True when scenes were taken.
    bool importFile(const QString& file);
    // Writes the film's scenes as "<Film>.edl" beside it.
    void ac_SchnittlisteExportierenExecute();
    // After a film has opened: offers a cut list of its name lying beside
    // it, once per file, when the film has no scenes yet. True when its
    // scenes were taken.
    bool offerFileBesideFilm();

    // The Kodi edit list's name for `film`.
    static QString EdlFileFor(const QString& film);

private:
    void requireFilm() const;

    Settings& settings_;
    TitleSession& session_;
    UserDialogs& dialogs_;
};

} // namespace snipel
