/*
 * A request is answered from the cache or becomes the one wish, and a job is started if none is
 * running. When the job ends, its picture is cached, and the wish as it stands then decides
 * whether to announce, give up or make another. A change of film clears wish, cache and job
 * together.
 */
#include "core/strip_pictures.h"

#include "base/media_time.h"
#include "config/ffmpeg_locator.h"
#include "config/paths.h"
#include "processing/strip_picture_job.h"

#include <memory>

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
    // The index counts from the film's start time, the strip from zero. With a start time of 1.4
    // s, position 10 s is looked up at 11.4 s, and a keyframe at 11.0 s comes back as 9.6 s.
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
    if (const QImage* kept = kept_.object(picture)) {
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
    connect(job, &Job::finished, this, [this, job, picture](const JobOutcome& outcome) {
        // forgetFilm() clears making_ before it aborts, so the old film's job ends here and puts
        // nothing into the new film's cache.
        if (job != making_)
            return; // the film has gone meanwhile
        making_.clear();
        auto image = std::make_unique<QImage>();
        // The cache takes ownership of the released image.
        if (outcome.end == JobOutcome::End::Succeeded && image->loadFromData(job->png(), "PNG"))
            kept_.insert(picture, image.release());
        if (!wish_)
            return;
        const StripPicture wished = *wish_;
        if (const QImage* kept = kept_.object(wished)) {
            wish_.reset();
            Q_EMIT ready(wished, *kept);
        } else if (wished == picture) {
            // Dropping the wish keeps a picture that fails from being tried over and over.
            wish_.reset(); // it could not be made
        } else {
            make(wished); // the pointer moved on meanwhile: only its last place is made
        }
    });
    // Set before the start, or a job that ended at once would be taken for an outdated one.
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
