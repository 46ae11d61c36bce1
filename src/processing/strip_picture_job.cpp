/*
 * Plans a single ffmpeg stage that writes one scaled frame as PNG into a temporary folder, and
 * loads that file into memory when the stage ends. prepare() makes the folder and the stage; the
 * handler connected in the constructor reads the result back from that folder, which folder_ keeps
 * alive until then.
 */
#include "processing/strip_picture_job.h"

#include "base/command_error.h"
#include "base/media_time.h"

#include <QDir>
#include <QFile>

namespace snipel {

QStringList StripPictureArguments(const QString& film, qint64 at, int height, const QString& png) {
    // A millisecond early: the frame that begins at `at` is the first one
    // at or after the seek, whatever the rounding of its timestamp.
    const double seconds = std::max(0.0, SecondsFromMediaTime(at) - 0.001);
    // -ss stands before -i, so ffmpeg seeks in the input instead of decoding from its start. For
    // 12.040 s the text is "12.039". The first scale squares the pixels: 720x576 with a sample
    // aspect of 16:15 becomes 768x576. The second, for a height of 90, makes that 120x90; its -2
    // keeps the width even.
    return {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
            QStringLiteral("-ss"), QString::number(seconds, 'f', 3), QStringLiteral("-an"),
            QStringLiteral("-sn"), QStringLiteral("-dn"), QStringLiteral("-i"), film,
            QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-frames:v"),
            QStringLiteral("1"),
            // Square pixels at the height asked, the picture's own aspect.
            QStringLiteral("-vf"),
            QStringLiteral("scale=trunc(iw*sar/2)*2:ih,scale=-2:%1").arg(height),
            QStringLiteral("-c:v"), QStringLiteral("png"), QStringLiteral("-f"),
            QStringLiteral("image2"), QStringLiteral("-update"), QStringLiteral("1"),
            QStringLiteral("-y"), png};
}

StripPictureJob::StripPictureJob(StripPictureRequest request, QObject* parent)
    : Job(JobKind::Picture, QStringLiteral("Vorschaubild"), parent), request_(std::move(request)) {
    // png_ stays empty when the stage failed or the file cannot be opened.
    connect(this, &Job::stageEnded, this, [this](int, const ProcessResult& result, bool) {
        if (!result.succeeded() || !folder_)
            return;
        QFile made(folder_->filePath(QStringLiteral("bild.png")));
        if (made.open(QIODevice::ReadOnly))
            png_ = made.readAll();
    });
}

JobPlan StripPictureJob::prepare(const StopFlag&) {
    folder_ = std::make_unique<QTemporaryDir>(
        QDir(request_.privateFolder).filePath(QStringLiteral("vorschau-XXXXXX")));
    // An empty privateFolder would resolve to the working directory, where the new folder may well
    // be valid, so it is refused separately.
    if (request_.privateFolder.isEmpty() || !folder_->isValid())
        throw CommandError(QStringLiteral("Für das Vorschaubild kann kein eigener Ordner "
                                          "angelegt werden."));
    JobStage s;
    s.program = request_.ffmpeg;
    // The file name must match the one the stageEnded handler opens.
    s.arguments = StripPictureArguments(request_.film, request_.picture.at, request_.height,
                                        folder_->filePath(QStringLiteral("bild.png")));
    s.display = u'"' + request_.ffmpeg + QStringLiteral("\" ") + s.arguments.join(u' ');
    s.label = QStringLiteral("Vorschaubild");
    s.heading = QStringLiteral("Vorschaubild");
    s.target = request_.film;
    s.outputFile = folder_->filePath(QStringLiteral("bild.png"));
    s.durationSec = 1;
    s.yielding = true;
    JobPlan plan;
    plan.root.nodes.emplace_back(std::move(s));
    return plan;
}

} // namespace snipel
