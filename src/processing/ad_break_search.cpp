#include "processing/ad_break_search.h"

#include "media/probing.h"

namespace snipel {

QStringList AdBreakSearchArguments(const QString& film, bool sound) {
    QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-progress"),
                     QStringLiteral("pipe:1"),   QStringLiteral("-nostats"),
                     QStringLiteral("-i"),       film,
                     QStringLiteral("-map"),     QStringLiteral("0:v:0"),
                     QStringLiteral("-vf"),      BlackDetectorFilter()};
    if (sound)
        args << QStringLiteral("-map") << QStringLiteral("0:a:0") << QStringLiteral("-af")
             << SilenceDetectorFilter();
    args << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    return args;
}

AdBreakSearchJob::AdBreakSearchJob(AdBreakSearchRequest request, QObject* parent)
    : Job(JobKind::Search, QStringLiteral("Werbung suchen"), parent), request_(std::move(request)) {
    connect(this, &Job::outputLine, this, [this](int, const QString& line) {
        if (reader_.take(line))
            Q_EMIT found();
    });
}

JobPlan AdBreakSearchJob::prepare(const StopFlag& stop) {
    const bool sound =
        request_.ffprobe.isEmpty() || ProbeHasSound(request_.ffprobe, request_.film, &stop);
    reader_.setSound(sound);
    JobStage s;
    s.program = request_.ffmpeg;
    s.arguments = AdBreakSearchArguments(request_.film, sound);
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
