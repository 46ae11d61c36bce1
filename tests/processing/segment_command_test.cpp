// The ffmpeg commands of the scene commands against their templates, the
// names of results and work files, and the join list.
#include "processing/join_list.h"
#include "processing/output_naming.h"
#include "processing/segment_command.h"

#include "isolated_test.h"
#include "test_videos.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <clocale>
#include <optional>

using namespace snipel;

namespace {

// Checks the text and the arguments of the ffmpeg commands for cutting and joining, and the file
// names that go with them. Most tests compare a built string with a literal one and touch no disk;
// no ffmpeg is started. The cut tests share the source, target and unit constants below and give
// times as counts of 100 ns, so 905'000'000 stands for 90.5 s. The tests of file identity and work
// files need real files and links, and so run in their own fixture under an isolated home.
constexpr qint64 S = 10'000'000; // one second

const QString Src = QStringLiteral("/v/film.mp4");
const QString Dst = QStringLiteral("/out/film-cut1.mp4");

// An option that does not apply leaves its place in the template empty, with the blanks around it
// still there, so the comparison is exact to the blank. In the worked example the length is stop
// minus start: 905'000'000 - 600'000'000 = 305'000'000, written as "-t 30.500".
TEST(BuildCutCommand, ReadsAsTheTemplatesWithEmptyOptionsLeavingTwoBlanks) {
    struct Case {
        const char* what;
        qint64 start, stop;
        bool audio;
        // In the rows below 0 copies the sound, 1 encodes at the given bit rate and 2 encodes at
        // variable quality. It has no effect on the rows that cut video, just as videoMode has
        // none on the audio rows: the mp3 row passes 5 there and still gets its command.
        int audioMode;
        int videoMode;
        const char* display;
    };
    // Where -ss stands is part of what is checked: before -i when video is copied, after it when
    // video is encoded. A stop at or before the start means "to the end" and drops -t. Mode 0x101
    // has the low byte 1 and so gives the same command as mode 1.
    const Case cases[] = {
        {"schnell, worked example", 60 * S, 905'000'000, false, 1, 0,
         R"(-y -ss 60.000 -i "/v/film.mp4" -t 30.500 -map 0:v:0 -map 0:a? -c copy -avoid_negative_ts make_zero "/out/film-cut1.mp4")"},
        {"genau, worked example", 60 * S, 905'000'000, false, 1, 1,
         R"(-y -i "/v/film.mp4" -ss 60.000 -t 30.500 -map 0:v:0 -map 0:a? -c:v libx264 -crf 23 -fps_mode passthrough -enc_time_base -1 -c:a copy -c:s copy "/out/film-cut1.mp4")"},
        {"hybrid", 60 * S, 905'000'000, false, 1, 2,
         R"(-y -i "/v/film.mp4" -ss 60.000 -t 30.500 -map 0:v:0 -map 0:a? -c:v libx264 -preset fast -crf 23 -fps_mode passthrough -enc_time_base -1 -c:a copy -c:s copy "/out/film-cut1.mp4")"},
        {"start 0: no -ss, two blanks", 0, 10 * S, false, 1, 0,
         R"(-y  -i "/v/film.mp4" -t 10.000 -map 0:v:0 -map 0:a? -c copy -avoid_negative_ts make_zero "/out/film-cut1.mp4")"},
        {"stop not after start: to the end", 5 * S, 5 * S, false, 1, 0,
         R"(-y -ss 5.000 -i "/v/film.mp4"  -map 0:v:0 -map 0:a? -c copy -avoid_negative_ts make_zero "/out/film-cut1.mp4")"},
        {"genau to the end from 0", 0, 0, false, 1, 1,
         R"(-y -i "/v/film.mp4"   -map 0:v:0 -map 0:a? -c:v libx264 -crf 23 -fps_mode passthrough -enc_time_base -1 -c:a copy -c:s copy "/out/film-cut1.mp4")"},
        {"start of 100 ns still seeks", 1, 10 * S, false, 1, 0,
         R"(-y -ss 0.000 -i "/v/film.mp4" -t 10.000 -map 0:v:0 -map 0:a? -c copy -avoid_negative_ts make_zero "/out/film-cut1.mp4")"},
        {"only the low byte of the mode counts", 0, S, false, 1, 0x101,
         R"(-y -i "/v/film.mp4"  -t 1.000 -map 0:v:0 -map 0:a? -c:v libx264 -crf 23 -fps_mode passthrough -enc_time_base -1 -c:a copy -c:s copy "/out/film-cut1.mp4")"},
        {"mode 5: nothing", 0, S, false, 1, 5, ""},
        {"audio copy", 2 * S, 4 * S, true, 0, 0,
         R"(-y -ss 2.000 -i "/v/film.mp4" -t 2.000 -map 0:a:0 -vn -c:a copy -avoid_negative_ts make_zero "/out/film-cut1.mp4")"},
        {"mp3 at 192k from 0", 0, 4 * S, true, 1, 5,
         R"(-y  -i "/v/film.mp4" -t 4.000 -map 0:a:0 -vn -c:a libmp3lame -b:a 192k "/out/film-cut1.mp4")"},
        {"vbr with start and stop", 2 * S, 4 * S, true, 2, 0,
         R"(-y -i "/v/film.mp4" -ss 2.000 -map 0:a:0 -vn -af "atrim=start=0:duration=2.000,asetpts=N/SR/TB" -c:a libmp3lame -q:a 0 "/out/film-cut1.mp4")"},
        {"vbr with start only", 2 * S, 0, true, 2, 0,
         R"(-y -i "/v/film.mp4" -ss 2.000 -map 0:a:0 -vn -c:a libmp3lame -q:a 0 "/out/film-cut1.mp4")"},
        {"vbr, whole track", 0, 0, true, 2, 0,
         R"(-y -i "/v/film.mp4" -map 0:a:0 -vn -c:a libmp3lame -q:a 0 "/out/film-cut1.mp4")"},
        {"vbr from 0 keeps its stop", 0, 4 * S, true, 2, 0,
         R"(-y -i "/v/film.mp4" -t 4.000 -map 0:a:0 -vn -c:a libmp3lame -q:a 0 "/out/film-cut1.mp4")"},
        {"unknown audio mode", 0, S, true, 3, 0, ""},
    };
    for (const Case& c : cases) {
        const FfmpegCommand cmd =
            BuildCutCommand(Src, Dst, c.start, c.stop, c.audio, c.audioMode, 192, c.videoMode);
        EXPECT_EQ(cmd.display, QString::fromUtf8(c.display)) << c.what;
        // The first character of the expected text decides: a row that expects no text also
        // expects the command to report itself empty, so callers can tell an unknown mode from a
        // real command.
        EXPECT_EQ(cmd.isEmpty(), !*c.display) << c.what;
    }
}

TEST(SubtitleTracks, EachFormatKeepsTheKindsItTakesAndTheReportNamesTheRest) {
    struct Case {
        const char* target;
        // No value means the tracks could not be read, which differs from an empty list, a source
        // known to have no subtitles.
        std::optional<QStringList> kinds;
        const char* maps;
        const char* leftOut;
    };
    const QStringList broadcast{QStringLiteral("dvb_subtitle"), QStringLiteral("dvb_teletext")};
    // The number in "0:s:N" counts the source's subtitle tracks, including those left out. With
    // dvb_subtitle, dvb_teletext and subrip going into .mkv, the teletext at 1 is dropped and the
    // others keep 0 and 2. Renumbering them to 0 and 1 would map the teletext after all. The
    // extension is matched without regard to case, but the report repeats it as the target spells
    // it.
    const Case cases[] = {
        {"/o/f.ts", broadcast, "-map 0:v:0 -map 0:a? -map 0:s:0 -map 0:s:1", ""},
        {"/o/f.M2TS",
         QStringList{QStringLiteral("hdmv_pgs_subtitle"), QStringLiteral("dvb_subtitle")},
         "-map 0:v:0 -map 0:a? -map 0:s:1",
         "die Untertitelspur (Blu-ray-Untertitel: das Format .M2TS nimmt diese Art nicht auf)"},
        {"/o/f.mkv", broadcast + QStringList{QStringLiteral("subrip")},
         "-map 0:v:0 -map 0:a? -map 0:s:0 -map 0:s:2",
         "die Untertitelspur (Videotext: das Format .mkv nimmt diese Art nicht auf)"},
        {"/o/f.mp4", QStringList{QStringLiteral("mov_text"), QStringLiteral("mov_text")},
         "-map 0:v:0 -map 0:a?", "2 Untertitelspuren (das Format .mp4 nimmt keine auf)"},
        {"/o/f.mp4", QStringList{}, "-map 0:v:0 -map 0:a?", ""},
        // Not read: Matroska takes every track, others none.
        {"/o/f.mkv", std::nullopt, "-map 0:v:0 -map 0:a? -map 0:s?", ""},
        {"/o/f.ts", std::nullopt, "-map 0:v:0 -map 0:a?", ""},
    };
    for (const Case& c : cases) {
        const QString target = QString::fromUtf8(c.target);
        EXPECT_EQ(AssembleCommand({VideoStreams(target, c.kinds)}).display,
                  QString::fromUtf8(c.maps))
            << c.target;
        // The report takes a real list of kinds, so rows whose tracks were not read check the maps
        // alone.
        if (c.kinds)
            EXPECT_EQ(SubtitlesLeftOut(target, *c.kinds), QString::fromUtf8(c.leftOut)) << c.target;
    }
}

TEST(BuildCutCommand, APathStaysOneArgumentWhateverItHolds) {
    const QString odd = QStringLiteral("/v/-a \"b\" 'c' %d: ö.mp4");
    const FfmpegCommand cmd =
        BuildCutCommand(odd, odd + QStringLiteral(".out.mp4"), 60 * S, 70 * S, false, 1, 192, 0);
    // Compares the argument list, not the display text: here the path has to arrive unquoted and
    // unescaped as a single element, with its blanks, both sorts of quotes, percent sign and
    // umlaut unchanged.
    EXPECT_EQ(cmd.arguments,
              (QStringList{"-y", "-ss", "60.000", "-i", odd, "-t", "10.000", "-map", "0:v:0",
                           "-map", "0:a?", "-c", "copy", "-avoid_negative_ts", "make_zero",
                           odd + QStringLiteral(".out.mp4")}));
}

// German number formatting writes a decimal comma, which would spoil the time given to ffmpeg.
// Both Qt's default locale and the C library's are switched, since either could reach the
// formatting. The value is 1234.5678901 s and rounds to 1234.568.
TEST(BuildCutCommand, SecondsKeepTheirPointUnderAGermanLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Returns null where this locale is not installed. LC_NUMERIC is then unchanged and needs no
    // reset, and the test still covers the Qt side.
    const char* numeric = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const QString shown = FfmpegSeconds(12'345'678'901);
    if (numeric)
        std::setlocale(LC_NUMERIC, "C");
    // Put back before the expectation, as the default locale is shared by the whole process and
    // would carry over into later tests.
    QLocale::setDefault(before);
    EXPECT_EQ(shown, QStringLiteral("1234.568"));
}

TEST(JoinCommand, ReadsAsItsTemplate) {
    // "-safe 0" is needed because the list holds absolute paths, which the concat reader otherwise
    // refuses.
    EXPECT_EQ(
        JoinCommand(QStringLiteral("/s/filelist.txt"), QStringLiteral("/o/a b.mp4")).display,
        QStringLiteral(R"(-y -f concat -safe 0 -i "/s/filelist.txt" -map 0 -c copy "/o/a b.mp4")"));
}

TEST(JoinList, QuotesEachPathTheWayTheConcatReaderTakesIt) {
    // An apostrophe cannot stand inside single quotes, so the quote is closed, an escaped
    // apostrophe follows and the quote opens again: Peter's becomes Peter'\''s. Each line ends in
    // CR LF, the last one too.
    EXPECT_EQ(JoinListText({QStringLiteral("/o/a b.mp4"), QStringLiteral("/o/Peter's Film.mp4")}),
              QByteArray("file '/o/a b.mp4'\r\nfile '/o/Peter'\\''s Film.mp4'\r\n"));
    EXPECT_EQ(JoinListText({QStringLiteral("/o/Grüße.mp4")}),
              QStringLiteral("file '/o/Grüße.mp4'\r\n").toUtf8());
}

TEST(OutputNames, FolderExtensionAndSceneNames) {
    struct Case {
        const char* path;
        const char* withoutExtension;
    };
    const Case cases[] = {
        {"/v/film.mp4", "/v/film"},
        // Only the file's name loses its extension, never the folder.
        {"/v/film.mp4-Sammlung/film.mp4", "/v/film.mp4-Sammlung/film"},
        {"/v/ohne Endung", "/v/ohne Endung"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathWithoutExtension(QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.withoutExtension))
            << c.path;
    // The extension is passed with its dot, and the scene number is used as given.
    EXPECT_EQ(SceneOutputName(QStringLiteral("/out/film"), 5, QStringLiteral(".mkv")),
              QStringLiteral("/out/film-cut5.mkv"));
    EXPECT_EQ(WithSlash(QStringLiteral("/out")), QStringLiteral("/out/"));
    EXPECT_EQ(WithSlash(QStringLiteral("/out/")), QStringLiteral("/out/"));
}

TEST(OutputNames, TheFirstFreeNumberIsTakenNotTheCount) {
    // Builds the "is it taken?" question from a fixed list, so no files are needed. The returned
    // lambda holds its own copy of the set, because the local one is gone once this function
    // returns.
    const auto taken = [](std::initializer_list<const char*> names) {
        QSet<QString> set;
        for (const char* n : names)
            set.insert(QString::fromUtf8(n));
        return [set](const QString& p) { return set.contains(p); };
    };
    const QString stem = QStringLiteral("/o/urlaub-converted");
    const QString mp4 = QStringLiteral(".mp4");
    // The plain name is tried first; numbers start at 1 only when it is taken.
    EXPECT_EQ(FirstFreeName(stem, mp4, taken({})), QStringLiteral("/o/urlaub-converted.mp4"));
    EXPECT_EQ(FirstFreeName(stem, mp4, taken({"/o/urlaub-converted.mp4"})),
              QStringLiteral("/o/urlaub-converted-1.mp4"));
    // Two files but number 1 missing: counting would name the existing "-2".
    EXPECT_EQ(
        FirstFreeName(stem, mp4, taken({"/o/urlaub-converted.mp4", "/o/urlaub-converted-2.mp4"})),
        QStringLiteral("/o/urlaub-converted-1.mp4"));
}

class Identity : public test::IsolatedTest {};

TEST_F(Identity, TheSameFileIsKnownByItselfNotByItsSpelling) {
    const QString dir = home.root() + QStringLiteral("/id/");
    QDir().mkpath(dir + QStringLiteral("sub"));
    const QString film = dir + QStringLiteral("film.mp4");
    QFile f(film);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // The link in "sub" leads back to the folder above it, so sub/link/film.mp4 is the same film
    // by another route.
    ASSERT_TRUE(QFile::link(dir, dir + QStringLiteral("sub/link")));
    // A hard link is a second name for the same file, with no path that resolves to the first.
    // Comparing cleaned-up or resolved paths would miss it; the file's own identity has to be
    // compared.
    ASSERT_EQ(::link(QFile::encodeName(film).constData(),
                     QFile::encodeName(dir + QStringLiteral("hart.mp4")).constData()),
              0);
    EXPECT_TRUE(SameFile(film, dir + QStringLiteral("sub/../film.mp4")));
    EXPECT_TRUE(SameFile(film, dir + QStringLiteral("sub/link/film.mp4")));
    EXPECT_TRUE(SameFile(film, dir + QStringLiteral("hart.mp4")));
    EXPECT_FALSE(SameFile(film, dir + QStringLiteral("film.mp3")));
    // Not there yet: the same place counts.
    EXPECT_TRUE(
        SameFile(dir + QStringLiteral("neu.mp3"), dir + QStringLiteral("sub/link/neu.mp3")));
    // The same name in another folder is another place, even though neither file exists.
    EXPECT_FALSE(SameFile(dir + QStringLiteral("neu.mp3"), dir + QStringLiteral("sub/neu.mp3")));
    // A work file is hidden beside its target, keeps the extension, and is free.
    const QString work = WorkFileFor(film);
    EXPECT_EQ(work, dir + QStringLiteral(".film.teil.mp4"));
    EXPECT_FALSE(QFileInfo::exists(work));
    // Whenever the target's name fits, so does its work file's.
    for (int bytes = 200; bytes <= NameMax - 4; ++bytes) {
        // The longest stem plus the four bytes of ".mp4" fills NameMax exactly. The leading dot
        // and ".teil" add six bytes, so for the last few lengths the work file's stem has to be
        // shortened to fit.
        const QString target = dir + test::stemOfBytes(bytes) + QStringLiteral(".mp4");
        const QString name = QFileInfo(WorkFileFor(target)).fileName();
        // Measured in encoded bytes, as the file system's limit counts bytes and an umlaut takes
        // two in UTF-8.
        EXPECT_LE(QFile::encodeName(name).size(), NameMax) << bytes;
        EXPECT_TRUE(name.startsWith(u'.') && name.endsWith(QStringLiteral(".mp4"))) << bytes;
    }
}

} // namespace
