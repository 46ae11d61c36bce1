/*
 * Turns the cut lists that other programs leave beside a recording into scenes to cut, and writes
 * our own scenes as a Kodi edit list. ReadForeignCutList picks the format by content and name,
 * splits the bytes into lines and hands them to one reader per format. Readers of edit lists and
 * Comskip files append the breaks directly; those of VDR marks and INI files collect the parts to
 * keep, which keptToScenes inverts into the gaps between them. The readers share one result
 * object: a non-empty error stops the reading and leaves the scenes empty. Whatever passes is
 * finally clipped to the film's length, with a note for each change.
 */
#include "cutlist/foreign_cut_lists.h"

#include "base/media_time.h"
#include "cutlist/kept_ranges.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace snipel {
namespace {

// The file's lines as text: a UTF-8 byte-order mark and CR before LF gone.
QStringList linesOf(const QByteArray& content) {
    QByteArray bytes = content;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Blank lines stay in the list, so index + 1 is the line number an editor shows; the messages
    // rely on that, and each reader skips blank lines itself.
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

// A decimal number with a point or, as German programs write it, a comma.
std::optional<double> numberOf(QString text) {
    // A thousands separator is not understood: "1.234,5" becomes "1.234.5" and is refused.
    text = text.trimmed().replace(u',', u'.');
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0)
        return std::nullopt;
    return v;
}

// "H:MM:SS.sss", "MM:SS.sss" or seconds.
std::optional<double> clockOf(const QString& text) {
    const QStringList parts = text.split(u':');
    if (parts.size() > 3)
        return std::nullopt;
    double seconds = 0;
    // Each part shifts the sum so far by a factor of 60: "1:02:03.5" gives ((1 * 60) + 2) * 60 +
    // 3.5 = 3723.5. Parts above 59 are taken as they are, so "90:00" is 5400 seconds.
    for (int i = 0; i < parts.size(); ++i) {
        const std::optional<double> v = numberOf(parts[i]);
        // A fraction is allowed in the last part alone; "1.5:00" is refused rather than read as 90
        // seconds.
        if (!v || (i + 1 < parts.size() && *v != std::floor(*v)))
            return std::nullopt;
        seconds = seconds * 60 + *v;
    }
    return seconds;
}

// Rounds to the nearest 100-ns unit: frame 100 at 25 fps is 40,000,000, frame 1 at 29.97 fps is
// 333,667. `fps` must be above zero, which the callers check first.
qint64 framesToTime(double frame, double fps) {
    return static_cast<qint64>(std::llround(frame * UnitsPerSecond / fps));
}

QString lineWord(int line) {
    return QStringLiteral("Zeile %1").arg(line);
}

// For messages only: drops everything below a millisecond. 38,175,000,000 units are 3,817,500 ms
// and print as "1:03:37.500".
QString clock(qint64 t) {
    const qint64 ms = t / 10'000;
    return QString::asprintf("%lld:%02lld:%02lld.%03lld", ms / 3'600'000, (ms / 60'000) % 60,
                             (ms / 1000) % 60, ms % 1000);
}

// One scene as read, with the line that gave it.
struct Read {
    // The line travels with the range so that a note written after reading, when the range is
    // clipped, can still name its origin.
    TNoCut range;
    int line = 0;
};

// Follows "Zeile N: " in every reader, whenever a frame number has to become a time and no rate
// above zero is at hand.
const QString NeedsRate = QStringLiteral(
    "Die Datei zählt Bilder, die Bildrate des Films ist aber nicht bekannt (den Film erst "
    "abspielen lassen).");

// Kodi and MPlayer: "start end action"; actions 0 (cut) and 3 (commercial
// break) are scenes, 1 (mute) and 2 (scene marker) are named and left out.
void readKodi(const QStringList& lines, double fps, QList<Read>& out, ForeignCutList& r) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (int i = 0; i < lines.size() && r.error.isEmpty(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(blanks);
        // Returns nothing for two different reasons: the text is no time, or it is a frame number
        // and the rate is missing. In the second case it has already set the error itself.
        const auto time = [&](const QString& t) -> std::optional<qint64> {
            if (t.startsWith(u'#')) {
                bool ok = false;
                const qint64 frame = t.mid(1).toLongLong(&ok);
                if (!ok || frame < 0)
                    return std::nullopt;
                if (fps <= 0) {
                    r.error = lineWord(i + 1) + QStringLiteral(": ") + NeedsRate;
                    return std::nullopt;
                }
                return framesToTime(double(frame), fps);
            }
            const std::optional<double> s = clockOf(t);
            if (!s)
                return std::nullopt;
            return MediaTimeFromSeconds(*s);
        };
        if (f.size() < 2) {
            r.error = lineWord(i + 1) + QStringLiteral(": „%1“ ist kein Eintrag „Anfang Ende "
                                                       "Aktion“.")
                                            .arg(line);
            break;
        }
        const std::optional<qint64> start = time(f[0]);
        const std::optional<qint64> stop = time(f[1]);
        // Must come before the check for missing times, which would otherwise replace the message
        // about the frame rate with "ist keine Zeit".
        if (!r.error.isEmpty())
            break;
        if (!start || !stop) {
            r.error = lineWord(i + 1) +
                      QStringLiteral(": „%1“ ist keine Zeit.").arg(!start ? f[0] : f[1]);
            break;
        }
        // An entry without a third field counts as action 0, a cut. Fields after the third are
        // ignored.
        int action = 0;
        if (f.size() >= 3) {
            bool ok = false;
            action = f[2].toInt(&ok);
            if (!ok || action < 0 || action > 3) {
                r.error = lineWord(i + 1) + QStringLiteral(": unbekannte Aktion „%1“.").arg(f[2]);
                break;
            }
        }
        // Tested before the order of the two times, so a scene marker whose start and end are
        // equal is noted and skipped instead of failing the whole file.
        if (action == 1 || action == 2) {
            r.notes.append(lineWord(i + 1) +
                           (action == 1 ? QStringLiteral(": Stummschaltung (Aktion 1) ausgelassen")
                                        : QStringLiteral(": Szenenmarke (Aktion 2) ausgelassen")));
            continue;
        }
        if (*stop <= *start) {
            r.error = lineWord(i + 1) + QStringLiteral(": das Ende liegt nicht nach dem Anfang.");
            break;
        }
        out.append({{*start, *stop}, i + 1});
    }
}

// Comskip: a header with the frame count and the rate (times 100), a line
// of dashes, then "first last" frame pairs of each break.
void readComskip(const QStringList& lines, double fps, QList<Read>& out, ForeignCutList& r) {
    static const QRegularExpression header(
        QStringLiteral("FILE PROCESSING COMPLETE\\s+\\d+\\s+FRAMES(?:\\s+AT\\s+(\\d+))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pair(QStringLiteral("^(\\d+)\\s+(\\d+)$"));
    int i = 0;
    while (i < lines.size() && lines[i].trimmed().isEmpty())
        ++i;
    // A file of blank lines matches against an empty string and ends in the same error as a wrong
    // header.
    const QRegularExpressionMatch h = header.match(i < lines.size() ? lines[i] : QString());
    if (!h.hasMatch()) {
        r.error = lineWord(i + 1) + QStringLiteral(": die Kopfzeile „FILE PROCESSING COMPLETE …“ "
                                                   "fehlt.");
        return;
    }
    // The header's rate takes precedence over the film's, because the frame numbers below were
    // counted with it: "AT 2997" gives 29.97. Without one, or with 0, the film's rate stays in
    // force.
    if (!h.captured(1).isEmpty() && h.captured(1).toInt() > 0)
        fps = h.captured(1).toInt() / 100.0; // the rate the detector counted at
    if (fps <= 0) {
        r.error = lineWord(i + 1) + QStringLiteral(": ") + NeedsRate;
        return;
    }
    // Starts on the line after the header. With 25 fps a line "100 350" becomes the scene from 4 s
    // to 14 s.
    for (++i; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("---")))
            continue;
        const QRegularExpressionMatch m = pair.match(line);
        if (!m.hasMatch()) {
            r.error = lineWord(i + 1) +
                      QStringLiteral(": „%1“ ist kein Bildpaar „erstes letztes“.").arg(line);
            return;
        }
        const qint64 first = m.captured(1).toLongLong();
        const qint64 last = m.captured(2).toLongLong();
        if (last <= first) {
            r.error = lineWord(i + 1) + QStringLiteral(": das Ende liegt nicht nach dem Anfang.");
            return;
        }
        out.append({{framesToTime(double(first), fps), framesToTime(double(last), fps)}, i + 1});
    }
}

// The parts to keep, turned into the scenes between them.
void keptToScenes(const QList<Read>& kept, qint64 duration, QList<Read>& out, ForeignCutList& r) {
    // The last gap runs to the film's end, so without a length the list of scenes could not be
    // completed.
    if (duration <= 0) {
        r.error = QStringLiteral("Die Datei nennt, was bleiben soll; dafür muss die Länge des "
                                 "Films bekannt sein (den Film erst abspielen lassen).");
        return;
    }
    qint64 pos = 0;
    int line = 1;
    QList<Read> sorted = kept;
    // The walk below needs ascending starts, which the file need not have; parts with the same
    // start keep the file's order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Read& a, const Read& b) { return a.range.start < b.range.start; });
    // `pos` is the end of what is kept so far. With a film of 100 s and the parts 10-30 and 50-60,
    // the scenes are 0-10, 30-50 and 60-100. A gap carries the line of the part that follows it,
    // the last gap that of the last part.
    for (const Read& k : sorted) {
        if (k.range.start > pos)
            out.append({{pos, std::min(k.range.start, duration)}, k.line});
        // The maximum matters when parts overlap: after 10-50, a part 20-30 must not move the
        // position back to 30 and turn kept film into a scene.
        pos = std::max(pos, k.range.stop);
        line = k.line;
    }
    if (pos < duration)
        out.append({{pos, duration}, line});
}

// VDR: one mark per line, "H:MM:SS.FF" (the frame within the second counted
// from 1) and a comment; each pair of marks is a part to keep, a last mark
// alone keeps the rest.
void readVdr(const QStringList& lines, double fps, qint64 duration, QList<Read>& out,
             ForeignCutList& r) {
    static const QRegularExpression mark(
        QStringLiteral("^(\\d+):(\\d{1,2}):(\\d{1,2})(?:\\.(\\d+))?(?:\\s.*)?$"));
    QList<std::pair<qint64, int>> marks;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch m = mark.match(line);
        if (!m.hasMatch()) {
            r.error =
                lineWord(i + 1) + QStringLiteral(": „%1“ ist keine Marke „H:MM:SS.FF“.").arg(line);
            return;
        }
        const qint64 seconds = m.captured(1).toLongLong() * 3600 + m.captured(2).toLongLong() * 60 +
                               m.captured(3).toLongLong();
        qint64 t = seconds * UnitsPerSecond;
        // Marks without a frame number are whole seconds and can be read without a known rate.
        if (!m.captured(4).isEmpty()) {
            if (fps <= 0) {
                r.error = lineWord(i + 1) + QStringLiteral(": ") + NeedsRate;
                return;
            }
            const int frame = std::max(1, m.captured(4).toInt());
            // The frame count starts at 1, hence the - 1. "0:01:00.05" at 25 fps is frame 1500 + 5
            // - 1 = 1504, which is 60.16 s. A frame number of 0 is treated as 1.
            t = framesToTime(std::llround(seconds * fps) + frame - 1, fps);
        }
        marks.append({t, i + 1});
    }
    QList<Read> kept;
    for (int i = 0; i < marks.size(); i += 2) {
        // A last mark without a partner keeps everything up to the film's end. The maximum keeps
        // the stop from falling before the mark when the length is unknown or shorter; the error
        // branch below, which reads marks[i + 1], is therefore reached only when that mark exists.
        const qint64 stop =
            i + 1 < marks.size() ? marks[i + 1].first : std::max(duration, marks[i].first);
        if (stop < marks[i].first) {
            r.error = lineWord(marks[i + 1].second) +
                      QStringLiteral(": die Marke liegt vor der Marke davor.");
            return;
        }
        kept.append({{marks[i].first, stop}, marks[i].second});
    }
    // Without marks there is nothing to invert; calling it anyway would make the whole film one
    // scene.
    if (!marks.isEmpty())
        keptToScenes(kept, duration, out, r);
}

// cutlist.at's INI files: [CutN] sections with the parts to keep, by
// seconds (Start=, Duration=) or frames (StartFrame=, DurationFrames=; at
// [General] FramesPerSecond= or the film's rate). The frames win when both
// are there: they are exact.
void readCutlistIni(const QStringList& lines, double fps, qint64 duration, QList<Read>& out,
                    ForeignCutList& r) {
    static const QRegularExpression section(QStringLiteral("^\\[(.+)\\]$"));
    static const QRegularExpression cutName(QStringLiteral("^cut\\d+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The values are optional so that an absent key can be told from a 0, which is a valid start.
    struct Cut {
        int line = 0;
        std::optional<double> start, length, startFrame, lengthFrames;
    };
    QList<Cut> cuts;
    // Used only after all lines are read, so [General] may stand after the [CutN] sections.
    double rate = fps;
    QString current;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (const QRegularExpressionMatch m = section.match(line); m.hasMatch()) {
            current = m.captured(1).trimmed().toLower();
            // Each cut heading opens a new entry, and the keys below it go to the last one. A
            // repeated [Cut0] therefore gives two parts instead of overwriting the first.
            if (cutName.match(current).hasMatch())
                cuts.append({i + 1, {}, {}, {}, {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) {
            r.error =
                lineWord(i + 1) + QStringLiteral(": „%1“ ist keine Angabe „Name=Wert“.").arg(line);
            return;
        }
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        // Called just for the keys that are used, so text values under other names do not fail the
        // file. On a bad number it sets the error, which the check at the end of the loop body
        // picks up.
        const auto number = [&]() -> std::optional<double> {
            const std::optional<double> v = numberOf(value);
            if (!v)
                r.error = lineWord(i + 1) + QStringLiteral(": „%1“ ist keine Zahl.").arg(value);
            return v;
        };
        if (current == QLatin1String("general") && key == QLatin1String("framespersecond")) {
            if (const std::optional<double> v = number(); v && *v > 0)
                rate = *v;
        } else if (!cuts.isEmpty() && cutName.match(current).hasMatch()) {
            Cut& c = cuts.last();
            if (key == QLatin1String("start"))
                c.start = number();
            else if (key == QLatin1String("duration"))
                c.length = number();
            else if (key == QLatin1String("startframe"))
                c.startFrame = number();
            else if (key == QLatin1String("durationframes"))
                c.lengthFrames = number();
        }
        if (!r.error.isEmpty())
            return;
    }
    QList<Read> kept;
    for (const Cut& c : cuts) {
        // The end is computed from the summed frames and rounded once, so no second rounding error
        // is added. Without a usable rate the seconds serve, if both are given.
        if (c.startFrame && c.lengthFrames && rate > 0) {
            kept.append({{framesToTime(*c.startFrame, rate),
                          framesToTime(*c.startFrame + *c.lengthFrames, rate)},
                         c.line});
        } else if (c.start && c.length) {
            kept.append(
                {{MediaTimeFromSeconds(*c.start), MediaTimeFromSeconds(*c.start + *c.length)},
                 c.line});
        } else {
            r.error = lineWord(c.line) + (c.startFrame
                                              ? QStringLiteral(": ") + NeedsRate
                                              : QStringLiteral(": dem Abschnitt fehlen Start= und "
                                                               "Duration="));
            return;
        }
    }
    // An INI file without cut sections yields no scenes and no error, rather than a single scene
    // over the whole film.
    if (!kept.isEmpty())
        keptToScenes(kept, duration, out, r);
}

} // namespace

QString CutListFormatName(CutListFormat format) {
    switch (format) {
    case CutListFormat::KodiEdl:
        return QStringLiteral("Kodi/MPlayer-EDL");
    case CutListFormat::Comskip:
        return QStringLiteral("Comskip-Bildliste");
    case CutListFormat::VdrMarks:
        return QStringLiteral("VDR-Marken");
    case CutListFormat::CutlistIni:
        return QStringLiteral("Cutlist (.cutlist)");
    }
    return {};
}

// Content goes before name: a Comskip list usually has a plain .txt name, and an .edl file
// containing [General] is read as INI. VDR marks and edit lists have no signature here and are
// known by name alone.
std::optional<CutListFormat> CutListFormatOf(const QString& fileName, const QByteArray& content) {
    const QString name = QFileInfo(fileName).fileName().toLower();
    const QByteArray head = content.left(4096);
    if (head.contains("FILE PROCESSING COMPLETE"))
        return CutListFormat::Comskip;
    if (name.endsWith(QLatin1String(".cutlist")) || head.contains("[General]") ||
        head.contains("[Cut0]"))
        return CutListFormat::CutlistIni;
    if (name == QLatin1String("marks") || name == QLatin1String("marks.vdr") ||
        name.endsWith(QLatin1String(".marks")))
        return CutListFormat::VdrMarks;
    if (name.endsWith(QLatin1String(".edl")))
        return CutListFormat::KodiEdl;
    return std::nullopt;
}

ForeignCutList ReadForeignCutList(const QString& fileName, const QByteArray& content, double fps,
                                  qint64 duration) {
    ForeignCutList r;
    const std::optional<CutListFormat> format = CutListFormatOf(fileName, content);
    if (!format) {
        r.error = QStringLiteral("Die Datei ist keine bekannte Schnittliste (Kodi/MPlayer-EDL, "
                                 "Comskip, VDR-Marken oder .cutlist).");
        return r;
    }
    r.format = *format;
    const QStringList lines = linesOf(content);
    QList<Read> read;
    switch (*format) {
    case CutListFormat::KodiEdl:
        readKodi(lines, fps, read, r);
        break;
    case CutListFormat::Comskip:
        readComskip(lines, fps, read, r);
        break;
    case CutListFormat::VdrMarks:
        readVdr(lines, fps, duration, read, r);
        break;
    case CutListFormat::CutlistIni:
        readCutlistIni(lines, fps, duration, read, r);
        break;
    }
    if (!r.error.isEmpty()) {
        // A reader may have noted skipped entries before it failed; they would describe a file of
        // which nothing is taken.
        r.notes.clear();
        return r;
    }
    for (const Read& s : read) {
        TNoCut scene = s.range;
        // Clipping needs a known length; with 0 the scenes pass unchanged. In a film of 60
        // minutes, a scene from 58 to 62 ends at 60, and one starting at 60 or later is dropped.
        if (duration > 0 && scene.start >= duration) {
            r.notes.append(lineWord(s.line) +
                           QStringLiteral(": beginnt nach dem Filmende (%1), ausgelassen")
                               .arg(clock(duration)));
            continue;
        }
        if (duration > 0 && scene.stop > duration) {
            r.notes.append(lineWord(s.line) +
                           QStringLiteral(": endet nach dem Filmende, dort beendet (%1 statt %2)")
                               .arg(clock(duration), clock(scene.stop)));
            scene.stop = duration;
        }
        r.scenes.append(scene);
    }
    return r;
}

QByteArray WriteKodiEdl(const QList<TCutItem>& scenes) {
    const auto seconds = [](qint64 t) {
        // Seven decimals are exactly 100 ns. The trailing zeros go first, then a bare point:
        // 15,000,000 units become "1.5", 20,000,000 become "2". As the loop halts at the point,
        // the zero of "10" survives.
        QString s = QString::number(SecondsFromMediaTime(t), 'f', 7);
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
        return s;
    };
    QByteArray out;
    for (const TCutItem& c : SortedByStart(scenes)) {
        if (c.CutStop <= c.CutStart)
            continue;
        out +=
            (seconds(c.CutStart) + u'\t' + seconds(c.CutStop) + QStringLiteral("\t3\n")).toUtf8();
    }
    return out;
}

QStringList CutListFilesBeside(const QString& film) {
    const QFileInfo info(film);
    // Only the last suffix is removed: "film.part1.ts" looks for "film.part1.edl".
    const QString base = info.absolutePath() + u'/' + info.completeBaseName();
    QStringList found;
    for (const QString& candidate :
         {base + QStringLiteral(".edl"), base + QStringLiteral(".cutlist"),
          base + QStringLiteral(".txt"), base + QStringLiteral(".marks"),
          info.absolutePath() + QStringLiteral("/marks")}) {
        QFile f(candidate);
        // Files that cannot be opened are passed over silently.
        if (!QFileInfo(candidate).isFile() || !f.open(QIODevice::ReadOnly))
            continue;
        // Existing is not enough: a .txt beside the film is offered only if its content identifies
        // it. 4096 bytes suffice, since the format check looks no further.
        if (CutListFormatOf(candidate, f.read(4096)))
            found.append(candidate);
    }
    return found;
}

} // namespace snipel
