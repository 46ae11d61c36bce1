#pragma once
// The scene commands: each marked scene as a video or an MP3 of its own, the
// scenes removed or joined into a new film, and the whole film's sound. Each
// command finds its folder (the fixed one, or one the user chooses), refuses
// to write onto the film itself, hands its job to the job centre and tells
// the user how it ended. The cuts come from the title's cut editor.
#include "config/settings.h"
#include "core/user_dialogs.h"
#include "playback/title_session.h"
#include "processing/job_centre.h"
#include "processing/scene_jobs.h"

#include <QElapsedTimer>
#include <QObject>
#include <optional>

namespace snipel {

class SceneCommands : public QObject {
    Q_OBJECT
public:
    // `keyframes`: the player's reading of the loaded film, which the jobs
    // use instead of reading it again.
    SceneCommands(Settings& settings, TitleSession& session, JobCentre& jobs, UserDialogs& dialogs,
                  KeyframeScanner* keyframes = nullptr, QObject* parent = nullptr);

    // Each starts its job and returns it, or nothing when the command ended
    // before (a message said why, or the user cancelled). A cut list that
    // is not available ends the four scene commands with a CommandError.
    ScenesJob* exportScenes(bool soundExtract);
    ScenesJob* removeScenes();
    ScenesJob* joinScenes();
    ScenesJob* extractWholeAudio();

    // "Vorschau ohne markierte Szenen": the player plays the film as a
    // removal would leave it, on from its position. False when there is
    // nothing to preview (a message said why).
    bool startPreview();
    // The cut list changed: a running preview follows it (or ends when
    // nothing is left to leave out).
    void updatePreview();
    void endPreview();

    // The output folder last used.
    const QString& FspeicherortDef() const { return FspeicherortDef_; }
    // The folder last picked in the settings dialog during this run: where a
    // new film goes when no fixed folder is set.
    void setSettingsFolderPicked(const QString& folder) { settingsFolderPicked_ = folder; }
    const QString& settingsFolderPicked() const { return settingsFolderPicked_; }
    // The join list's file.
    QString joinListFile() const;

private:
    QString loadedVideo() const;
    SceneSource sceneSource() const;
    void requireCutList() const;
    void requireKnownVideoMode() const;
    // The fixed folder is missing: says so with `message` after its name.
    bool fixedFolderMissing(const QString& message);
    // The scenes a removal or a new film takes; none when there is none
    // (`noCuts` or the skipped scenes were said).
    std::optional<UsableScenes> joinableScenes(const SceneSource& source, const QString& noCuts);
    // Asks for the output folder, into FspeicherortDef; false when cancelled.
    bool askFolder();
    // The folder of a removal or a new film, into FspeicherortDef; false
    // when there is none (missing, or the user cancelled).
    bool chooseJoinFolder(const QString& fallback);
    ScenesJob* start(const SceneJobBuilder& build);
    // What a removal keeps of the film, as the player plays it; none when
    // no scene is left out.
    QList<PlayRange> previewRanges() const;
    void report(const SceneJob& job, const JobOutcome& outcome, qint64 elapsedMs);

    Settings& settings_;
    TitleSession& session_;
    JobCentre& jobs_;
    UserDialogs& dialogs_;
    KeyframeScanner* keyframes_ = nullptr;
    QString FspeicherortDef_;
    QString settingsFolderPicked_;
};

} // namespace snipel
