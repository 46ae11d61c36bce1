/*
 * Makes short films with the installed ffmpeg, reads their times and streams back with ffprobe,
 * and finds or halts ffmpeg processes that the test program has started. The tools are looked up
 * through toolPath, and useRealFFmpeg writes the same folder into the settings. makeVideo throws
 * when no film comes out, while the reading functions answer with -1 or an empty list. The process
 * functions read /proc and so need Linux.
 */
#include "test_videos.h"

#include "config/ini_store.h"
#include "config/settings_keys.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <sys/resource.h>

namespace snipel::test {

// Searches the PATH; the result is empty when the program is not there.
QString toolPath(const QString& name) {
    return QStandardPaths::findExecutable(name);
}

QString realFFmpegFolder() {
    return QFileInfo(toolPath(QStringLiteral("ffmpeg"))).absolutePath() + u'/';
}

void useRealFFmpeg(const QString& settingsDir) {
    QDir().mkpath(settingsDir);
    IniWriteString(settingsDir, SecDirectories, key::FFmpegPath, realFFmpegFolder());
}

QString makeVideo(const QString& folder, const VideoSpec& spec) {
    const QString out = folder + u'/' + spec.fileName;
    // The first option after the source's name needs "=", further ones ":". So "testsrc" becomes
    // "testsrc=size=...", and "color=c=red" becomes "color=c=red:size=...".
    QStringList args{QStringLiteral("-nostdin"),
                     QStringLiteral("-v"),
                     QStringLiteral("error"),
                     QStringLiteral("-y"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("%1%2size=%3x%4:rate=%5:duration=%6")
                         .arg(spec.source, spec.source.contains(u'=') ? QStringLiteral(":")
                                                                      : QStringLiteral("="))
                         .arg(spec.width)
                         .arg(spec.height)
                         .arg(spec.fps)
                         .arg(spec.seconds)};
    if (spec.audio)
        args
            << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
            << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(spec.seconds);
    if (!spec.filter.isEmpty())
        args << QStringLiteral("-vf") << spec.filter;
    args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
         << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    // Equal upper and lower limits, with scene-cut detection off, put the keyframes at fixed
    // places: an interval of 25 gives frames 0, 25, 50 and so on, whatever the picture shows.
    if (spec.keyframeInterval > 0)
        args << QStringLiteral("-g") << QString::number(spec.keyframeInterval)
             << QStringLiteral("-keyint_min") << QString::number(spec.keyframeInterval)
             << QStringLiteral("-sc_threshold") << QStringLiteral("0");
    if (spec.audio)
        args << QStringLiteral("-c:a") << QStringLiteral("aac");
    // The caller's options come after the defaults, since ffmpeg takes the last of a repeated
    // option, and before the file name, since options apply to the output that follows them.
    args << QStringLiteral("-shortest") << spec.outputOptions << out;

    QProcess p;
    p.start(toolPath(QStringLiteral("ffmpeg")), args);
    // A timeout, a crash and an error code all end in the exception, so a returned path stands for
    // a run that ffmpeg finished without error.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("ffmpeg could not make " + out.toStdString() + ": " +
                                 p.readAllStandardError().toStdString());
    return out;
}

namespace {

// One number of the container as ffprobe reads it; -1 when it cannot.
double formatEntry(const QString& path, const QString& entry) {
    QProcess p;
    // "nw=1:nk=1" prints the bare value without section or key. A value ffprobe does not know
    // comes as "N/A", which is no number and gives -1.
    p.start(toolPath(QStringLiteral("ffprobe")),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("format=") + entry, QStringLiteral("-of"),
             QStringLiteral("default=nw=1:nk=1"), path});
    p.waitForFinished(30000);
    bool ok = false;
    const double d = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? d : -1;
}

} // namespace

double mediaDuration(const QString& path) {
    return formatEntry(path, QStringLiteral("duration"));
}

double mediaStart(const QString& path) {
    return formatEntry(path, QStringLiteral("start_time"));
}

QList<double> packetTimes(const QString& path, const QString& stream) {
    QProcess p;
    p.start(toolPath(QStringLiteral("ffprobe")),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
             stream, QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time"),
             QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    p.waitForFinished(30000);
    QList<double> times;
    // Lines without a number, such as the empty last one or "N/A", are left out. Only the first
    // field counts, as side data may follow it after a comma.
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        bool ok = false;
        const double t = line.split(',').first().trimmed().toDouble(&ok);
        if (ok)
            times.append(t);
    }
    // Packets are stored in decoding order, for example 0, 0.12, 0.04, 0.08; sorting gives the
    // order in which they are shown.
    std::sort(times.begin(), times.end());
    return times;
}

QStringList streamsOf(const QString& path) {
    QProcess p;
    // ffprobe prints the fields in its own order, as in "aac,audio,2,deu". Streams that it lists
    // twice stay twice in the result.
    p.start(toolPath(QStringLiteral("ffprobe")),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=codec_name,codec_type,channels:stream_tags=language"),
             QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QString stemOfBytes(int bytes) {
    // The name is `bytes` long in UTF-8 but has fewer characters: for 10 it is 2 umlauts (4 bytes)
    // and 6 times "a", so 8 characters.
    const int umlauts = bytes / 4; // two bytes each
    return QString(umlauts, QChar(0xFC)) + QString(bytes - 2 * umlauts, u'a');
}

QByteArray fileChecksum(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The file is read through the device in pieces, not loaded whole. The result is the raw 32
    // bytes, not hex text.
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

QStringList ffmpegChildren(bool alsoYielding) {
    QStringList pids;
    // Linux lists children under the thread that started them, so every thread of the process has
    // to be asked.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/self/task/%1/children").arg(task));
        // A thread can end between the listing and this read.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QString& pid :
             QString::fromLatin1(f.readAll()).split(u' ', Qt::SkipEmptyParts)) {
            // A child that has not yet become ffmpeg still bears its parent's name and is not
            // counted; one that has ended has no entry any more.
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "ffmpeg")
                continue;
            errno = 0;
            // A nice value above 0 means that the process yields to others. Those are counted only
            // with alsoYielding.
            const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(pid.toInt()));
            if (alsoYielding || nice <= 0)
                pids.append(pid);
        }
    }
    return pids;
}

// Returns true with the processes stopped, not ended: the caller has to continue or kill them.
// False means that none appeared in time.
bool holdFfmpegWhenItRuns(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const QStringList running = ffmpegChildren();
        if (!running.isEmpty()) {
            for (const QString& pid : running)
                ::kill(pid.toInt(), SIGSTOP);
            return true;
        }
        // Short steps: on a fast machine a small piece is made in a blink.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents returns at once when nothing is pending, so without this pause the loop
        // would keep a processor busy.
        QThread::msleep(2);
    }
    return false;
}

} // namespace snipel::test
