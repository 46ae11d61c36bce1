#pragma once
// "Werbung suchen" and the proposals it makes: a search of the loaded film
// for its ad breaks (a job on the centre, its findings kept per file so that
// a second search of the same file is at once), the breaks shown as
// proposals beside the cut list, the ways from one proposal's bound to the
// next, and taking proposals over as numbered cuts. A proposal never
// changes the cut list by itself.
#include "config/settings.h"
#include "core/user_dialogs.h"
#include "cutlist/cut_store.h"
#include "playback/title_session.h"
#include "processing/ad_breaks.h"
#include "processing/job_centre.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <optional>

namespace snipel {

class AdBreakCommand : public QObject {
    Q_OBJECT
public:
    AdBreakCommand(Settings& settings, TitleSession& session, CutStore& store, JobCentre& jobs,
                   UserDialogs& dialogs, QObject* parent = nullptr);

    // The loaded film's breaks as proposals: from what an earlier search of
    // the same file found, else by a search job, which is returned (its
    // proposals grow while it runs). While a search runs, stops it.
    Job* ac_WerbungSuchenExecute();
    bool searching() const { return !running_.isNull(); }
    // Ends the running search; what it found so far stays proposed.
    void abort();

    // The proposals in order of their start, in media time, [start, stop)
    // as the cut list keeps scenes.
    const QList<TNoCut>& proposals() const { return proposals_; }
    // Where "zum nächsten Vorschlag" (or "zum vorigen") goes from `position`:
    // the nearest proposal bound that way. Nothing when there is none (and
    // the user is told why when there are no proposals at all).
    std::optional<qint64> proposalBound(qint64 position, bool forward);
    // "Vorschlag übernehmen": the proposal `position` lies in becomes a
    // numbered cut, stored as any cut; true when taken.
    bool ac_VorschlagUebernehmenExecute(qint64 position);
    // "alle Vorschläge übernehmen": every proposal that overlaps no cut.
    bool ac_alleVorschlaegeUebernehmenExecute();
    // "Vorschläge verwerfen".
    void ac_VorschlaegeVerwerfenExecute();
    // Another film, or none: the proposals go, a search of the film stops.
    void forgetFilm();

Q_SIGNALS:
    void proposalsChanged();
    // A search has started (its job) or ended (how, for the status line).
    void searchStarted(snipel::Job* job);
    void searchEnded(const QString& text);

private:
    void requireFilm() const;
    FileStamp stampOfFilm() const;
    BreakRules rules() const;
    void propose(const DetectorFindings& findings);
    // comskip's result, a Kodi edit list.
    void proposeEditList(const QByteArray& edl);
    Job* startComskip(const QString& comskip, const FileStamp& film);
    // Proposes what an earlier search of the file as it is now found; false
    // when none did.
    bool proposeFromEarlier(const FileStamp& film, bool byComskip);
    // Follows the search job and hands it to the centre.
    Job* begin(Job* job);
    // What the search found, kept for the file.
    void keep(const FileStamp& film, const QString& method, const QString& found);
    void searchFinished(const JobOutcome& outcome, const DetectorReader& reader,
                        const FileStamp& film);
    // The tolerance of a position against a bound: half a frame.
    qint64 nearBound() const;
    // Takes the proposals over as cuts; what overlaps a cut stays proposed
    // and is named. The number taken.
    int takeOver(const QList<qsizetype>& which);

    Settings& settings_;
    TitleSession& session_;
    CutStore& store_;
    JobCentre& jobs_;
    UserDialogs& dialogs_;
    QList<TNoCut> proposals_;
    QPointer<Job> running_;
    bool aborted_ = false;
    QElapsedTimer started_;
};

} // namespace snipel
