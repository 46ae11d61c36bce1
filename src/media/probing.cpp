/*
 * Asks ffprobe about a media file and turns its text output into numbers. The Probe functions
 * build the command line and run it through RunAndCapture; the parsing functions work on text
 * alone and can be used without a process. Unreadable output becomes a default instead of an
 * error: 0 for durations and start times, 25 for frame rates. ProbeJobDuration checks that ffprobe
 * can be run before it goes through the chain of fallbacks.
 */
#include "media/probing.h"

#include "process/process_runner.h"

#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace snipel {

// Debug messages of this category stay silent unless logging rules switch them on.
Q_LOGGING_CATEGORY(lcProbe, "snipel.probe", QtWarningMsg)

double ProbeNumber(const QString& text) {
    bool ok = false;
    // The C locale reads "12.5" the same way whatever the user's language. Text such as "N/A" or
    // an empty answer gives 0, which callers take as unknown.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? v : 0;
}

// Needs exactly three parts: "01:02:03,5" gives 3600 + 120 + 3.5 = 3723.5, while "02:03" gives 0.
double ParseClockDuration(const QString& text) {
    const QStringList parts = text.trimmed().split(u':');
    if (parts.size() != 3)
        return 0;
    bool okH = false, okM = false, okS = false;
    const int h = parts[0].toInt(&okH);
    const int m = parts[1].toInt(&okM);
    QString secText = parts[2];
    // Either decimal sign is accepted, but the C locale below reads only the point.
    secText.replace(u',', u'.');
    const double s = QLocale::c().toDouble(secText, &okS);
    if (!okH || !okM || !okS)
        return 0;
    return h * 3600.0 + m * 60.0 + s;
}

// Takes a fraction as ffprobe writes it: "30000/1001" is about 29.97 and gives 30. Text without a
// slash, "0/0" and rates that round to 0, such as "1/3", all give 25.
int FrameRateFromText(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype slash = t.indexOf(u'/');
    if (slash < 0)
        return 25;
    bool ok = false;
    int num = t.left(slash).toInt(&ok);
    if (!ok)
        num = 0;
    int den = t.mid(slash + 1).toInt(&ok);
    // An unreadable denominator counts as 1, so the numerator alone is the rate.
    if (!ok)
        den = 1;
    if (num <= 0 || den <= 0)
        return 25;
    // Halves go to the even neighbour.
    const int rate = static_cast<int>(std::nearbyint(static_cast<double>(num) / den));
    return rate > 0 ? rate : 25;
}

double ProbeDuration(const QString& ffprobe, const QString& media, const StopFlag* stop) {
    // The output options drop section wrappers and key names, leaving the bare value that
    // ProbeNumber can read.
    return ProbeNumber(RunAndCapture(ffprobe,
                                     {QStringLiteral("-v"), QStringLiteral("error"),
                                      QStringLiteral("-show_entries"),
                                      QStringLiteral("format=duration"), QStringLiteral("-of"),
                                      QStringLiteral("default=noprint_wrappers=1:nokey=1"), media},
                                     stop));
}

int ProbeFrameRate(const QString& ffprobe, const QString& media, const StopFlag* stop) {
    return FrameRateFromText(
        RunAndCapture(ffprobe,
                      {QStringLiteral("-v"), QStringLiteral("error"),
                       QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                       QStringLiteral("-show_entries"), QStringLiteral("stream=r_frame_rate"),
                       QStringLiteral("-of"), QStringLiteral("default=nk=1:nw=1"), media},
                      stop));
}

// Lines are told apart by their key, so their order does not matter and one sound stream among
// several is enough. A start time of "N/A" becomes 0.
ClockAndSound ParseClockAndSound(const QString& text) {
    ClockAndSound found;
    for (const QString& line : text.split(u'\n')) {
        const QString entry = line.trimmed();
        if (entry == QLatin1String("codec_type=audio"))
            found.sound = true;
        else if (entry.startsWith(QLatin1String("start_time=")))
            found.start = ProbeNumber(entry.mid(11));
    }
    return found;
}

ClockAndSound ProbeClockAndSound(const QString& ffprobe, const QString& media,
                                 const StopFlag* stop) {
    // Unlike the other queries this one keeps the key names, because ParseClockAndSound depends on
    // them.
    return ParseClockAndSound(RunAndCapture(
        ffprobe,
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
         QStringLiteral("format=start_time:stream=codec_type"), QStringLiteral("-of"),
         QStringLiteral("default=noprint_wrappers=1"), media},
        stop));
}

// Tries the queries in order and returns the first positive duration: the container's, the first
// video stream's, the first sound stream's, a tag, and last the costly reading.
double ProbeDurationWithFallbacks(const QString& ffprobe, const QString& media,
                                  const StopFlag* stop) {
    const QStringList tail{QStringLiteral("-v"),
                           QStringLiteral("error"),
                           QStringLiteral("-analyzeduration"),
                           QStringLiteral("100M"),
                           QStringLiteral("-probesize"),
                           QStringLiteral("100M"),
                           media};
    const QStringList plain{QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1")};
    const struct {
        QStringList query;
        // Set for the tag, which is read as hours:minutes:seconds; ProbeNumber would make 0 of
        // such text.
        bool clock;
    } steps[] = {
        {{QStringLiteral("-show_entries"), QStringLiteral("format=duration")}, false},
        {{QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
          QStringLiteral("stream=duration")},
         false},
        {{QStringLiteral("-select_streams"), QStringLiteral("a:0"), QStringLiteral("-show_entries"),
          QStringLiteral("stream=duration")},
         false},
        {{QStringLiteral("-show_entries"), QStringLiteral("format_tags=duration")}, true},
        // Reads the whole file: only when nothing else knew.
        {{QStringLiteral("-read_intervals"), QStringLiteral("%+#999999"),
          QStringLiteral("-show_entries"), QStringLiteral("format=duration")},
         false},
    };
    double value = 0;
    for (const auto& step : steps) {
        const QString answer = RunAndCapture(ffprobe, step.query + plain + tail, stop);
        qCDebug(lcProbe) << step.query << "->" << answer;
        value = step.clock ? ParseClockDuration(answer) : ProbeNumber(answer);
        if (value > 0)
            return value;
    }
    // Nothing positive was found, so this is the last step's value, 0 or below.
    return value;
}

double ProbeJobDuration(const QString& ffprobe, const QString& media, const StopFlag* stop) {
    // The path is checked as a file, without a search through PATH, so a bare program name counts
    // only if it lies in the current directory.
    if (ffprobe.isEmpty() || !QFileInfo(ffprobe).isExecutable())
        return 0;
    // Negative values are raised to 0, so callers have a single value for an unknown duration.
    return std::max(0.0, ProbeDurationWithFallbacks(ffprobe, media, stop));
}

} // namespace snipel
