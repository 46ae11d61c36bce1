#include "conversion/repair_chain.h"

#include "processing/output_naming.h"

namespace snipel {

namespace {

const QString Tolerant = QStringLiteral(
    "-probesize 200M -analyzeduration 200M -fflags +genpts+igndts+discardcorrupt -err_detect "
    "ignore_err");

QString h264Aac(int frameRate) {
    // Without a known rate the film keeps its own.
    const QString rate = frameRate > 0 ? QStringLiteral(" -r %1").arg(frameRate) : QString();
    return QStringLiteral("-map 0:v:0 -map 0:a:0? -sn -dn -c:v libx264 -preset veryfast -crf 16 "
                          "-pix_fmt yuv420p -profile:v high -level 4.1 -vsync cfr%1 -c:a aac "
                          "-b:a 192k -ar 48000 -ac 2")
        .arg(rate);
}

// A stage writing `target` through a work file when the target is the result.
// `copies`: it copies the pictures (a repacking), and ffmpeg's count of them
// is enough to know the file holds them.
JobStage stage(const ConversionRequest& r, const FfmpegCommand& command, const QString& label,
               const QString& target, bool copies = false) {
    JobStage s;
    s.countedByWriter = copies;
    s.program = r.ffmpeg;
    s.label = label;
    // The gauge's label names the result, also while a step on the way runs.
    s.target = r.output;
    s.durationSec = r.durationSec;
    s.outputFile = target;
    s.mustHold = JobStage::MustHold::Picture;
    s.probe = r.ffprobe;
    const bool result = target == r.output;
    s.workFile = result ? WorkFileFor(target) : QString();
    FfmpegCommand c = command;
    if (result) { // the command names the target; it writes the work file instead
        c.arguments.replace(c.arguments.lastIndexOf(target), s.workFile);
    }
    s.arguments = StagePrefix() + c.arguments;
    s.display =
        u'"' + r.ffmpeg + QStringLiteral("\" ") + StagePrefix().join(u' ') + u' ' + command.display;
    return s;
}

} // namespace

QStringList StagePrefix() {
    return {QStringLiteral("-y"), QStringLiteral("-nostdin"), QStringLiteral("-progress"),
            QStringLiteral("pipe:1"), QStringLiteral("-nostats")};
}

FfmpegCommand ReencodeCommand(const QString& input, int frameRate, const QString& output) {
    return AssembleCommand(
        {Opt(QStringLiteral("-i")), Quoted(input), Opt(h264Aac(frameRate)), Quoted(output)});
}

FfmpegCommand FastReencodeCommand(const QString& input, const QString& output) {
    return AssembleCommand({Opt(QStringLiteral("-i")), Quoted(input),
                            Opt(QStringLiteral("-c:v libx264 -preset ultrafast -crf 16 -c:a copy")),
                            Quoted(output)});
}

FfmpegCommand RemuxCommand(const QString& input, const QString& output) {
    // ffmpeg's own timestamps: a clock that jumps (two recordings joined)
    // must not become hours of nothing.
    return AssembleCommand({Opt(Tolerant + QStringLiteral(" -i")), Quoted(input),
                            Opt(QStringLiteral("-c copy -map 0 -dn")), Quoted(output)});
}

FfmpegCommand RepairReencodeCommand(const QString& input, int frameRate, const QString& output) {
    return AssembleCommand({Opt(Tolerant + QStringLiteral(" -start_at_zero -i")), Quoted(input),
                            Opt(h264Aac(frameRate)), Quoted(output)});
}

QString RemuxTemporaryFile(const QString& output) {
    return FreeNameThatFits(PathWithoutExtension(output) + QStringLiteral("_remux_tmp"),
                            QStringLiteral(".mkv"), QStringLiteral("snipel_remux_tmp"));
}

JobPlan RepairChainPlan(const ConversionRequest& r) {
    JobPlan plan;
    const QString in = r.input, out = r.output;
    if (r.preferMpg) {
        plan.append(stage(r, RemuxCommand(in, out), QStringLiteral("Umverpacken"), out, true));
        return plan;
    }
    // Each way in turn until one makes the film.
    plan.root.policy = GroupPolicy::StopOnSuccess;
    plan.append(
        r.profile == TConvertProfile::cpAutoRepair_DS
            ? stage(r, ReencodeCommand(in, r.frameRate, out), QStringLiteral("Neu kodieren"), out)
            : stage(r, FastReencodeCommand(in, out), QStringLiteral("Schnell neu kodieren"), out));
    plan.append(stage(r, RemuxCommand(in, out), QStringLiteral("Umverpacken"), out, true));
    // Repacked first, then encoded from the repacked file; when that fails,
    // the tolerant re-encode of the original.
    const QString tmp = RemuxTemporaryFile(out);
    plan.append(StageGroup{
        GroupPolicy::StopOnError,
        {stage(r, RemuxCommand(in, tmp), QStringLiteral("Reparatur: umverpacken"), tmp, true),
         stage(r, ReencodeCommand(tmp, r.frameRate, out), QStringLiteral("Reparatur: neu kodieren"),
               out)}});
    plan.append(stage(r, RepairReencodeCommand(in, r.frameRate, out),
                      QStringLiteral("Reparatur: tolerant neu kodieren"), out));
    plan.temporaryFiles.append(tmp);
    return plan;
}

} // namespace snipel
