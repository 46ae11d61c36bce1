// The strip's waveform read from real films: each sound in its place in
// the film, also where the sound begins after the picture at a broadcast
// clock; growing while it is read; stopped at once; none without sound.
#include "processing/waveform_reader.h"

#include "isolated_test.h"
#include "test_videos.h"
#include "wait.h"

#include <QProcess>

#include <optional>

using namespace snipel;

namespace {

class WaveformReading : public test::IsolatedTest {
protected:
    QString make(const QString& name, const QStringList& arguments) {
        const QString path = home.root() + u'/' + name;
        QProcess ffmpeg;
        ffmpeg.start(
            test::toolPath(QStringLiteral("ffmpeg")),
            QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} +
                arguments + QStringList{path});
        EXPECT_TRUE(ffmpeg.waitForFinished(120000));
        EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        return path;
    }
    // The film's whole envelope; nothing when the reading ended without it.
    static std::optional<Waveform> readWhole(const QString& film) {
        WaveformReader reader;
        std::optional<bool> whole;
        QObject::connect(&reader, &WaveformReader::finished, [&](bool w) { whole = w; });
        reader.start(film);
        if (!test::waitUntil([&] { return whole.has_value(); }, 30000) || !*whole)
            return std::nullopt;
        EXPECT_FALSE(reader.reading());
        return reader.waveform();
    }
};

bool loud(const WavePeak& p) {
    return p.high > 60 && p.low < -60;
}

bool silent(const WavePeak& p) {
    return p.high <= 1 && p.low >= -1;
}

TEST_F(WaveformReading, EachSoundLiesWhereTheFilmPlaysIt) {
    // Recordings at a 10-hour clock whose sound begins half a second after
    // the picture, with beeps at 1.0, 3.0 and 4.5 s of the film: MP2 in TS
    // (as DVB sends it), AC3 in TS, AAC in MP4.
    const struct {
        QString name;
        QString codec;
    } films[] = {{QStringLiteral("aufnahme.ts"), QStringLiteral("mp2")},
                 {QStringLiteral("aufnahme-ac3.ts"), QStringLiteral("ac3")},
                 {QStringLiteral("aufnahme.mp4"), QStringLiteral("aac")}};
    for (const auto& f : films) {
        SCOPED_TRACE(f.name.toStdString());
        QStringList arguments{
            QStringLiteral("-f"),
            QStringLiteral("lavfi"),
            QStringLiteral("-i"),
            QStringLiteral("testsrc2=s=160x90:r=25:d=6"),
            QStringLiteral("-itsoffset"),
            QStringLiteral("0.5"),
            QStringLiteral("-f"),
            QStringLiteral("lavfi"),
            QStringLiteral("-i"),
            QStringLiteral("aevalsrc=exprs='0.8*sin(2*PI*1000*t)*(between(t,0.5,0.6)+between(t,"
                           "2.5,2.6)+between(t,4.0,4.1))':s=48000:d=5.5"),
            QStringLiteral("-c:v"),
            QStringLiteral("libx264"),
            QStringLiteral("-preset"),
            QStringLiteral("ultrafast"),
            QStringLiteral("-c:a"),
            f.codec,
            QStringLiteral("-ac"),
            QStringLiteral("2")};
        if (f.name.endsWith(QLatin1String(".ts")))
            arguments << QStringLiteral("-output_ts_offset") << QStringLiteral("36000");
        const std::optional<Waveform> read = readWhole(make(f.name, arguments));
        ASSERT_TRUE(read.has_value());
        const Waveform& made = *read;
        // Six seconds of film, the sound to its end.
        ASSERT_NEAR(static_cast<double>(made.peaks.size()), 600, 6);
        for (int bin = 0; bin < 48; ++bin)
            EXPECT_TRUE(silent(made.peaks[bin])) << "before the sound, bin " << bin;
        for (const int beep : {100, 300, 450}) {
            // The beep's own hundredths; a bin either side for the encoder's edges.
            for (int bin = beep + 2; bin < beep + 8; ++bin)
                EXPECT_TRUE(loud(made.peaks[bin])) << "beep at " << beep << ", bin " << bin;
            EXPECT_TRUE(silent(made.peaks[beep - 3])) << "before the beep at " << beep;
            EXPECT_TRUE(silent(made.peaks[beep + 13])) << "after the beep at " << beep;
        }
    }
}

TEST_F(WaveformReading, ItGrowsWhileReadAndStopsAtOnce) {
    // A quarter of an hour with MP2 sound: quick to make, a second or so to decode.
    const QString film = make(QStringLiteral("lang.mkv"),
                              {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("color=c=gray:s=64x36:r=1:d=900"),
                               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine=f=440:r=48000:d=900"), QStringLiteral("-c:v"),
                               QStringLiteral("libx264"), QStringLiteral("-preset"),
                               QStringLiteral("ultrafast"), QStringLiteral("-c:a"),
                               QStringLiteral("mp2"), QStringLiteral("-ac"), QStringLiteral("2")});
    WaveformReader reader;
    std::vector<std::size_t> seen;
    std::optional<bool> whole;
    QObject::connect(&reader, &WaveformReader::grown,
                     [&] { seen.push_back(reader.waveform().peaks.size()); });
    QObject::connect(&reader, &WaveformReader::finished, [&](bool w) { whole = w; });
    reader.start(film);
    ASSERT_TRUE(test::waitUntil([&] { return whole.has_value(); }, 120000));
    ASSERT_TRUE(*whole);
    const std::size_t complete = reader.waveform().peaks.size();
    EXPECT_NEAR(static_cast<double>(complete), 90000, 10);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_LT(seen.front(), complete);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    // Stopped on the way: nothing more is told, nothing kept.
    seen.clear();
    whole.reset();
    reader.start(film);
    ASSERT_TRUE(test::waitUntil([&] { return !seen.empty(); }, 30000));
    reader.stop();
    EXPECT_FALSE(reader.reading());
    EXPECT_TRUE(reader.waveform().peaks.empty());
    const std::size_t told = seen.size();
    EXPECT_FALSE(test::waitUntil([&] { return whole.has_value() || seen.size() > told; }, 500));
}

TEST_F(WaveformReading, AFilmWithoutSoundOrNoFilmHasNone) {
    const QString silentFilm =
        test::makeVideo(home.root(), {QStringLiteral("stumm.mp4"), 1.0, false});
    for (const QString& film : {silentFilm, home.root() + QStringLiteral("/fehlt.mp4")})
        EXPECT_FALSE(readWhole(film).has_value()) << film.toStdString();
}

TEST_F(WaveformReading, AGapInARecordingsSoundStaysAGap) {
    // A tone whose packets skip two seconds at 2 s, as after lost packets:
    // what follows stays at its own time, the gap is silence.
    const QString film = make(
        QStringLiteral("luecke.ts"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=s=160x90:r=25:d=8"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=f=1000:r=48000:d=6,volume=4,asetpts='if(gte(T,2),PTS+2/TB,PTS)'"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
         QStringLiteral("ultrafast"), QStringLiteral("-c:a"), QStringLiteral("mp2"),
         QStringLiteral("-output_ts_offset"), QStringLiteral("36000")});
    const std::optional<Waveform> read = readWhole(film);
    ASSERT_TRUE(read.has_value());
    const Waveform& made = *read;
    ASSERT_NEAR(static_cast<double>(made.peaks.size()), 800, 8);
    for (const int bin : {50, 150, 450, 700})
        EXPECT_TRUE(loud(made.peaks[bin])) << bin;
    for (int bin = 210; bin < 390; ++bin)
        EXPECT_TRUE(silent(made.peaks[bin])) << bin;
}

} // namespace
