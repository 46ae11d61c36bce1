#pragma once
// "Texteinblendung": burns the overlay text into the loaded film as a new
// file. Asks first (and offers the text options there), names the result,
// refuses the film itself, and hands the overlay job to the job centre; tells
// the status line what happens and how it ended.
#include "config/settings.h"
#include "core/user_dialogs.h"
#include "core/whole_film_command.h"
#include "overlay/overlay_job.h"
#include "playback/title_session.h"
#include "processing/job_centre.h"

#include <functional>

namespace snipel {

inline const QString OverlayQuestion =
    QStringLiteral("Bei Texteinblendung wird der gesamte Film neu kompiliert   \rDas dauert einige "
                   "Minuten\r\rAktion starten?");
inline const QString OverlayOptionsButton = QStringLiteral("Text-Optionen...");

class OverlayCommand : public WholeFilmCommand {
    Q_OBJECT
public:
    OverlayCommand(Settings& settings, TitleSession& session, JobCentre& jobs, UserDialogs& dialogs,
                   QObject* parent = nullptr);

    // Where the text options are edited (the options dialog, shown modally);
    // without one the question offers no options.
    void setOptionsEditor(std::function<void()> editor) { editOptions_ = std::move(editor); }

    // The job started, or nothing when the user said no, cancelled, or the
    // command refused (saying why).
    OverlayJob* ac_TexteinblendungExecute();
    // Hands the overlay to the job centre and follows it to its end.
    OverlayJob* RunTextOverlay(const OverlayRequest& request);

    // The overlay text as "videotext.txt" holds it; empty when there is none.
    QString storedText() const;

private:
    Settings& settings_;
    TitleSession& session_;
    UserDialogs& dialogs_;
    std::function<void()> editOptions_;
};

} // namespace snipel
