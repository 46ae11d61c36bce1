#include "processing/ad_break_search.h"

#include "media/probing.h"

namespace snipel {

QStringList AdBreakSearchArguments(const QString& film) {
    return {QStringLiteral("-nostdin"),
            QStringLiteral("-progress"),
            QStringLiteral("pipe:1"),
            QStringLiteral("-nostats"),
            QStringLiteral("-i"),
            film,
            QStringLiteral("-map"),
            QStringLiteral("0:v:0"),
            QStringLiteral("-map"),
            QStringLiteral("0:a:0?"),
            QStringLiteral("-vf"),
            QStringLiteral("scale=160:-2,blackdetect=d=0.04:pic_th=0.98:pix_th=0.10"),
            QStringLiteral("-af"),
            QStringLiteral("silencedetect=n=-50dB:d=0.1"),
            QStringLiteral("-f"),
            QStringLiteral("null"),
            QStringLiteral("-")};
}

AdBreakSearchJob::AdBreakSearchJob(AdBreakSearchRequest request, QObject* parent)
    : Job(JobKind::Search, QStringLiteral("Werbung suchen"), parent), request_(std::move(request)) {
    connect(this, &Job::outputLine, this,
            [this](int, const QString& line) { TakeDetectorLine(line, findings_); });
}

JobPlan AdBreakSearchJob::prepare(const StopFlag&) {
    JobStage s;
    s.program = request_.ffmpeg;
    s.arguments = AdBreakSearchArguments(request_.film);
    s.display = u'"' + request_.ffmpeg + QStringLiteral("\" ") + s.arguments.join(u' ');
    s.label = QStringLiteral("Werbung suchen");
    s.heading = QStringLiteral("Werbung wird gesucht");
    s.target = request_.film;
    JobPlan plan;
    plan.root.nodes.emplace_back(std::move(s));
    return plan;
}

double AdBreakSearchJob::probeDuration(const StopFlag& stop) {
    return ProbeJobDuration(request_.ffprobe, request_.film, &stop);
}

} // namespace snipel
