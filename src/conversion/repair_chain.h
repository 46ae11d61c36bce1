#pragma once
// The conversion to H.264/AAC as a chain of ffmpeg stages: a re-encode, and
// when that fails more tolerant commands (a remux, a remux into a temporary
// file then a re-encode of it, a repair re-encode). The "MPG" variant only
// copies the streams into the new container.
#include "processing/command_parts.h"
#include "processing/job_plan.h"

namespace snipel {

enum class TConvertProfile { cpAutoRepair_DS, cpAutoRepair_Fast };

struct ConversionRequest {
    QString ffmpeg;
    QString input;
    QString output;
    int frameRate = 25;
    double durationSec = 0; // not above 0: unknown
    bool preferMpg = false;
    TConvertProfile profile = TConvertProfile::cpAutoRepair_DS;
    QString ffprobe; // reads each result back; none: only its size counts
};

// Every stage's command begins so: the answer comes as progress lines.
QStringList StagePrefix();

// The templates, without the prefix, from `input` into `output`.
FfmpegCommand ReencodeCommand(const QString& input, int frameRate, const QString& output);
FfmpegCommand FastReencodeCommand(const QString& input, const QString& output);
FfmpegCommand RemuxCommand(const QString& input, const QString& output);
FfmpegCommand RepairReencodeCommand(const QString& input, int frameRate, const QString& output);

// "<output without extension>_remux_tmp.mkv", or the first free name after it.
QString RemuxTemporaryFile(const QString& output);

// The chain: each way in turn until one makes the film; the last one, the
// tolerant re-encode, also after the repacked file could not be encoded.
JobPlan RepairChainPlan(const ConversionRequest& request);

} // namespace snipel
