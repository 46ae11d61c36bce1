#pragma once
// Short test videos made with the real ffmpeg (testsrc2 picture, sine tone).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace snipel::test {

struct VideoSpec {
    QString fileName; // e.g. "clip.mp4"; the extension picks the container
    double seconds = 2.0;
    bool audio = true;
    int width = 160;
    int height = 120;
    int fps = 25;
    int keyframeInterval = 0;                    // frames; 0 leaves it to the encoder
    QString filter;                              // an ffmpeg video filter drawn over the picture
    QString source = QStringLiteral("testsrc2"); // the lavfi picture source
    QStringList outputOptions;                   // more options for the file made
};

// Path of a program from PATH ("ffmpeg", "ffprobe"); empty when missing.
QString toolPath(const QString& name);

// The folder of the ffmpeg on PATH, with a trailing "/".
QString realFFmpegFolder();

// Makes the settings folder and points its "ffmpegpath" at the real ffmpeg,
// so a window under test finds it and shows no notice.
void useRealFFmpeg(const QString& settingsDir);

// Makes the video in `folder` and returns its full path; throws on failure.
QString makeVideo(const QString& folder, const VideoSpec& spec);

// The container's duration in seconds as ffprobe reads it; -1 when it cannot.
double mediaDuration(const QString& path);

// The timestamps of a stream's packets ("v:0", "a:0"), in order.
QList<double> packetTimes(const QString& path, const QString& stream);

// The container's first timestamp, where players count 0; -1 when unknown.
double mediaStart(const QString& path);

// A file's SHA-256, to show it was left untouched.
QByteArray fileChecksum(const QString& path);

// The process ids of the ffmpeg programs among this process's children
// that a command runs; `alsoYielding`: also those at a low priority (the
// strip's waveform, made beside everything else).
QStringList ffmpegChildren(bool alsoYielding = false);

// Waits until a command's ffmpeg runs and holds it there (SIGSTOP), so a
// test can stop the command in the middle however fast the machine is; the
// command's own stop ends it after its grace. False when none came.
bool holdFfmpegWhenItRuns(int timeoutMs = 10000);

// The streams of a file as ffprobe names them, one line each:
// "h264,video", "aac,audio,6,eng" (codec, kind, channels, language).
QStringList streamsOf(const QString& path);

// A file name stem of exactly `bytes` bytes on disk, umlauts included.
QString stemOfBytes(int bytes);

// Names that no file name handling may trip over.
inline const QString OddVideoNames[] = {
    QStringLiteral("mit Leerzeichen.mp4"),     QStringLiteral("Peter's Film.mkv"),
    QStringLiteral("Grüße aus Köln.ts"),       QStringLiteral("Sag \"Hallo\".mp4"),
    QStringLiteral("-beginnt mit Strich.mp4"),
};

} // namespace snipel::test
