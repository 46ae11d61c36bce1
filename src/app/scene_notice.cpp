#include "app/scene_notice.h"

#include "app/notice_window.h"
#include "config/settings.h"
#include "processing/job_centre.h"
#include "processing/scene_jobs.h"

#include <cmath>

namespace snipel {

SceneNotice::SceneNotice(QWidget* owner, JobCentre& jobs, const Settings& settings,
                         std::function<int()> videoWidth)
    : QObject(owner), jobs_(jobs), settings_(settings), videoWidth_(std::move(videoWidth)),
      frmMyMessageBox(new TfrmMyMessageBox(owner)) {
    connect(frmMyMessageBox, &TfrmMyMessageBox::abortRequested, this, [this] {
        if (job_)
            jobs_.abort(job_);
    });
}

void SceneNotice::SetNoticeLabels(const QString& text1, const QString& text2) {
    frmMyMessageBox->setLines(text1.trimmed(), text2.trimmed());
}

void SceneNotice::MyMessageBoxSettings(const QString& text1, const QString& text2) {
    const int mode = settings_.VideoKonvertierungsmode();
    const int width = static_cast<int>(std::nearbyint(videoWidth_() * 0.7));
    SetNoticeLabels(text1, text2);
    frmMyMessageBox->setLabelWidth(std::max(width - 20, 200));
    frmMyMessageBox->setHint(mode == 1 ? QStringLiteral("Dies kann einige Minuten dauern - nicht "
                                                        "unterbrechen!")
                                       : QString());
    frmMyMessageBox->resize(std::max(width, 220), std::max(190, frmMyMessageBox->height()));
    frmMyMessageBox->centreOnOwner();
}

void SceneNotice::dismiss() {
    job_ = nullptr;
    frmMyMessageBox->hide();
}

void SceneNotice::follow(ScenesJob* job) {
    job_ = job;
    const SceneJob& spec = job->spec();
    const QList<const JobStage*> stages = spec.plan.stages();
    const JobStage* first = stages.value(0);
    const QString heading = first ? first->heading : QString();
    const QString target = first ? first->target : QString();
    // A job with a hint of its own sizes the notice to the video; the others
    // find it as the last one left it.
    if (spec.noticeHint) {
        MyMessageBoxSettings(heading, target);
        frmMyMessageBox->setHint(*spec.noticeHint);
    }
    // What is made first, from the moment the notice shows.
    SetNoticeLabels(heading, target);
    // A join names its parts in the label ("2 / 3"): the bar then counts
    // nothing of its own, so the notice shows one count.
    const bool partsNamed =
        spec.command == SceneCommand::Removal || spec.command == SceneCommand::NewFilm;
    frmMyMessageBox->setPart(1, partsNamed ? 1 : CountedStages(stages));
    frmMyMessageBox->setProgress(0);
    frmMyMessageBox->show();
    // Stages made side by side may start out of their order: the count says
    // how many have begun, so it never goes back.
    connect(job, &Job::stageStarted, this,
            [this, partsNamed, begun = 0](int, int count, const JobStage& stage) mutable {
                SetNoticeLabels(stage.heading, stage.target);
                frmMyMessageBox->setPart(++begun, partsNamed ? 1 : count);
                frmMyMessageBox->setProgress(0);
            });
    connect(job, &Job::progress, this,
            [this](int, int percent) { frmMyMessageBox->setProgress(percent); });
    connect(job, &Job::finished, this, [this] { frmMyMessageBox->hide(); });
}

} // namespace snipel
