// A title's activation without a window: real libmpv (null outputs), a real
// cut list file and settings file. The steps come in their order, opening
// does not wait for the player, and what ending a video stores lands under
// the title that was playing.
#include "playback/title_session.h"

#include "config/ini_store.h"
#include "config/settings_keys.h"

#include "title_fixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace snipel;

namespace {

using TitleActivation = test::TitleFixture;

// The slots run while the session emits, so the checks inside them see its state at that very
// step, and `steps` keeps the order across four different signals.
TEST_F(TitleActivation, StepsComeInOrderAndOpeningDoesNotWait) {
    // With the extension doubled, titleNamed still carries the whole file name, while input_file()
    // has lost both endings.
    const QString clip = video(QStringLiteral("Urlaub 2024.mp4.mp4"));
    QStringList steps;
    QObject::connect(&session, &TitleSession::activationStarted, [&] {
        steps << QStringLiteral("started");
        EXPECT_FALSE(session.FVideoLoaded());
        EXPECT_EQ(lastSeen(), clip); // remembered before the file is opened
    });
    QObject::connect(&session, &TitleSession::titleNamed,
                     [&](const QString& name) { steps << QStringLiteral("named ") + name; });
    // By this signal the volume is already set but nothing plays yet, so the first sound comes at
    // the title's own level and not at the one before.
    QObject::connect(&session, &TitleSession::titleActivated, [&](int level) {
        steps << QStringLiteral("activated %1").arg(level);
        EXPECT_TRUE(session.FVideoLoaded());
        EXPECT_EQ(player.volume(), level);
        EXPECT_NE(player.state(), PlayState::Playing); // playing starts after it is shown
    });
    QObject::connect(&session, &TitleSession::activationSettled, [&](bool loaded) {
        steps << QStringLiteral("settled %1").arg(loaded);
        EXPECT_EQ(player.state(), PlayState::Playing);
    });

    // The spy has to exist before the call, and wait() counts only signals that arrive while it
    // runs the event loop, so an answer given inside ActionAfterLoadedTitle() would make it time
    // out.
    QSignalSpy settled(&session, &TitleSession::activationSettled);
    session.setVideoFileName(clip);
    session.ActionAfterLoadedTitle();
    // The call has returned; the player answers later.
    EXPECT_TRUE(session.activating());
    EXPECT_FALSE(session.FVideoLoaded());
    EXPECT_EQ(steps, (QStringList{"started", "named Urlaub 2024.mp4.mp4"}));
    ASSERT_TRUE(settled.wait(10000));
    EXPECT_EQ(steps,
              (QStringList{"started", "named Urlaub 2024.mp4.mp4", "activated 3000", "settled 1"}));
    EXPECT_EQ(session.input_file(), QStringLiteral("Urlaub 2024"));
    // The clip is 2.0 s long and a second has 10,000,000 units, which gives 2e7; the tolerance of
    // 1e6 is a tenth of a second.
    EXPECT_NEAR(static_cast<double>(session.Dauer()), 2e7, 1e6);
    EXPECT_FALSE(session.activating());
}

TEST_F(TitleActivation, StoredVolumeAndItsFloor) {
    const QString clip = video(QStringLiteral("clip.mp4"));
    struct Case {
        std::optional<int> stored;
        int level;
    };
    // Levels up to 10 count as none and give 3000; 11 is the first one kept. The case without a
    // stored level must stay first, because each round ends by storing 10 for the same clip.
    for (const Case c : {Case{std::nullopt, 3000}, Case{0, 3000}, Case{10, 3000}, Case{11, 11},
                         Case{7000, 7000}}) {
        if (c.stored)
            store.storeAudioLevel(clip, *c.stored);
        QSignalSpy activated(&session, &TitleSession::titleActivated);
        ASSERT_TRUE(activate(clip));
        ASSERT_EQ(activated.size(), 1);
        EXPECT_EQ(activated.first().first().toInt(), c.level) << c.stored.value_or(-1);
        EXPECT_EQ(player.volume(), c.level);
        // Ending it stores what plays now, at least 10.
        player.setVolume(4);
        // The player stands at 4, so 10 is returned and stored. Read back at the next activation,
        // that 10 would give 3000 again, as the third case shows.
        QSignalSpy ended(&session, &TitleSession::videoEnded);
        EXPECT_EQ(session.endVideo(), 10);
        EXPECT_EQ(ended.size(), 1);
        EXPECT_EQ(store.audioLevelOf(clip), 10);
        EXPECT_FALSE(session.graphActive());
        EXPECT_EQ(session.endVideo(), std::nullopt); // nothing plays any more
    }
}

// activate() sets the new name before it starts the title, so a level filed under the name set by
// then would land on the second title. The 7000 must reach the first one only.
TEST_F(TitleActivation, TheNextTitleEndsTheFirstUnderTheFirstsKey) {
    const QString first = video(QStringLiteral("erster.mp4"));
    const QString second = video(QStringLiteral("zweiter.mkv"));
    ASSERT_TRUE(activate(first));
    player.setVolume(7000);
    QSignalSpy ended(&session, &TitleSession::videoEnded);
    ASSERT_TRUE(activate(second));
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.first().first().toInt(), 7000);
    EXPECT_EQ(store.audioLevelOf(first), 7000);
    // 0 is what the store answers for a title without an entry; the second title therefore starts
    // at 3000 instead of taking over 7000.
    EXPECT_EQ(store.audioLevelOf(second), 0);
    EXPECT_EQ(player.volume(), 3000);
    EXPECT_EQ(session.FVideoFileName(), second);
}

TEST_F(TitleActivation, AFileThatCannotBePlayedEndsTheActivation) {
    const QString good = video(QStringLiteral("gut.mp4"));
    const QString broken = videos + QStringLiteral("/kaputt.mp4");
    {
        // The inner block closes the file, so all 4096 bytes are on disk before the player opens
        // it. It exists but holds no video, unlike the missing one.
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QString missing = videos + QStringLiteral("/fehlt.mp4");
    for (const QString& bad : {broken, missing}) {
        // Each round needs a playing title first: it is the video that the failed opening has to
        // end, and the path that last seen has to return to after the bad one was written there.
        ASSERT_TRUE(activate(good));
        // Created after the good title has settled, so the spies count only what the bad file
        // causes.
        QSignalSpy failed(&session, &TitleSession::activationFailed);
        QSignalSpy activated(&session, &TitleSession::titleActivated);
        EXPECT_FALSE(activate(bad));
        ASSERT_EQ(failed.size(), 1);
        const QString text = failed.first().first().toString();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Die Datei"))) << text;
        EXPECT_TRUE(text.contains(bad)) << text;
        EXPECT_TRUE(activated.isEmpty());
        EXPECT_FALSE(session.FVideoLoaded());
        EXPECT_FALSE(session.graphActive()); // the video before was ended
        EXPECT_EQ(session.FVideoFileName(), bad);
        EXPECT_EQ(lastSeen(), good); // the last one that played is remembered again
        EXPECT_FALSE(session.activating());
    }
}

TEST_F(TitleActivation, WithoutAUsableStoreTheVideoPlaysAtTheFirstLevel) {
    const QString clip = video(QStringLiteral("clip.mp4"));
    // Stored while the store is still open, so a level of 3000 below shows that the 7000 could not
    // be read, not that it was never there.
    store.storeAudioLevel(clip, 7000);
    store.close();
    QSignalSpy failed(&session, &TitleSession::activationFailed);
    QSignalSpy activated(&session, &TitleSession::titleActivated);
    ASSERT_TRUE(activate(clip));
    EXPECT_TRUE(failed.isEmpty());
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.first().first().toInt(), 3000);
    EXPECT_EQ(player.state(), PlayState::Playing);
    // The level is still taken from the player and returned, although there is nowhere to write
    // it.
    EXPECT_EQ(session.endVideo(), 3000); // ended, and nothing stored
    EXPECT_FALSE(session.graphActive());
}

// Slots run one after the other during the emit, so a slot that blocks while it shows the text
// cannot hold up those waiting for activationSettled.
TEST_F(TitleActivation, AFailureIsSettledBeforeItIsShown) {
    QStringList order;
    QObject::connect(&session, &TitleSession::activationSettled,
                     [&] { order << QStringLiteral("settled"); });
    QObject::connect(&session, &TitleSession::activationFailed,
                     [&] { order << QStringLiteral("failed"); });
    EXPECT_FALSE(activate(videos + QStringLiteral("/fehlt.mp4")));
    EXPECT_EQ(order, (QStringList{"settled", "failed"}));
}

TEST_F(TitleActivation, OnlyTheNewestOfTwoQuickOpensIsActivated) {
    const QString first = video(QStringLiteral("eins.mp4"));
    const QString second = video(QStringLiteral("zwei.mp4"));
    QSignalSpy activated(&session, &TitleSession::titleActivated);
    QSignalSpy settled(&session, &TitleSession::activationSettled);
    session.setVideoFileName(first);
    session.ActionAfterLoadedTitle();
    // No event loop has run since the first opening, so that one is still unanswered when the
    // second replaces it.
    session.setVideoFileName(second);
    session.ActionAfterLoadedTitle();
    ASSERT_TRUE(settled.wait(10000));
    // The wait above ends at the first answer; this pause gives a late one for the replaced file
    // time to arrive and be counted.
    QTest::qWait(300);
    EXPECT_EQ(activated.size(), 1);
    EXPECT_EQ(settled.size(), 1);
    EXPECT_EQ(session.FVideoFileName(), second);
    EXPECT_TRUE(session.FVideoLoaded());
}

TEST_F(TitleActivation, ANameWithALineBreakIsNotRemembered) {
    const QString odd = video(QStringLiteral("zwei\nZeilen.mp4"));
    // An ini value ends with its line, so the odd path cannot be kept whole. The older path is put
    // there first to show that it does not survive as a wrong answer; the title itself still
    // plays.
    IniWriteString(SettingsDir, SecSettings, key::Zuletztgesehen, QStringLiteral("/v/vorher.mp4"));
    QSignalSpy notKept(&session, &TitleSession::lastSeenNotKept);
    ASSERT_TRUE(activate(odd));
    EXPECT_EQ(notKept.size(), 1);
    EXPECT_EQ(lastSeen(), QString()); // not the file before either
}

TEST_F(TitleActivation, LastSeenNamesAFileOrIsForgotten) {
    // Never written: the default is the home folder, no file.
    EXPECT_FALSE(session.recallLastSeen());
    EXPECT_FALSE(session.zuletztgesehen());
    EXPECT_EQ(session.FVideoFileName(), home.home() + u'/');
    EXPECT_EQ(lastSeen(), QString());

    const QString clip = video(QStringLiteral("gesehen.mp4"));
    // Written behind the session's back: the second recall has to read the settings again, and it
    // succeeds because video() really made the file.
    IniWriteString(SettingsDir, SecSettings, key::Zuletztgesehen, clip);
    EXPECT_TRUE(session.recallLastSeen());
    EXPECT_TRUE(session.zuletztgesehen());
    EXPECT_EQ(session.FVideoFileName(), clip);
}

} // namespace
