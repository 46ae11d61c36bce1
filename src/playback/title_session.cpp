#include "playback/title_session.h"

#include "base/text_trim.h"
#include "base/title_names.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSession, "snipel.session", QtWarningMsg)

namespace snipel {

namespace {
// Below this a stored volume counts as never set.
constexpr int LowestStoredLevel = 10;
constexpr int FirstLevel = 3000;
} // namespace

TitleSession::TitleSession(MpvPlayer& player, PictureAdjustment& picture, CutStore& store,
                           Settings& settings, QObject* parent)
    : QObject(parent), player_(player), picture_(picture), store_(store), settings_(settings) {
    connect(&player_, &MpvPlayer::loaded, this, &TitleSession::loaded);
    connect(&player_, &MpvPlayer::loadFailed, this, &TitleSession::failed);
}

void TitleSession::setVideoFileName(const QString& path) {
    videoFileName_ = path;
    editor_.bindTitle(path);
}

void TitleSession::setVideoLoaded(bool loaded) {
    videoLoaded_ = loaded;
    editor_.setVideoLoaded(loaded);
}

void TitleSession::togglePlayback(bool orStopped) {
    switch (player_.state()) {
    case PlayState::Playing:
        player_.pause();
        break;
    case PlayState::Paused:
        player_.play();
        break;
    case PlayState::Stopped:
        if (orStopped)
            player_.play();
        break;
    }
}

bool TitleSession::recallLastSeen() {
    zuletztgesehen_ = true;
    setVideoFileName(settings_.zuletztgesehen());
    if (QFileInfo(videoFileName_).isFile() && !TrimBlanks(videoFileName_).isEmpty())
        return true;
    zuletztgesehen_ = false;
    settings_.setZuletztgesehen(QString());
    return false;
}

void TitleSession::ActionAfterLoadedTitle() {
    setVideoLoaded(false);
    if (!activating_)
        lastSeenBefore_ = settings_.zuletztgesehenStored();
    // A name with a line break cannot stand in the settings file: nothing is
    // remembered then (rather than the file before), and the user is told.
    const bool keepable = !videoFileName_.contains(u'\n') && !videoFileName_.contains(u'\r');
    settings_.setZuletztgesehen(keepable ? videoFileName_ : QString());
    Q_EMIT activationStarted();
    if (!keepable)
        Q_EMIT lastSeenNotKept();
    SetTitleNames(videoFileName_);
    RenderTitle(videoFileName_);
}

void TitleSession::SetTitleNames(const QString& path) {
    inputFile_ = InputFileName(path);
    Q_EMIT titleNamed(FilePart(path));
}

void TitleSession::RenderTitle(const QString& path) {
    activating_ = true; // the film that plays ends for this one
    if (graphActive())
        endVideo();
    renderedTitle_ = path;
    player_.open(path);
}

void TitleSession::loaded() {
    if (!activating_)
        return;
    activating_ = false;
    picture_.LoadProcAmpSettings();
    setVideoLoaded(true);
    if (player_.position() != 0) // a freshly opened file stands at 0 already
        player_.seek(0);
    const int level = storedLevel().value_or(FirstLevel);
    player_.setVolume(level);
    Q_EMIT titleActivated(level);
    player_.play();
    Q_EMIT activationSettled(true);
}

void TitleSession::failed(const QString& text) {
    activating_ = false;
    // A file that cannot be played is not "zuletzt gesehen": the one before
    // is (none when that was this file already).
    if (settings_.zuletztgesehenStored() == videoFileName_)
        settings_.setZuletztgesehen(lastSeenBefore_ == videoFileName_ ? QString()
                                                                      : lastSeenBefore_);
    // Settled first: whoever waits for the outcome (a second start) need not
    // wait until the user has read the message.
    Q_EMIT activationSettled(false);
    Q_EMIT activationFailed(text);
}

std::optional<int> TitleSession::endVideo() {
    if (!graphActive() || player_.state() == PlayState::Stopped)
        return std::nullopt;
    const int level = std::max(player_.volume(), LowestStoredLevel);
    player_.setVolume(10000);
    // The video ends whether or not its level can be kept.
    try {
        if (store_.available())
            store_.storeAudioLevel(renderedTitle_, level);
    } catch (const CommandError& e) {
        qCWarning(lcSession) << "level not stored:" << e.text();
    }
    player_.clear();
    Q_EMIT videoEnded(level);
    return level;
}

std::optional<int> TitleSession::storedLevel() {
    // Without a usable cut list the video plays all the same.
    int level = 0;
    try {
        if (store_.available())
            level = load_audiolevel();
    } catch (const CommandError& e) {
        qCWarning(lcSession) << "no stored level:" << e.text();
    }
    if (level <= LowestStoredLevel)
        return std::nullopt;
    return level;
}

void TitleSession::store_audiolevel(int p) {
    store_.storeAudioLevel(videoFileName_, p);
}

int TitleSession::load_audiolevel() {
    return store_.audioLevelOf(videoFileName_);
}

void TitleSession::store_position(const QString& column, qint64 value) {
    store_.storePosition(videoFileName_, column, value);
}

qint64 TitleSession::load_position(const QString& column) {
    return store_.positionOf(videoFileName_, column);
}

} // namespace snipel
