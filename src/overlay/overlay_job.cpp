/*
 * Prepares the text overlay as a job with a single ffmpeg stage. The font is looked up first and
 * the text file written after it, so a missing font leaves no file behind; both paths then go into
 * the drawtext filter. The stage writes to a work file, while the command shown names the real
 * target.
 */
#include "overlay/overlay_job.h"

#include "base/command_error.h"
#include "media/probing.h"
#include "overlay/font_file.h"
#include "processing/output_naming.h"

#include <QDir>
#include <QTemporaryFile>

namespace snipel {

QString WriteDrawTextFile(const QString& Text, const QString& folder) {
    if (folder.isEmpty())
        throw CommandError(QStringLiteral("Für den Text der Einblendung gibt es keinen privaten "
                                          "Ordner."));
    // A name of its own for each run: two overlays may run side by side.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("drawtext_text-XXXXXX.txt")));
    // The file must outlive this object, as ffmpeg reads it later; from here on the caller owns
    // it.
    file.setAutoRemove(false);
    const QByteArray content = NormalizeOverlayText(Text).toUtf8();
    // Writes are buffered, so without the flush a full disk could go unnoticed here. The reason is
    // read before the removal, which may reset the error.
    if (!file.open() || file.write(content) != content.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.remove();
        throw CommandError(
            QStringLiteral("Der Text der Einblendung konnte nicht geschrieben werden: ") + reason);
    }
    return file.fileName();
}

OverlayJob::OverlayJob(OverlayRequest request, QObject* parent)
    : Job(JobKind::Overlay, QStringLiteral("Texteinblendung"), parent),
      request_(std::move(request)) {}

JobPlan OverlayJob::prepare(const StopFlag&) {
    const OverlayRequest& r = request_;
    // Searched with the normalised text, the same that goes into the file, so the font is judged
    // by the characters that will be drawn.
    const QString fontFile = FindFontFile(r.fontName, NormalizeOverlayText(r.text));
    if (fontFile.isEmpty())
        throw CommandError(
            QStringLiteral("Für die Schrift „%1“ ist keine Schriftdatei installiert.")
                .arg(r.fontName));
    JobPlan plan;
    DrawTextSpec look = r.look;
    look.fontFile = fontFile;
    look.textFile = WriteDrawTextFile(r.text, r.textFolder);
    // Hands the text file over to the plan as a temporary one, since it no longer removes itself.
    plan.temporaryFiles.append(look.textFile);

    JobStage s;
    s.program = r.ffmpeg;
    s.label = QStringLiteral("Texteinblendung");
    s.target = r.target;
    s.outputFile = r.target;
    s.workFile = WorkFileFor(r.target);
    s.mustHold = JobStage::MustHold::Picture;
    s.probe = r.ffprobe;
    const QString filter = BuildDrawTextFilter(look);
    const FfmpegCommand shown = BuildOverlayCommand(r.input, filter, r.target);
    FfmpegCommand c = BuildOverlayCommand(r.input, filter, s.workFile);
    // The command brings its own "-y".
    const QStringList prefix{QStringLiteral("-nostdin"), QStringLiteral("-progress"),
                             QStringLiteral("pipe:1"), QStringLiteral("-nostats")};
    // -nostdin keeps ffmpeg from reading the standard input, and -progress pipe:1 sends its
    // progress as key=value lines to the standard output.
    s.arguments = prefix + c.arguments;
    s.display = u'"' + r.ffmpeg + QStringLiteral("\" ") + prefix.join(u' ') + u' ' + shown.display;
    plan.root.nodes.emplace_back(std::move(s));
    return plan;
}

double OverlayJob::probeDuration(const StopFlag& stop) {
    return ProbeJobDuration(request_.ffprobe, request_.input, &stop);
}

} // namespace snipel
