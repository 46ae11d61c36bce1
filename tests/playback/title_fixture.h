#pragma once
// A title session over a real player (libmpv, null outputs), a real cut
// list file and settings file, in a home of its own.
#include "playback/title_session.h"

#include "config/ini_store.h"
#include "config/settings_keys.h"

#include "isolated_test.h"
#include "test_videos.h"

#include <QSignalSpy>

namespace snipel::test {

class TitleFixture : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        useRealFFmpeg(SettingsDir);
        ASSERT_TRUE(store.open(SettingsDir + CutListFileName));
        videos = home.root() + QStringLiteral("/Videos");
        QDir().mkpath(videos);
    }
    QString video(const QString& name) { return makeVideo(videos, {name, 2.0}); }
    QString lastSeen() const {
        return IniReadString(SettingsDir, SecSettings, key::Zuletztgesehen, QStringLiteral("-"));
    }
    // Activates `path` and waits until the player has answered.
    bool activate(const QString& path) {
        QSignalSpy settled(&session, &TitleSession::activationSettled);
        session.setVideoFileName(path);
        session.ActionAfterLoadedTitle();
        return settled.wait(10000) && settled.first().first().toBool();
    }

    Settings settings{Locations::forThisUser(home.root() + QStringLiteral("/prog/"))};
    CutStore store;
    KeyframeScanner keyframes;
    MpvPlayer player{MpvPlayer::Output::Null, keyframes};
    PictureAdjustment picture{player, settings};
    TitleSession session{player, picture, store, settings};
    QString videos;
};

} // namespace snipel::test
