/*
 * Wires the settings, cut list, player, job centre and commands together in one constructor, the
 * later objects given references to the earlier ones. What goes wrong during that start is kept in
 * members instead of being shown, and tellStartupFindings reports it afterwards. A new ffmpeg
 * folder comes back through the settings' signal and updates whether cutting is offered.
 * runCommand is the boundary where an exception from a command turns into an error box.
 */
#include "core/core.h"

#include "config/ffmpeg_locator.h"
#include "config/ini_store.h"
#include "process/child_registry.h"
#include "processing/progress_log.h"

#include <QGuiApplication>

namespace snipel {

namespace {

// Without a display (tests, offscreen) the player draws nothing.
MpvPlayer::Output outputForThisPlatform() {
    const QString platform = QGuiApplication::platformName();
    return platform == QStringLiteral("offscreen") || platform == QStringLiteral("minimal") ||
                   platform.isEmpty()
               ? MpvPlayer::Output::Null
               : MpvPlayer::Output::Window;
}

} // namespace

// Members are initialised in the order core.h declares them, and that order matters:
// damagedSettings_ reads locations before settings_ moves it away, and deals with the ini file
// before Settings is built. The player takes keyframes_, and the commands keep references to
// objects above them, so moving a declaration can hand out something not yet constructed.
Core::Core(UserDialogs& dialogs, Locations locations, QObject* parent)
    : QObject(parent), dialogs_(dialogs),
      damagedSettings_(SetAsideDamagedIniFile(locations.SettingsDir)),
      settings_(std::move(locations)), player_(outputForThisPlatform(), keyframes_),
      jobs_(settings_.SettingsDir() + ProgressLogName,
            settings_.SettingsDir() + QStringLiteral("arbeitsdateien.txt")),
      picture_(player_, settings_), session_(player_, picture_, store_, settings_),
      scenes_(settings_, session_, jobs_, dialogs_, &keyframes_),
      conversion_(settings_, session_, jobs_, dialogs_),
      overlay_(settings_, session_, jobs_, dialogs_), program_(settings_, jobs_, dialogs_),
      cutLists_(settings_, session_, dialogs_),
      adBreaks_(settings_, session_, store_, jobs_, dialogs_),
      waveform_(settings_, session_, store_, jobs_),
      stripPictures_(settings_, session_, keyframes_, jobs_),
      VideoCut_(IsRunnableFile(settings_.FFmpegExe())) {
    // The cut list is there before anything is said or opened, so a title
    // opened meanwhile finds its cuts.
    cutListOpen_ = OpenCutListDatabase();
    // Proposals belong to the film they were found in.
    connect(&session_, &TitleSession::activationStarted, &adBreaks_, &AdBreakCommand::forgetFilm);
    connect(&session_, &TitleSession::videoEnded, &adBreaks_, &AdBreakCommand::forgetFilm);
    connect(&settings_, &Settings::changed, this, [this](SettingKey key) {
        if (key != SettingKey::FFmpegPath)
            return;
        const bool found = IsRunnableFile(settings_.FFmpegExe());
        // The signal goes out just when the answer flips: changing from one folder with a runnable
        // ffmpeg to another stays silent.
        if (found != VideoCut_) {
            VideoCut_ = found;
            Q_EMIT videoCutChanged();
        }
    });
}

Core::~Core() {
    // Jobs end first, while the session, store and settings they may use still exist; the members
    // are destroyed after this body.
    jobs_.endAll();
    // Whatever else of ours still runs goes with the program.
    children::terminateByName(FFmpegFileName);
}

bool Core::OpenCutListDatabase() {
    return store_.open(settings_.SettingsDir() + CutListFileName);
}

void Core::tellStartupFindings() {
    if (!damagedSettings_.isEmpty())
        dialogs_.information(damagedSettings_);
    if (!player_.available())
        dialogs_.error(player_.startError() +
                       QStringLiteral("\nVideos können nicht abgespielt werden."));
    if (!VideoCut_)
        dialogs_.information(settings_.FFmpegDir() + FFmpegFileName + QStringLiteral(" ") +
                             QStringLiteral("wurde nicht gefunden!") + u'\n' +
                             QStringLiteral("Der Video-Viewer wird wahrscheinlich "
                                            "funktionieren.") +
                             u'\n' + QStringLiteral("Nicht aber der Videoschnitt"));
    if (!cutListOpen_)
        dialogs_.message(QStringLiteral("keine cutlist vorhanden\n") + settings_.SettingsDir() +
                         CutListFileName + u'\n' + store_.openFailure());
}

void Core::runCommand(const std::function<void()>& command) {
    try {
        // Whatever is thrown that is neither a CommandError nor a std::exception passes on to the
        // caller.
        command();
    } catch (const CommandError& e) {
        dialogs_.error(e.text());
    } catch (const std::exception& e) {
        dialogs_.error(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace snipel
