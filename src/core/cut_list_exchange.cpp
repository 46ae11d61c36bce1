/*
 * Moves scenes between the film's cut editor and cut list files. Both ways in, the file dialog and
 * the offer made for a file beside the film, end in importFile, which reads and parses the whole
 * file, settles replace or add with the user, and only then changes the editor's list. Export goes
 * the other way, from the numbered cuts to an edit list named after the film. Refusals are thrown
 * as CommandError or shown in a dialog, and up to the call of addScenes the film's cuts are
 * untouched.
 */
#include "core/cut_list_exchange.h"

#include "base/command_error.h"
#include "base/media_time.h"
#include "base/whole_file.h"
#include "cutlist/break_proposals.h"
#include "cutlist/foreign_cut_lists.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace snipel {

namespace {

// A cut list is a few kilobytes; a file far larger is something else.
constexpr qint64 LargestCutList = 4 * 1024 * 1024;

// The notes of an import: the first few, and how many more.
QString notesText(const QStringList& notes) {
    constexpr int Shown = 5;
    QString text = notes.mid(0, Shown).join(u'\n');
    // With 7 notes the first 5 are shown, followed by "und 2 weitere"; with 5 or fewer the list
    // stands alone.
    if (notes.size() > Shown)
        text += QStringLiteral("\nund %1 weitere").arg(notes.size() - Shown);
    return text;
}

} // namespace

CutListExchange::CutListExchange(Settings& settings, TitleSession& session, UserDialogs& dialogs,
                                 QObject* parent)
    : QObject(parent), settings_(settings), session_(session), dialogs_(dialogs) {}

QString CutListExchange::EdlFileFor(const QString& film) {
    const QFileInfo info(film);
    // Only the last extension is dropped, so /filme/Film.Teil1.mp4 gives /filme/Film.Teil1.edl.
    return info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".edl");
}

// The store is checked before the film, so with both missing the user hears about the store.
// Either failure leaves as an exception and ends the calling command.
void CutListExchange::requireFilm() const {
    const CutEditor& editor = session_.editor();
    if (!editor.storeAvailable())
        throw CommandError(editor.storeUnavailableText());
    if (!session_.graphActive())
        throw CommandError(QStringLiteral("Es ist kein Film geöffnet."));
}

bool CutListExchange::ac_SchnittlisteImportierenExecute() {
    requireFilm();
    const QString film = session_.FVideoFileName();
    const QString file = dialogs_.openFileName(
        QStringLiteral("Schnittliste importieren"), QFileInfo(film).absolutePath(),
        QStringLiteral("Schnittlisten (*.edl *.txt *.cutlist *.marks marks);;Alle Dateien (*)"));
    if (file.isEmpty())
        return false;
    return importFile(file);
}

bool CutListExchange::importFile(const QString& file) {
    requireFilm();
    QFile in(file);
    // The size is tested before opening, so an oversized file is never read into memory; exactly 4
    // MiB still passes. A missing file has size 0, goes on to open() and is reported with that
    // call's error text.
    const bool tooLarge = in.size() > LargestCutList;
    if (tooLarge || !in.open(QIODevice::ReadOnly))
        throw CommandError(QStringLiteral("Die Schnittliste %1 kann nicht gelesen werden%2.")
                               .arg(file, tooLarge
                                              ? QStringLiteral(" (zu groß für eine Schnittliste)")
                                              : QStringLiteral(": ") + in.errorString()));
    // The whole file is read before anything is taken.
    const QByteArray content = in.readAll();
    const MpvPlayer& player = session_.player();
    // The division is done in double because an integer one would cut a rate such as 23.976 to 23.
    // 0.0 tells the reader that the frame rate is unknown.
    const double fps =
        player.frameTimeKnown() ? double(UnitsPerSecond) / double(player.frameTime()) : 0.0;
    const ForeignCutList read = ReadForeignCutList(file, content, fps, session_.Dauer());
    const QString named = QFileInfo(file).fileName();
    if (!read.error.isEmpty()) {
        dialogs_.warning(QStringLiteral("Die Schnittliste %1 wird nicht übernommen:\n%2")
                             .arg(named, read.error));
        return false;
    }
    const QString format = CutListFormatName(read.format);
    // The file was understood but gave nothing to take; the notes, if there are some, tell the
    // user why.
    if (read.scenes.isEmpty()) {
        QString text =
            QStringLiteral("Die Schnittliste %1 (%2) enthält keine Szenen.").arg(named, format);
        if (!read.notes.isEmpty())
            text += u'\n' + notesText(read.notes);
        dialogs_.information(text);
        return false;
    }
    CutEditor& editor = session_.editor();
    const QList<TCutItem>& existing = editor.FCutList();
    // A film without cuts needs no question: replacing an empty list and adding to it come to the
    // same.
    bool replace = true;
    if (!existing.isEmpty()) {
        const int chosen = dialogs_.choose(
            QStringLiteral("Die Schnittliste %1 (%2) enthält %3 Szenen; der Film hat schon %4 "
                           "Schnitte.\n\nDie Schnitte ersetzen oder die Szenen hinzufügen?")
                .arg(named, format)
                .arg(read.scenes.size())
                .arg(existing.size()),
            {QStringLiteral("Ersetzen"), QStringLiteral("Hinzufügen"), QStringLiteral("Abbrechen")},
            0);
        // The answer is the button's index: 0 replaces, 1 adds, 2 cancels. A negative answer
        // counts as cancelling too.
        if (chosen == 2 || chosen < 0)
            return false;
        replace = chosen == 0;
    }
    QList<TNoCut> taken;
    QStringList notes = read.notes;
    for (const TNoCut& scene : read.scenes) {
        // Added to a list, a scene that overlaps a cut already there would
        // make that part of the film two scenes: it is left to the user.
        const bool clash = !replace && CutOverlapping(scene, existing).has_value();
        if (clash)
            notes.append(
                QStringLiteral("%1 bis %2: überschneidet einen Schnitt, ausgelassen")
                    .arg(ElapsedClock(scene.start / 10'000), ElapsedClock(scene.stop / 10'000)));
        else
            taken.append(scene);
    }
    // When adding, every scene may have clashed; the editor is then left alone and the message
    // reports 0 scenes with the reasons. When replacing, nothing is filtered, so taken holds all
    // the scenes read.
    if (!taken.isEmpty())
        editor.addScenes(taken, replace);
    QString text =
        QStringLiteral("%1 Szenen aus %2 (%3) übernommen.").arg(taken.size()).arg(named, format);
    if (!notes.isEmpty())
        text += QStringLiteral("\n\nNicht oder anders übernommen:\n") + notesText(notes);
    dialogs_.information(text);
    return !taken.isEmpty();
}

void CutListExchange::ac_SchnittlisteExportierenExecute() {
    requireFilm();
    const QList<TCutItem> scenes = session_.editor().numberedCuts();
    const QByteArray edl = WriteKodiEdl(scenes);
    // An empty result is the sign that there was nothing to write, so no empty file is left beside
    // the film.
    if (edl.isEmpty()) {
        dialogs_.message(QStringLiteral("Keine markierten Szenen vorhanden!"));
        return;
    }
    const QString target = EdlFileFor(session_.FVideoFileName());
    // Without an existing target the question is skipped; a refusal leaves the old file as it is.
    if (QFileInfo::exists(target) &&
        !dialogs_.confirm(QStringLiteral("%1 gibt es schon.\nÜberschreiben?").arg(target), false))
        return;
    if (!WriteWholeFile(target, edl))
        throw CommandError(
            QStringLiteral("Die Schnittliste %1 konnte nicht geschrieben werden.").arg(target));
    dialogs_.information(
        QStringLiteral("Die Szenen stehen als Kodi-Schnittliste (Werbung) in:\n%1").arg(target));
}

bool CutListExchange::offerFileBesideFilm() {
    // These are requireFilm's conditions, tested quietly: nobody asked for this import, so a film
    // that cannot take one brings no error.
    if (!session_.graphActive() || !session_.editor().storeAvailable() ||
        !session_.editor().FCutList().isEmpty())
        return false;
    for (const QString& file : CutListFilesBeside(session_.FVideoFileName())) {
        const qint64 modified = QFileInfo(file).lastModified().toMSecsSinceEpoch();
        // The modification time goes into the lookup with the path, so a file changed since its
        // last offer is asked about under its new time.
        if (settings_.cutListOffered(file, modified))
            continue;
        // Noted before the question, so a refusal or a failing import still counts as offered.
        // With two new files beside the film, this opening offers the first, and a later one
        // offers the second if the film still has no cuts.
        settings_.setCutListOffered(file, modified);
        // One offer per opening.
        return dialogs_.confirm(QStringLiteral("Neben dem Film liegt eine Schnittliste:\n%1\n\n"
                                               "Ihre Szenen übernehmen?")
                                    .arg(file),
                                true) &&
               importFile(file);
    }
    return false;
}

} // namespace snipel
