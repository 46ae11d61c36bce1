/*
 * Searches ffmpeg's error lines for fixed English fragments and answers two separate questions
 * from them. One table turns a fragment into a German sentence for the user, the other only tells
 * whether the written file is whole. Both go through the same substring search and keep no state,
 * so either can be asked first and one line may answer both.
 */
#include "processing/failure_reason.h"

#include <algorithm>

namespace snipel {

namespace {

struct Known {
    const char* says;
    const char* reason;
};

// In the order they are looked for: the first that any line says wins.
constexpr Known KnownReasons[] = {
    {"No space left on device", "Auf dem Datenträger ist kein Platz mehr."},
    {"File too large", "Die Datei wird für den Datenträger zu groß."},
    {"Read-only file system", "Der Zielordner ist schreibgeschützt."},
    {"Permission denied", "Keine Berechtigung, die Datei zu schreiben oder zu lesen."},
    {"File name too long", "Der Dateiname ist zu lang."},
    {"Is a directory", "An der Stelle der Datei liegt ein Ordner."},
    {"Stream map '0:a", "Der Film hat keine Tonspur."},
    {"Stream map '0:v",
     "Die Datei hat kein Bild, nur Ton. Ihren Ton speichern \"markierte Szenen als einzelne "
     "Audio-mp3\" und \"Audio aus ganzem Film extrahieren\"."},
    {"matches no streams", "Der Film hat keine passende Spur."},
    {"Could not find tag for codec", "Das Zielformat nimmt diese Art von Bild oder Ton nicht auf."},
    {"not currently supported in container",
     "Das Zielformat nimmt diese Art von Bild oder Ton nicht auf."},
    {"Only VP8 or VP9 or AV1 video", "Das Zielformat WebM nimmt nur VP8-, VP9- oder AV1-Bild auf."},
    {"moov atom not found", "Die Quelldatei ist unvollständig oder beschädigt."},
    {"Invalid data found when processing input",
     "Die Eingabedatei ist beschädigt oder kein Video."},
    {"No such file or directory", "Eine Datei oder ein Ordner fehlt."},
    {"Error writing trailer", "Die Datei konnte nicht fertig geschrieben werden."},
    {"Error muxing a packet", "Die Datei konnte nicht fertig geschrieben werden."},
    {"Impossible to open", "Ein Teil, der angefügt werden sollte, konnte nicht gelesen werden."},
};

// Not a subset of the table above: "Input/output error" and "av_interleaved_write_frame()" have no
// sentence there, so a file can count as incomplete while FailureReason returns nothing.
constexpr const char* IncompleteSigns[] = {
    "No space left on device", "File too large",     "Error writing trailer",
    "Error muxing a packet",   "Input/output error", "av_interleaved_write_frame()",
    "Impossible to open", // a part of a join
};

// The fragment may stand anywhere in a line, but its case must match. No lines at all gives false.
bool says(const QStringList& lines, const char* what) {
    const QString text = QString::fromUtf8(what);
    return std::any_of(lines.cbegin(), lines.cend(),
                       [&](const QString& l) { return l.contains(text); });
}

} // namespace

QString FailureReason(const QStringList& errorLines) {
    // The table is the outer loop, so its order decides, not the order of the lines. "Stream map
    // '0:a' matches no streams" also contains the general "matches no streams"; the entry for the
    // sound track must stay above that one to win.
    for (const Known& k : KnownReasons)
        if (says(errorLines, k.says))
            return QString::fromUtf8(k.reason);
    return {};
}

bool ReportsIncompleteFile(const QStringList& errorLines) {
    return std::any_of(std::begin(IncompleteSigns), std::end(IncompleteSigns),
                       [&](const char* e) { return says(errorLines, e); });
}

} // namespace snipel
