/*
 * Searches the loaded film for advertising breaks and holds what it finds as proposals until the
 * user takes them over as cuts or discards them. A search is answered from findings kept earlier
 * for the same file and method, or else runs as a job, with comskip or with ffmpeg's detectors.
 * The job's signals come back into handlers that first compare the job with running_, so a job
 * that was let go changes nothing. A completed search replaces the proposals, keeps its raw
 * findings in the cut store and then tells the user. Taking over goes through the session's cut
 * editor and leaves proposals that overlap an existing cut in place.
 */
#include "core/ad_break_command.h"

#include "base/command_error.h"
#include "base/media_time.h"
#include "config/ffmpeg_locator.h"
#include "config/paths.h"
#include "cutlist/break_proposals.h"
#include "cutlist/foreign_cut_lists.h"
#include "process/process_runner.h"
#include "processing/ad_break_search.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace snipel {

namespace {

// The method's name goes with the findings into the cut store, and it also tells their format:
// findings text for ffmpeg, the edit list itself for comskip.
const QString FfmpegMethod = QStringLiteral("ffmpeg");
const QString ComskipMethod = QStringLiteral("comskip");

// Media time counts 10,000 units to the millisecond, which is what the clock takes: 900,000,000
// units become 90,000 ms, a minute and a half.
QString clock(qint64 t) {
    return ElapsedClock(t / 10'000);
}

QString span(const TNoCut& p) {
    return QStringLiteral("%1 bis %2").arg(clock(p.start), clock(p.stop));
}

// What a search found, for the box at its end.
QString foundText(const QList<TNoCut>& proposals, const DetectorFindings& findings,
                  bool fromEarlier, bool byComskip) {
    QString text;
    if (proposals.isEmpty()) {
        text = QStringLiteral("Werbung suchen: keine Werbepause gefunden.\n\nEine Werbepause "
                              "beginnt und endet an Stellen, an denen das Bild schwarz und der "
                              "Ton still ist; zwischen ihnen liegen 20 Sekunden bis 10 Minuten.");
    } else {
        text = proposals.size() == 1
                   ? QStringLiteral("Werbung suchen: 1 Vorschlag für eine Werbepause.\n")
                   : QStringLiteral("Werbung suchen: %1 Vorschläge für Werbepausen.\n")
                         .arg(proposals.size());
        // Keeps the box short: of 11 proposals it lists 8 and adds "und 3 weitere".
        constexpr int Shown = 8;
        for (qsizetype i = 0; i < proposals.size() && i < Shown; ++i)
            text +=
                QStringLiteral("\n%1 (%2 s)")
                    .arg(span(proposals[i]))
                    .arg(qRound64(SecondsFromMediaTime(proposals[i].stop - proposals[i].start)));
        if (proposals.size() > Shown)
            text += QStringLiteral("\nund %1 weitere").arg(proposals.size() - Shown);
        text += QStringLiteral("\n\nDie Vorschläge stehen grün auf dem Schnittstreifen; sie "
                               "werden erst zu Schnitten, wenn Sie sie übernehmen (Bearbeiten → "
                               "Werbung).");
    }
    // A comskip search hands in default-made findings, so there the default of `sound` decides
    // about this note.
    if (!findings.sound)
        text += QStringLiteral("\n\nDer Film hat keinen Ton: gesucht wurde nur nach schwarzen "
                               "Bildern, auch dunkle Szenen des Films können darunter sein.");
    if (byComskip)
        text += QStringLiteral("\n\nGefunden von comskip.");
    if (fromEarlier)
        text += QStringLiteral("\n\n(Aus der früheren Suche in dieser Datei.)");
    return text;
}

} // namespace

AdBreakCommand::AdBreakCommand(Settings& settings, TitleSession& session, CutStore& store,
                               JobCentre& jobs, UserDialogs& dialogs, QObject* parent)
    : QObject(parent), settings_(settings), session_(session), store_(store), jobs_(jobs),
      dialogs_(dialogs) {}

// Called first by the commands that read the film or make cuts; discarding proposals needs no film
// and doesn't ask.
void AdBreakCommand::requireFilm() const {
    if (!session_.graphActive() || !session_.FVideoLoaded())
        throw CommandError(QStringLiteral("Es ist kein Film geöffnet."));
}

// Path, size and time of last change together name one state of the file. The search takes the
// stamp before its job starts and the finish handlers hold a copy, so findings are filed under the
// state the search began with.
FileStamp AdBreakCommand::stampOfFilm() const {
    const QFileInfo info(session_.FVideoFileName());
    return {info.absoluteFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch()};
}

BreakRules AdBreakCommand::rules() const {
    BreakRules r;
    const MpvPlayer& player = session_.player();
    // With no known frame time the rules keep their own default.
    if (player.frameTimeKnown())
        r.frameSeconds = SecondsFromMediaTime(player.frameTime());
    return r;
}

// Half a frame, so that a position counts as on a bound without reaching the next picture. At 25
// frames per second a frame is 400,000 units and half of it 200,000, or 20 ms, the same as the
// fallback for an unknown frame time.
qint64 AdBreakCommand::nearBound() const {
    const MpvPlayer& player = session_.player();
    return player.frameTimeKnown() ? player.frameTime() / 2 : MediaTimeFromSeconds(0.02);
}

// Replaces the whole list instead of adding to it: a running search calls this again with all its
// findings so far, and a pause may look different once more is known.
void AdBreakCommand::propose(const DetectorFindings& findings) {
    proposals_ = ProposedBreaks(findings, rules());
    Q_EMIT proposalsChanged();
}

// Takes comskip's edit list as it stands, without the rules used for ffmpeg's findings. The frame
// rate is the units of a second over those of a frame, 10,000,000 / 400,000 = 25, or 0 when the
// frame time is unknown.
void AdBreakCommand::proposeEditList(const QByteArray& edl) {
    const MpvPlayer& player = session_.player();
    const double fps =
        player.frameTimeKnown() ? double(UnitsPerSecond) / double(player.frameTime()) : 0.0;
    const ForeignCutList read =
        ReadForeignCutList(QStringLiteral("comskip.edl"), edl, fps, session_.Dauer());
    proposals_ = read.scenes;
    // Put in film order, as the box lists them from the front.
    std::sort(proposals_.begin(), proposals_.end(),
              [](const TNoCut& a, const TNoCut& b) { return a.start < b.start; });
    Q_EMIT proposalsChanged();
}

// Starts a search, or stops the one that is running. Null means that no job was started: the
// running one was told to stop, or an earlier search gave the answer.
Job* AdBreakCommand::ac_WerbungSuchenExecute() {
    if (searching()) {
        abort();
        return nullptr;
    }
    requireFilm();
    const FileStamp film = stampOfFilm();
    // An empty path stands for the ffmpeg way from here on, in the lookup of earlier findings as
    // in the choice of job.
    const QString comskip = settings_.WerbungMitComskip() ? ComskipExe() : QString();
    // Asked before the programs are checked, so kept findings can be shown even where ffmpeg can't
    // be run.
    if (proposeFromEarlier(film, !comskip.isEmpty()))
        return nullptr;
    if (!comskip.isEmpty())
        return startComskip(comskip, film);
    const QString ffmpeg = settings_.FFmpegExe();
    if (!IsRunnableFile(ffmpeg))
        throw CommandError(StartFailureText(ffmpeg));
    // ffprobe tells where the film's clock starts: without it a recording's
    // breaks would be placed by its broadcast clock.
    const QString ffprobe = settings_.FFprobeExe();
    if (!IsRunnableFile(ffprobe))
        throw CommandError(StartFailureText(ffprobe));
    auto* job = new AdBreakSearchJob({ffmpeg, ffprobe, film.path, rules().frameSeconds});
    connect(job, &AdBreakSearchJob::found, this, [this, job] {
        if (job == running_)
            propose(job->reader().findings());
    });
    // The stamp is captured by value because the session may have another film by the time the job
    // ends.
    connect(job, &Job::finished, this, [this, job, film](const JobOutcome& outcome) {
        if (job != running_)
            return; // a film no longer loaded
        // Cleared before the results go out, so that whoever reacts to the signals or the box
        // finds no search running.
        running_.clear();
        searchFinished(outcome, job->reader(), film);
    });
    return begin(job);
}

// The end of an ffmpeg search, and of a comskip search that was aborted or failed; the latter
// passes an empty reader, so it has no partial findings to show. Only the successful path keeps
// findings, so an aborted or failed search is run anew next time.
void AdBreakCommand::searchFinished(const JobOutcome& outcome, const DetectorReader& reader,
                                    const FileStamp& film) {
    const QString took = u'[' + ElapsedClock(started_.elapsed()) + u']';
    // The flag counts beside the outcome: a job stopped by the user may report another end than
    // Aborted, and should then bring no warning.
    if (aborted_ || outcome.end == JobOutcome::End::Aborted) {
        propose(reader.findings()); // what was found before
        Q_EMIT searchEnded(QStringLiteral("Werbesuche abgebrochen nach: ") + took);
        return;
    }
    // Proposals already shown by the running search stay on the strip.
    if (outcome.end == JobOutcome::End::Failed) {
        const QString reason = outcome.failure.isEmpty() ? outcome.reason : outcome.failure;
        Q_EMIT searchEnded(QStringLiteral("Werbesuche fehlgeschlagen nach: ") + took);
        dialogs_.warning(QStringLiteral("Die Werbesuche ist fehlgeschlagen") +
                         (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) +
                         QStringLiteral("\n(siehe ") + jobs_.logFile() + u')');
        return;
    }
    // Unlike the partial findings, the final ones are made with the film's length in seconds.
    const DetectorFindings findings = reader.finished(SecondsFromMediaTime(session_.Dauer()));
    propose(findings);
    // The findings are kept, not the proposals, so a later reading applies the break rules again.
    keep(film, FfmpegMethod, FindingsText(findings));
    Q_EMIT searchEnded(QStringLiteral("Werbung gesucht in: ") + took);
    dialogs_.information(foundText(proposals_, findings, false, false));
}

Job* AdBreakCommand::startComskip(const QString& comskip, const FileStamp& film) {
    auto* job = new ComskipSearchJob({comskip, film.path, paths::privateRuntimeDir()});
    connect(job, &Job::finished, this, [this, job, film](const JobOutcome& outcome) {
        if (job != running_)
            return;
        running_.clear();
        const QString took = u'[' + ElapsedClock(started_.elapsed()) + u']';
        // Anything but a clean success shares the ffmpeg search's ending; an abort wins even if
        // comskip had just finished.
        if (aborted_ || outcome.end != JobOutcome::End::Succeeded) {
            searchFinished(outcome, DetectorReader{}, film);
            return;
        }
        const QByteArray edl = job->editList();
        proposeEditList(edl);
        keep(film, ComskipMethod, QString::fromUtf8(edl));
        Q_EMIT searchEnded(QStringLiteral("Werbung gesucht in: ") + took);
        dialogs_.information(foundText(proposals_, DetectorFindings{}, false, true));
    });
    return begin(job);
}

// True when kept findings answered the search, also when they hold no break at all. Only those of
// the method now in use are asked for: after a switch from ffmpeg to comskip the film is searched
// again.
bool AdBreakCommand::proposeFromEarlier(const FileStamp& film, bool byComskip) {
    if (!store_.available())
        return false;
    const std::optional<QString> kept =
        store_.searchFindings(film, byComskip ? ComskipMethod : FfmpegMethod);
    if (!kept)
        return false;
    DetectorFindings findings;
    if (byComskip) {
        proposeEditList(kept->toUtf8());
    } else if (const std::optional<DetectorFindings> read = FindingsFromText(*kept)) {
        findings = *read;
        propose(findings);
    } else {
        return false; // not ours to read: searched anew
    }
    Q_EMIT searchEnded(QStringLiteral("Werbung gesucht (frühere Suche)"));
    dialogs_.information(foundText(proposals_, findings, true, byComskip));
    return true;
}

// The order matters: running_ is set before the job starts, or its handlers would drop the first
// results as those of a foreign job. Listeners hear of the job before it runs and can connect to
// it in time.
Job* AdBreakCommand::begin(Job* job) {
    running_ = job;
    aborted_ = false;
    started_.start();
    proposals_.clear();
    Q_EMIT proposalsChanged();
    Q_EMIT searchStarted(job);
    jobs_.start(job);
    return job;
}

void AdBreakCommand::keep(const FileStamp& film, const QString& method, const QString& found) {
    // Kept for the file as it is now: a second search is at once. A cut
    // list that cannot keep it costs only that.
    if (!store_.available())
        return;
    try {
        store_.storeSearchFindings(film, method, found);
    } catch (const DatabaseError& e) {
        // Only a database error is caught and logged; the proposals are already in place and the
        // search still ends as a success.
        jobs_.log(QStringLiteral("Werbesuche nicht gespeichert: ") + e.text());
    }
}

void AdBreakCommand::abort() {
    if (!running_)
        return;
    // Set before the job is told to stop, so the finish handler sees it however soon it is called.
    // running_ stays set until that handler clears it.
    aborted_ = true;
    jobs_.abort(running_); // ends our ffmpeg only; finished follows
}

// Lets go of everything that belongs to the film. Unlike abort(), it clears running_ first, so the
// job's handlers return at once and show nothing for a film that is gone; the end of the search is
// therefore announced here.
void AdBreakCommand::forgetFilm() {
    if (running_) {
        Job* job = running_;
        running_.clear();
        jobs_.abort(job);
        Q_EMIT searchEnded(QStringLiteral("Werbesuche abgebrochen"));
    }
    if (!proposals_.isEmpty()) {
        proposals_.clear();
        Q_EMIT proposalsChanged();
    }
}

std::optional<qint64> AdBreakCommand::proposalBound(qint64 position, bool forward) {
    if (proposals_.isEmpty()) {
        dialogs_.information(QStringLiteral("Es gibt keine Vorschläge: erst „Werbung suchen“."));
        return std::nullopt;
    }
    return NextProposalBound(proposals_, position, forward, nearBound());
}

// Turns the proposals with the given indexes into cuts and returns how many were taken. With three
// proposals, indexes 0 and 2 given and the last one overlapping a cut, the first is taken, the
// other two stay and the result is 1. An index outside the list is ignored.
int AdBreakCommand::takeOver(const QList<qsizetype>& which) {
    CutEditor& editor = session_.editor();
    if (!editor.storeAvailable())
        throw CommandError(editor.storeUnavailableText());
    QList<TNoCut> taken;
    QList<TNoCut> left;
    QStringList clashes;
    for (qsizetype i = 0; i < proposals_.size(); ++i) {
        const TNoCut& p = proposals_[i];
        if (!which.contains(i)) {
            left.append(p);
        } else if (const std::optional<TCutItem> cut = CutOverlapping(p, editor.FCutList())) {
            left.append(p);
            clashes << QStringLiteral("%1: überschneidet Schnitt %2").arg(span(p)).arg(cut->CutNr);
        } else {
            taken.append(p);
        }
    }
    if (!taken.isEmpty()) {
        // The cuts are added before the list changes: if this throws, all proposals are still
        // there to be taken over again.
        editor.addScenes(taken, false); // all or none, in one transaction
        proposals_ = left;
        Q_EMIT proposalsChanged();
    }
    if (!clashes.isEmpty())
        dialogs_.information(
            QStringLiteral("Nicht übernommen (der Schnitt bleibt, wie er ist):\n") +
            clashes.join(u'\n'));
    return static_cast<int>(taken.size());
}

bool AdBreakCommand::ac_VorschlagUebernehmenExecute(qint64 position) {
    requireFilm();
    // The index holds only for the list as it is now, so it is used at once.
    const std::optional<qsizetype> at = ProposalAt(proposals_, position, nearBound());
    if (!at) {
        dialogs_.information(
            proposals_.isEmpty()
                ? QStringLiteral("Es gibt keine Vorschläge: erst „Werbung suchen“.")
                : QStringLiteral("An der Position %1 liegt kein Vorschlag.").arg(clock(position)));
        return false;
    }
    // False also when the proposal overlaps a cut and was left where it is.
    return takeOver({*at}) > 0;
}

bool AdBreakCommand::ac_alleVorschlaegeUebernehmenExecute() {
    requireFilm();
    if (proposals_.isEmpty()) {
        dialogs_.information(QStringLiteral("Es gibt keine Vorschläge: erst „Werbung suchen“."));
        return false;
    }
    QList<qsizetype> all;
    for (qsizetype i = 0; i < proposals_.size(); ++i)
        all << i;
    return takeOver(all) > 0;
}

// Clears only the list shown; findings in the cut store stay, so the next search of the unchanged
// file can propose them again.
void AdBreakCommand::ac_VorschlaegeVerwerfenExecute() {
    if (proposals_.isEmpty())
        return;
    proposals_.clear();
    Q_EMIT proposalsChanged();
}

} // namespace snipel
