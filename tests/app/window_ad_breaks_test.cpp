// Finding the ad breaks of a recording as a user does, offscreen: "Werbung
// suchen", the proposals on the strip, from bound to bound, taken over as
// cuts and removed to the frame in "exakt"; the search stopped halfway.
#include "app/cut_strip.h"
#include "app/window/form_play_win.h"
#include "base/media_time.h"
#include "config/ffmpeg_locator.h"
#include "config/ini_store.h"
#include "config/settings_keys.h"
#include "cutlist/strip_geometry.h"
#include "player/mpv_player.h"

#include "isolated_home.h"
#include "media_checks.h"
#include "scripted_dialogs.h"
#include "test_main.h"
#include "test_videos.h"
#include "wait.h"
#include "window_driver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <optional>

using namespace snipel;
using test::action;
using test::control;

namespace {

constexpr double Fps = 25;

// The number each frame carries in its top left corner (13 blocks of 16x8
// pixels, bit k white in block k), in the order the frames are shown.
QList<int> frameNumbers(const QString& film) {
    QByteArray raw;
    test::runTool(test::toolPath(QStringLiteral("ffmpeg")),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), film,
                   QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-fps_mode"),
                   QStringLiteral("passthrough"), QStringLiteral("-vf"),
                   QStringLiteral("crop=208:8:0:0,scale=13:1:flags=area,format=gray"),
                   QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-")},
                  &raw);
    QList<int> numbers;
    for (qsizetype at = 0; at + 13 <= raw.size(); at += 13) {
        int n = 0;
        for (int bit = 0; bit < 13; ++bit)
            if (static_cast<unsigned char>(raw.at(at + bit)) > 128)
                n |= 1 << bit;
        numbers.append(n);
    }
    return numbers;
}

// The truth the recording was made with: each break's first frame and the
// programme's first frame after it.
QList<QPair<int, int>> breaksOf(const QString& truthFile) {
    QFile f(truthFile);
    QList<QPair<int, int>> breaks;
    if (!f.open(QIODevice::ReadOnly))
        return breaks;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (const QList<QByteArray> ends = line.split(' '); ends.size() == 2)
            breaks.append({ends[0].toInt(), ends[1].toInt()});
    return breaks;
}

} // namespace

class AdBreaksTest : public QObject {
    Q_OBJECT

    std::optional<test::IsolatedHome> home;
    test::ScriptedDialogs dialogs;
    QString recordings;
    std::unique_ptr<test::Program> app;
    TFormPlayWin* w = nullptr;

    QString settings() { return home->settingsDir(); }
    // Waits for the box that ends a command.
    bool boxShown(int ms = 120000) {
        return test::waitUntil([this] { return !dialogs.shown.isEmpty(); }, ms);
    }
    // The colour the strip shows a quarter into [from, to) (the middle may
    // hold a cut's number).
    QColor stripAt(qint64 from, qint64 to) {
        auto* strip = w->findChild<CutStrip*>();
        const QImage shot = strip->grab().toImage();
        const int x =
            StripMarkPixelOf(from + (to - from) / 4, app->session().Dauer(), strip->width());
        return shot.pixelColor(x, shot.height() / 2);
    }
    void open(const QString& film) {
        QVERIFY(test::openFile(*app, dialogs, film));
        app->player().pause();
        dialogs = {};
    }

private Q_SLOTS:
    void initTestCase() {
        home.emplace();
        recordings = home->root() + QStringLiteral("/Aufnahmen");
        QProcess make;
        make.start(QStringLiteral("bash"), {QStringLiteral(RECORDING_SCRIPT), recordings});
        QVERIFY(make.waitForFinished(300000));
        QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());
    }
    void init() {
        dialogs = {};
        test::useRealFFmpeg(settings());
        IniWriteBool(settings(), SecSettings, key::SchnittsteuerungZeigen, true);
        // The search of ffmpeg's own detectors, whether comskip is here or not.
        IniWriteBool(settings(), SecSettings, key::WerbungMitComskip, false);
        app = std::make_unique<test::Program>(dialogs);
        w = app->window.get();
        w->show();
    }
    void cleanup() {
        app.reset();
        w = nullptr;
    }

    void theBreaksAreProposedTakenOverAndRemovedToTheFrame_data() {
        QTest::addColumn<QString>("film");
        QTest::newRow("MP4") << QStringLiteral("aufnahme.mp4");
        QTest::newRow("TS, clock at 10 h") << QStringLiteral("aufnahme.ts");
    }
    void theBreaksAreProposedTakenOverAndRemovedToTheFrame() {
        QFETCH(QString, film);
        const QString source = recordings + u'/' + film;
        const QByteArray before = test::fileChecksum(source);
        const QList<QPair<int, int>> truth =
            breaksOf(recordings + QStringLiteral("/aufnahme.werbung"));
        QCOMPARE(truth.size(), 2);
        open(source);
        // Positions as the player counts them: from the file's first
        // timestamp, which may be the sound's, ahead of the first frame.
        const double firstFrame =
            test::packetTimes(source, QStringLiteral("v:0")).value(0) - test::mediaStart(source);
        const auto frameAt = [&](int n) { return MediaTimeFromSeconds(firstFrame + n / Fps); };

        action(*w, "ac_WerbungSuchen")->trigger();
        QVERIFY(action(*w, "ac_WerbungSuchen")->isChecked());
        QVERIFY(control<QProgressBar>(*w, "pb_Werbesuche")->isVisible());
        QVERIFY(boxShown());
        QVERIFY(!control<QProgressBar>(*w, "pb_Werbesuche")->isVisible());
        QVERIFY2(dialogs.shown.first().text.startsWith(
                     QStringLiteral("Werbung suchen: 2 Vorschläge für Werbepausen.")),
                 qPrintable(dialogs.shown.first().text));
        // Each bound on its frame: the break's first, the programme's first
        // after it; the dark scene with sound and the silent one are none.
        const QList<TNoCut> proposed = app->core->adBreaks().proposals();
        QCOMPARE(proposed.size(), 2);
        const qint64 half = MediaTimeFromSeconds(0.5 / Fps);
        for (int i = 0; i < 2; ++i) {
            QVERIFY2(qAbs(proposed[i].start - frameAt(truth[i].first)) < half,
                     qPrintable(QString::number(SecondsFromMediaTime(proposed[i].start), 'f', 4)));
            QVERIFY2(qAbs(proposed[i].stop - frameAt(truth[i].second)) < half,
                     qPrintable(QString::number(SecondsFromMediaTime(proposed[i].stop), 'f', 4)));
        }
        QCOMPARE(stripAt(proposed[0].start, proposed[0].stop), CutStrip::ProposalColour);
        QVERIFY(app->editor().FCutList().isEmpty()); // proposals are no cuts

        // From bound to bound, and back.
        test::seekTo(*app, 0);
        action(*w, "ac_naechsterVorschlag")->trigger();
        QTRY_VERIFY(qAbs(app->player().position() - proposed[0].start) < half);
        action(*w, "ac_naechsterVorschlag")->trigger();
        QTRY_VERIFY(qAbs(app->player().position() - proposed[0].stop) < half);
        action(*w, "ac_vorigerVorschlag")->trigger();
        QTRY_VERIFY(qAbs(app->player().position() - proposed[0].start) < half);

        // One taken over where the position is, then the rest.
        dialogs = {};
        action(*w, "ac_VorschlagUebernehmen")->trigger();
        QCOMPARE(app->editor().FCutList(),
                 (QList<TCutItem>{{1, proposed[0].start, proposed[0].stop}}));
        QCOMPARE(app->core->adBreaks().proposals(), QList<TNoCut>{proposed[1]});
        QCOMPARE(stripAt(proposed[0].start, proposed[0].stop), QColor(Qt::black));
        action(*w, "ac_alleVorschlaegeUebernehmen")->trigger();
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(app->editor().FCutList(),
                 (QList<TCutItem>{{1, proposed[0].start, proposed[0].stop},
                                  {2, proposed[1].start, proposed[1].stop}}));
        QVERIFY(!action(*w, "ac_naechsterVorschlag")->isEnabled());

        // A second search of the same file needs no decoding.
        action(*w, "ac_WerbungSuchen")->trigger();
        QVERIFY(!action(*w, "ac_WerbungSuchen")->isChecked());
        QVERIFY(test::ffmpegChildren().isEmpty());
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(dialogs.shown.first().text.endsWith(
            QStringLiteral("(Aus der früheren Suche in dieser Datei.)")));
        QCOMPARE(app->core->adBreaks().proposals(), proposed);
        // Taken over again, they would be the same part twice: left as they are.
        dialogs = {};
        action(*w, "ac_alleVorschlaegeUebernehmen")->trigger();
        QCOMPARE(app->editor().FCutList().size(), 2);
        QVERIFY(dialogs.texts(QStringLiteral("information"))
                    .join(u' ')
                    .contains(QStringLiteral("überschneidet Schnitt 1")));
        action(*w, "ac_VorschlaegeVerwerfen")->trigger();
        QVERIFY(app->core->adBreaks().proposals().isEmpty());

        // Removed in "exakt": the programme's frames, each once, in order,
        // and a chapter at each join where the format keeps them.
        app->core->settings().setVideoKonvertierungsmode(3);
        app->core->settings().setKapitelmarken(true);
        IniWriteString(settings(), SecDirectories, key::SpeicherortDef, recordings);
        IniWriteBool(settings(), SecDirectories, key::Speicherortfest, true);
        dialogs = {};
        action(*w, "ac_markierteSzenenEntfernen")->trigger();
        QVERIFY(boxShown(600000));
        const QString result = recordings + u'/' + QFileInfo(film).completeBaseName() +
                               QStringLiteral("-ohne-Schnitte.") + QFileInfo(film).suffix();
        QVERIFY2(dialogs.shown.first().text.contains(QStringLiteral("gespeichert")),
                 qPrintable(dialogs.shown.first().text));
        QList<int> programme;
        const qsizetype frames = test::packetTimes(source, QStringLiteral("v:0")).size();
        for (int n = 0; n < frames; ++n)
            if (!(n >= truth[0].first && n < truth[0].second) &&
                !(n >= truth[1].first && n < truth[1].second))
                programme.append(n);
        const QList<int> kept = frameNumbers(result);
        qsizetype differs = 0;
        while (differs < kept.size() && differs < programme.size() &&
               kept[differs] == programme[differs])
            ++differs;
        QVERIFY2(kept == programme,
                 qPrintable(QStringLiteral("%1 frames of %2; from the %3th: %4 instead of %5")
                                .arg(kept.size())
                                .arg(programme.size())
                                .arg(differs)
                                .arg(kept.value(differs, -1))
                                .arg(programme.value(differs, -1))));
        QByteArray chapters;
        test::runTool(test::toolPath(QStringLiteral("ffprobe")),
                      {QStringLiteral("-v"), QStringLiteral("error"),
                       QStringLiteral("-show_entries"), QStringLiteral("chapter=start_time"),
                       QStringLiteral("-of"), QStringLiteral("csv=p=0"), result},
                      &chapters);
        if (film.endsWith(QLatin1String(".mp4"))) {
            const double joins[] = {truth[0].first / Fps,
                                    (truth[0].first + truth[1].first - truth[0].second) / Fps};
            const QList<QByteArray> starts = chapters.trimmed().split('\n');
            QCOMPARE(starts.size(), 3);
            QCOMPARE(starts[0].toDouble(), 0.0);
            for (int i = 0; i < 2; ++i)
                QVERIFY2(qAbs(starts[i + 1].toDouble() - joins[i]) < 0.5 / Fps, starts[i + 1]);
        } else {
            QVERIFY(chapters.trimmed().isEmpty());
            QVERIFY2(dialogs.shown.first().text.contains(QStringLiteral(
                         "Nicht übernommen: die Kapitelmarken (das Format .ts nimmt keine auf).")),
                     qPrintable(dialogs.shown.first().text));
        }
        QCOMPARE(test::fileChecksum(source), before);
        QFile::remove(result);
    }

    void comskipWhereItIsInstalledWritesNothingBesideTheFilm() {
        if (ComskipExe().isEmpty())
            QSKIP("comskip is not installed");
        IniWriteBool(settings(), SecSettings, key::WerbungMitComskip, true);
        const QString film = recordings + QStringLiteral("/für comskip.mp4");
        QFile::link(recordings + QStringLiteral("/aufnahme.mp4"), film);
        const QStringList before = QDir(recordings).entryList(QDir::Files);
        open(film);
        action(*w, "ac_WerbungSuchen")->trigger();
        auto* gauge = control<QProgressBar>(*w, "pb_Werbesuche");
        int most = 0;
        const QMetaObject::Connection seen = connect(gauge, &QProgressBar::valueChanged, this,
                                                     [&](int v) { most = std::max(most, v); });
        QVERIFY(boxShown());
        disconnect(seen);
        QVERIFY2(dialogs.shown.first().text.contains(QStringLiteral("Gefunden von comskip.")),
                 qPrintable(dialogs.shown.first().text));
        QVERIFY(most > 50); // its two passes over the film
        // Whatever it found is proposed, within the film, and nothing of its
        // lies beside the film.
        const QList<TNoCut> found = app->core->adBreaks().proposals();
        QVERIFY(!found.isEmpty());
        for (const TNoCut& p : found)
            QVERIFY(p.start >= 0 && p.stop > p.start && p.stop <= app->session().Dauer());
        QCOMPARE(QDir(recordings).entryList(QDir::Files), before);
        // Asked again, it answers from what it found before.
        dialogs = {};
        action(*w, "ac_WerbungSuchen")->trigger();
        QVERIFY(test::ffmpegChildren().isEmpty());
        QVERIFY(dialogs.shown.first().text.endsWith(
            QStringLiteral("(Aus der früheren Suche in dieser Datei.)")));
        QCOMPARE(app->core->adBreaks().proposals(), found);
    }

    void aSearchStoppedHalfwayLeavesNothingRunning() {
        // A name never searched in this home: nothing found before.
        const QString film = recordings + QStringLiteral("/noch nie gesucht.ts");
        QFile::link(recordings + QStringLiteral("/aufnahme.ts"), film);
        open(film);
        // The cut panel put away: the search brings it with the strip.
        action(*w, "ac_SchnittsteuerungZeigen")->trigger();
        QVERIFY(!w->findChild<CutStrip*>()->isVisible());
        action(*w, "ac_WerbungSuchen")->trigger();
        QVERIFY(w->findChild<CutStrip*>()->isVisible());
        QVERIFY(test::holdFfmpegWhenItRuns(20000)); // however fast the machine
        // The window answers meanwhile: the film plays on.
        app->player().play();
        QTRY_VERIFY_WITH_TIMEOUT(app->player().position() > 0, 10000);
        control<QPushButton>(*w, "btn_WerbesucheAbbrechen")->click();
        QTRY_VERIFY_WITH_TIMEOUT(test::ffmpegChildren().isEmpty(), 10000);
        QTRY_VERIFY(!action(*w, "ac_WerbungSuchen")->isChecked());
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(!control<QProgressBar>(*w, "pb_Werbesuche")->isVisible());
    }
};

SNIPEL_TEST_MAIN(QApplication, AdBreaksTest)
#include "window_ad_breaks_test.moc"
