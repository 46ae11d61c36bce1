/*
 * Prepares two kinds of ad search as jobs and reads their progress or findings from the lines the
 * programs print. The ffmpeg search probes the film, then plans a picture pass and, if there is
 * sound, a sound pass; both feed one detector reader. The comskip search writes its settings into
 * a temporary folder, and its edit list is read back from there, so prepare() has to come before
 * editList() and the job must outlive the reading.
 */
#include "processing/ad_break_search.h"

#include "base/command_error.h"
#include "base/whole_file.h"
#include "media/probing.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace snipel {

namespace {

QStringList passArguments(const QString& film, bool picture, int threads) {
    QStringList a{QStringLiteral("-nostdin"), QStringLiteral("-progress"), QStringLiteral("pipe:1"),
                  QStringLiteral("-nostats"),
                  // The other kind is not even decoded. Each pass alone would
                  // count from its own track's first tick: both keep the file's.
                  picture ? QStringLiteral("-an") : QStringLiteral("-vn"),
                  QStringLiteral("-copyts")};
    // Placed before -i, the option applies to the input, that is to decoding; after it, ffmpeg
    // would take it for the output.
    if (threads > 0)
        a << QStringLiteral("-threads") << QString::number(threads);
    a << QStringLiteral("-i") << film << QStringLiteral("-map")
      << (picture ? QStringLiteral("0:v:0") : QStringLiteral("0:a:0"))
      << (picture ? QStringLiteral("-vf") : QStringLiteral("-af"))
      << (picture ? BlackDetectorFilter() : SilenceDetectorFilter()) << QStringLiteral("-f")
      << QStringLiteral("null") << QStringLiteral("-");
    return a;
}

} // namespace

// With 8 cores the picture gets 4 threads, with 16 it gets 12; below 8 the 0 makes passArguments
// leave the option out.
int SearchDecodeThreads(int cores) {
    return cores >= 8 ? cores - 4 : 0;
}

QStringList BlackPassArguments(const QString& film, int threads) {
    return passArguments(film, true, threads);
}

QStringList SilencePassArguments(const QString& film) {
    return passArguments(film, false, 0);
}

AdBreakSearchJob::AdBreakSearchJob(AdBreakSearchRequest request, QObject* parent)
    : Job(JobKind::Search, QStringLiteral("Werbung suchen"), parent), request_(std::move(request)) {
    // The lines of both passes arrive here whatever their index, and one reader takes them all.
    // Lines it does not report as a find raise no signal.
    connect(this, &Job::outputLine, this, [this](int, const QString& line) {
        if (reader_.take(line))
            Q_EMIT found();
    });
}

JobPlan AdBreakSearchJob::prepare(const StopFlag& stop) {
    const ClockAndSound film = ProbeClockAndSound(request_.ffprobe, request_.film, &stop);
    const bool sound = film.sound;
    // The reader is set up before the plan is returned, so it is ready before the first detector
    // line. As -copyts keeps the file's own timestamps, the reader is told where that clock
    // starts.
    reader_.setSound(sound);
    reader_.setStart(film.start);
    reader_.setFrameSeconds(request_.frameSeconds);
    // Side by side: the sound is a tenth of the work, done on a core of its
    // own while the picture is read.
    JobPlan plan;
    plan.root.sideBySide = 2;
    const int threads = SearchDecodeThreads(QThread::idealThreadCount());
    for (const bool picture : {true, false}) {
        // A film without sound gets the picture pass alone, as mapping 0:a:0 would make ffmpeg
        // fail there.
        if (!picture && !sound)
            continue;
        JobStage s;
        s.program = request_.ffmpeg;
        s.arguments = picture ? BlackPassArguments(request_.film, threads)
                              : SilencePassArguments(request_.film);
        s.display = u'"' + request_.ffmpeg + QStringLiteral("\" ") + s.arguments.join(u' ');
        s.label = picture ? QStringLiteral("Werbung suchen: Bild")
                          : QStringLiteral("Werbung suchen: Ton");
        s.heading = QStringLiteral("Werbung wird gesucht");
        s.target = request_.film;
        // The gauge is weighted by the work: nine parts picture, one part sound.
        s.gaugeShare = picture ? 9 : 1;
        plan.root.nodes.emplace_back(std::move(s));
    }
    return plan;
}

double AdBreakSearchJob::probeDuration(const StopFlag& stop) {
    return ProbeJobDuration(request_.ffprobe, request_.film, &stop);
}

ComskipSearchJob::ComskipSearchJob(ComskipRequest request, QObject* parent)
    : Job(JobKind::Search, QStringLiteral("Werbung suchen"), parent), request_(std::move(request)) {
    connect(this, &Job::outputLine, this, [this](int index, const QString& line) {
        if (const int percent = ComskipPercent(line, pass_, last_); percent >= 0)
            Q_EMIT progress(index, percent);
    });
}

// Turns a percentage per pass into one for the whole run; -1 means the line tells no progress. The
// caller keeps `pass` and `last` between calls, both starting at 0. For example, 44% in the first
// pass gives 22; a following 3% is lower than 44, so the second pass has begun and the result is
// 50 + 1 = 51. `pass` never goes beyond 1, so a later drop adds nothing.
int ComskipSearchJob::ComskipPercent(const QString& line, int& pass, int& last) {
    static const QRegularExpression told(QStringLiteral("frames in .*,\\s*(\\d+)%\\s*$"));
    const QRegularExpressionMatch m = told.match(line);
    if (!m.hasMatch())
        return -1;
    const int percent = m.captured(1).toInt();
    // It reads the film twice: the second pass begins at 0 again.
    if (percent < last && pass == 0)
        pass = 1;
    last = percent;
    return std::min(100, pass * 50 + percent / 2);
}

JobPlan ComskipSearchJob::prepare(const StopFlag&) {
    // QTemporaryDir replaces the XXXXXX with a unique name and deletes the folder with its
    // contents when the job goes.
    folder_ = std::make_unique<QTemporaryDir>(
        QDir(request_.privateFolder).filePath(QStringLiteral("comskip-XXXXXX")));
    // An empty path would mean the working directory to QDir, so it is refused even if a folder
    // could be made there.
    if (request_.privateFolder.isEmpty() || !folder_->isValid())
        throw CommandError(QStringLiteral("Für comskip kann kein eigener Ordner angelegt werden."));
    const QString ini = folder_->filePath(QStringLiteral("comskip.ini"));
    // Only the edit list, no frame list or log beside it.
    if (!WriteWholeFile(ini, "output_edl=1\noutput_default=0\nverbose=0\n"))
        throw CommandError(QStringLiteral("Für comskip kann keine Einstellungsdatei geschrieben "
                                          "werden."));
    JobStage s;
    s.program = request_.comskip;
    s.arguments = {QStringLiteral("--ini=") + ini, QStringLiteral("--output=") + folder_->path(),
                   request_.film};
    s.display = u'"' + request_.comskip + QStringLiteral("\" ") + s.arguments.join(u' ');
    s.label = QStringLiteral("Werbung suchen (comskip)");
    s.heading = QStringLiteral("Werbung wird gesucht");
    s.target = request_.film;
    JobPlan plan;
    plan.root.nodes.emplace_back(std::move(s));
    return plan;
}

QByteArray ComskipSearchJob::editList() const {
    if (!folder_ || !folder_->isValid())
        return {};
    // The list is looked up under the film's name with only the last suffix replaced:
    // "film.part1.ts" gives "film.part1.edl". A file that is not there yields an empty list, not
    // an error.
    QFile edl(
        folder_->filePath(QFileInfo(request_.film).completeBaseName() + QStringLiteral(".edl")));
    return edl.open(QIODevice::ReadOnly) ? edl.readAll() : QByteArray();
}

} // namespace snipel
