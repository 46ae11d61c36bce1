// The player on its own, with mpv's null outputs: opening never waits and
// ends in one answer; forward steps land on the frame an exact seek shows, in
// MP4 and transport streams alike, fall back to the seek where frame times
// are uneven, and playing afterwards has sound; a preview plays only the
// kept ranges, back to back.
#include "base/media_time.h"
#include "player/mpv_player.h"

#include "isolated_home.h"
#include "test_main.h"
#include "test_videos.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <clocale>
#include <cmath>

#include <mpv/client.h>

#include <optional>

using namespace snipel;

namespace {
constexpr qint64 Ms = UnitsPerSecond / 1000;
}

class PlayerTest : public QObject {
    Q_OBJECT

    std::optional<test::IsolatedHome> home;
    QString mp4, ts, uneven;
    // Where the players read their files' keyframes (one player at a time).
    KeyframeScanner keyframes;

    // Opens and waits for the answer: true when loaded.
    static bool load(MpvPlayer& p, const QString& file) {
        QSignalSpy loaded(&p, &MpvPlayer::loaded);
        QSignalSpy failed(&p, &MpvPlayer::loadFailed);
        p.open(file);
        for (int waited = 0; loaded.isEmpty() && failed.isEmpty() && waited < 10000; waited += 10)
            QTest::qWait(10);
        return !loaded.isEmpty();
    }
    std::unique_ptr<MpvPlayer> openPaused(const QString& file) {
        auto p = std::make_unique<MpvPlayer>(MpvPlayer::Output::Null, keyframes);
        [&] { QVERIFY(load(*p, file)); }();
        p->pause();
        // What a step is planned with: the keyframes and the frame time.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(p->keyframesKnown() && p->frameTimeKnown(), 10000); }();
        return p;
    }
    // Seeks and waits for the landing; the position in milliseconds.
    static qint64 seekTo(MpvPlayer& p, qint64 ms) {
        QSignalSpy settled(&p, &MpvPlayer::seekSettled);
        p.seek(ms * Ms);
        if (!settled.wait(5000))
            return -1;
        return (p.position() + Ms / 2) / Ms;
    }
    static bool muted(MpvPlayer& p) {
        int flag = 1;
        mpv_get_property(p.handle(), "mute", MPV_FORMAT_FLAG, &flag);
        return flag != 0;
    }

private Q_SLOTS:
    void initTestCase() {
        home.emplace();
        // One keyframe every 10 s, 25 fps.
        mp4 = test::makeVideo(home->root(),
                              {QStringLiteral("schritte.mp4"), 12.0, true, 160, 120, 25, 250});
        ts = test::makeVideo(home->root(),
                             {QStringLiteral("schritte.ts"), 12.0, true, 160, 120, 25, 250});
        // Half a second missing after 4 s.
        uneven =
            test::makeVideo(home->root(), {QStringLiteral("luecke.mkv"), 8.0, false, 160, 120, 25,
                                           250, QStringLiteral("setpts=PTS+gte(N\\,100)*0.5/TB")});
    }

    void openingAnswersOnceAndNeverWaits() {
        MpvPlayer p(MpvPlayer::Output::Null, keyframes);
        QSignalSpy loaded(&p, &MpvPlayer::loaded);
        QSignalSpy failed(&p, &MpvPlayer::loadFailed);
        p.open(mp4);
        QVERIFY(p.loading()); // the call has returned; mpv answers later
        QVERIFY(!p.active());
        QVERIFY(loaded.wait(10000));
        QVERIFY(p.active());
        QVERIFY(!p.loading());
        QCOMPARE(p.duration(), 12 * 1000 * Ms);
        QCOMPARE(p.state(), PlayState::Paused);

        // A missing file and a file that is no video fail with a German text.
        const QString broken = home->root() + QStringLiteral("/kaputt.mp4");
        {
            QFile f(broken);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        for (const QString& bad : {home->root() + QStringLiteral("/fehlt.mp4"), broken}) {
            QVERIFY(load(p, mp4));
            failed.clear();
            p.open(bad); // no file is open afterwards
            QVERIFY(failed.wait(10000));
            const QString text = failed.first().first().toString();
            QVERIFY2(text.startsWith(QStringLiteral("Die Datei")) && text.contains(bad),
                     qPrintable(text));
            QVERIFY(!p.active());
        }
        // The file that failed keeps the duration known before.
        QCOMPARE(p.duration(), 12 * 1000 * Ms);

        // Two quick opens: the first is superseded, only the newest answers.
        loaded.clear();
        failed.clear();
        p.open(broken);
        p.open(ts);
        QVERIFY(loaded.wait(10000));
        QTest::qWait(300);
        QCOMPARE(loaded.size(), 1);
        QVERIFY(failed.isEmpty());
    }

    void withoutMpvNothingHappensAndOpeningSaysWhy() {
        // mpv starts only under C number formats; under the decimal comma it refuses.
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            QSKIP("needs the German locale (scripts/install-deps.sh makes it)");
        MpvPlayer p(MpvPlayer::Output::Null, keyframes);
        std::setlocale(LC_NUMERIC, "C");
        QVERIFY(!p.available());
        QSignalSpy failed(&p, &MpvPlayer::loadFailed);
        p.open(mp4);
        QVERIFY(failed.wait(2000));
        QCOMPARE(failed.first().first().toString(),
                 QStringLiteral("Der Videoplayer konnte nicht gestartet werden."));
        p.play();
        p.setVolume(5000);
        p.seek(10);
        p.clear();
        QCOMPARE(p.state(), PlayState::Stopped);
    }

    void forwardStepsLandWhereASeekWould_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("mp4") << mp4;
        QTest::newRow("ts") << ts;
    }
    void forwardStepsLandWhereASeekWould() {
        QFETCH(QString, file);
        auto p = openPaused(file);
        // The frame an exact seek shows: the first at or after the target
        // (less 5 ms). Frames every 40 ms from the first, which in a
        // transport stream need not be at 0: where, the file tells (a seek
        // to the start may land before its first frame is shown).
        const QList<double> pictures = test::packetTimes(file, QStringLiteral("v:0"));
        QVERIFY(!pictures.isEmpty());
        const qint64 first = std::llround(
            (*std::min_element(pictures.begin(), pictures.end()) - test::mediaStart(file)) * 1000);
        QVERIFY(first >= 0 && first < 40);
        const auto frameAt = [first](qint64 ms) {
            return first + std::max<qint64>(0, (ms - 5 - first + 39) / 40) * 40;
        };
        QCOMPARE(seekTo(*p, 2000), frameAt(2000));
        QCOMPARE(p->forwardStepsTaken(), 0);
        // Far from the keyframe before: the frames in between are played.
        for (qint64 ms : {3000, 4000, 5000, 5040, 5070})
            QCOMPARE(seekTo(*p, ms), frameAt(ms));
        QCOMPARE(p->forwardStepsTaken(), 5);
        QCOMPARE(p->state(), PlayState::Paused);
        // Backwards is a seek, and lands as exactly.
        QCOMPARE(seekTo(*p, 2520), frameAt(2520));
        QCOMPARE(p->forwardStepsTaken(), 5);
    }

    void playingAfterStepsHasSoundAgain() {
        auto p = openPaused(mp4);
        QCOMPARE(seekTo(*p, 2000), 2000);
        QCOMPARE(seekTo(*p, 3000), 3000);
        QCOMPARE(seekTo(*p, 4000), 4000);
        QCOMPARE(p->forwardStepsTaken(), 2);
        QVERIFY(muted(*p)); // the sound ran ahead during the steps
        QSignalSpy settled(p.get(), &MpvPlayer::seekSettled);
        p->play();
        QCOMPARE(p->state(), PlayState::Playing);
        QVERIFY(settled.wait(5000)); // put back in place from the frame shown
        QTRY_VERIFY_WITH_TIMEOUT(!muted(*p), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(p->position() > 4300 * Ms, 5000);
        QVERIFY(p->position() < 7000 * Ms);
        // Opening the next file leaves nothing of a step behind.
        p->pause();
        // From a known place: however far it played, back is a seek.
        QCOMPARE(seekTo(*p, 4000), 4000);
        QCOMPARE(seekTo(*p, 5000), 5000);
        QCOMPARE(seekTo(*p, 6000), 6000);
        QCOMPARE(p->forwardStepsTaken(), 4);
        QVERIFY(load(*p, ts));
        QVERIFY(!muted(*p));
        double speed = 0;
        mpv_get_property(p->handle(), "speed", MPV_FORMAT_DOUBLE, &speed);
        QCOMPARE(speed, 1.0);
    }

    void unevenFrameTimesFallBackToTheSeek() {
        auto p = openPaused(uneven);
        QCOMPARE(seekTo(*p, 3000), 3000);
        // 25 frames on from 3 s are past the gap: the step lands after the
        // frame asked for, and the seek shows the right one (the first
        // after the gap).
        QCOMPARE(seekTo(*p, 4000), 4480);
        // No more steps for this file; the seeks land exactly.
        QCOMPARE(seekTo(*p, 4520), 4520);
        QCOMPARE(seekTo(*p, 5520), 5520);
        QCOMPARE(p->forwardStepsTaken(), 0);
        QCOMPARE(p->state(), PlayState::Paused);
    }

    void aPreviewPlaysTheKeptRangesBackToBack_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("mp4") << mp4;
        QTest::newRow("ts") << ts;
    }
    void aPreviewPlaysTheKeptRangesBackToBack() {
        QFETCH(QString, file);
        auto p = openPaused(file);
        // Within a frame: a transport stream's frames need not start at 0.
        const auto lands = [&](qint64 ms, qint64 expected) {
            seekTo(*p, ms);
            // Settled: a busy machine can tell a frame on the way first.
            qint64 landed = p->position();
            for (int still = 0, waited = 0; still < 30 && waited < 3000; waited += 10) {
                QTest::qWait(10);
                const qint64 now = p->position();
                still = now == landed ? still + 1 : 0;
                landed = now;
            }
            landed = (landed + Ms / 2) / Ms;
            if (landed < expected || landed >= expected + 40)
                qWarning() << "seek to" << ms << "landed at" << landed << "not" << expected;
            return landed >= expected && landed < expected + 40;
        };
        QVERIFY(lands(1000, 1000));
        // Scenes 2–6 s and 8–11 s left out.
        const QList<PlayRange> kept{
            {0, 2000 * Ms}, {6000 * Ms, 8000 * Ms}, {11000 * Ms, 12000 * Ms}};
        p->setPreview(kept);
        QVERIFY(p->previewing());
        p->play();
        QList<qint64> seen; // what the player showed, every few milliseconds
        for (int waited = 0; waited < 15000 && p->position() < 11900 * Ms; waited += 5) {
            QTest::qWait(5);
            seen << p->position() / Ms;
        }
        const auto shown = [&](qint64 from, qint64 to) {
            return std::count_if(seen.begin(), seen.end(),
                                 [&](qint64 ms) { return ms >= from && ms < to; });
        };
        QCOMPARE(shown(2000, 6000), 0);
        QCOMPARE(shown(8000, 11000), 0);
        QVERIFY(shown(1500, 2000) > 0);
        QVERIFY(shown(6000, 8000) > 0);
        QVERIFY(shown(11000, 12000) > 0);
        // After the last range it stays at its end.
        QTest::qWait(300);
        QVERIFY(p->position() >= 11900 * Ms);

        // Into a scene: going forward the next range's start, going back the
        // last frame of the range before.
        p->pause();
        QVERIFY(lands(3000, 1960));
        QVERIFY(lands(5000, 6000));
        QVERIFY(lands(4000, 1960));
        QVERIFY(lands(1800, 1800));

        // Ended, the film plays as it is, from where it stood.
        p->endPreview();
        QVERIFY(!p->previewing());
        QVERIFY(lands(3000, 3000));
        p->play();
        QTRY_VERIFY_WITH_TIMEOUT(p->position() > 3300 * Ms, 3000);
        QVERIFY(p->position() < 5000 * Ms);

        // Opening a file ends a preview.
        p->setPreview(kept);
        QSignalSpy ended(p.get(), &MpvPlayer::previewEnded);
        QVERIFY(load(*p, mp4));
        QCOMPARE(ended.size(), 1);
        QVERIFY(!p->previewing());
        QTRY_VERIFY_WITH_TIMEOUT(p->position() > 2500 * Ms, 5000); // and mpv stops nowhere early
    }
};

SNIPEL_TEST_MAIN(QGuiApplication, PlayerTest)
#include "player_test.moc"
