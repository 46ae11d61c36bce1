#include "core/strip_pictures.h"

#include "base/media_time.h"
#include "config/ffmpeg_locator.h"
#include "config/paths.h"
#include "processing/strip_picture_job.h"

namespace snipel {

StripPictures::StripPictures(Settings& settings, TitleSession& session,
                             const KeyframeScanner& keyframes, JobCentre& jobs, QObject* parent)
    : QObject(parent), settings_(settings), session_(session), keyframes_(keyframes), jobs_(jobs) {
    connect(&session_, &TitleSession::activationStarted, this, &StripPictures::forgetFilm);
    connect(&session_, &TitleSession::videoEnded, this, &StripPictures::forgetFilm);
}

StripPicture StripPictures::pictureAt(qint64 position, qint64 columnSpan) const {
    const KeyframeIndex& index = keyframes_.index();
    std::optional<qint64> keyframe;
    if (const std::optional<double> k =
            index.keyframeAtOrBefore(index.startTime() + SecondsFromMediaTime(position)))
        keyframe = MediaTimeFromSeconds(*k - index.startTime());
    const MpvPlayer& player = session_.player();
    return StripPictureAt(position, columnSpan, keyframe,
                          player.frameTimeKnown() ? player.frameTime() : 0);
}

std::optional<QImage> StripPictures::want(qint64 position, qint64 columnSpan) {
    if (!session_.FVideoLoaded())
        return std::nullopt;
    const StripPicture picture = pictureAt(position, columnSpan);
    if (const QImage* kept = kept_.object({picture.at, picture.exact})) {
        wish_.reset();
        return *kept;
    }
    wish_ = picture;
    if (!making_)
        make(picture);
    return std::nullopt;
}

void StripPictures::forgetWish() {
    wish_.reset();
}

void StripPictures::make(const StripPicture& picture) {
    const QString ffmpeg = settings_.FFmpegExe();
    if (!IsRunnableFile(ffmpeg))
        return;
    auto* job = new StripPictureJob(
        {ffmpeg, session_.FVideoFileName(), picture, Height, paths::privateRuntimeDir()});
    const QString film = session_.FVideoFileName();
    connect(job, &Job::finished, this, [this, job, picture, film](const JobOutcome& outcome) {
        if (job != making_)
            return; // the film has gone meanwhile
        making_.clear();
        QImage image;
        if (outcome.end == JobOutcome::End::Succeeded && image.loadFromData(job->png(), "PNG"))
            kept_.insert({picture.at, picture.exact}, new QImage(image));
        if (wish_ && *wish_ == picture) {
            wish_.reset();
            if (!image.isNull())
                Q_EMIT ready(picture, image);
        } else if (wish_) {
            // The pointer moved on meanwhile: only its last place is made.
            if (const QImage* kept = kept_.object({wish_->at, wish_->exact})) {
                const StripPicture shown = *wish_;
                wish_.reset();
                Q_EMIT ready(shown, *kept);
            } else {
                make(*wish_);
            }
        }
    });
    making_ = job;
    jobs_.start(job);
}

void StripPictures::forgetFilm() {
    wish_.reset();
    kept_.clear();
    if (Job* job = making_) {
        making_.clear();
        jobs_.abort(job);
    }
}

} // namespace snipel
