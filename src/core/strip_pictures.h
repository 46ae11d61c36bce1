#pragma once
// The pictures under the pointer on the strip: asked for as the pointer
// moves, made one at a time by jobs on the centre (the latest wish waits,
// those passed over are dropped), kept for the film so that the way back
// is shown at once. Another film or the end of the video let them go.
#include "cutlist/strip_geometry.h"
#include "media/keyframe_scanner.h"
#include "playback/title_session.h"
#include "processing/job_centre.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <optional>

namespace snipel {

inline size_t qHash(const StripPicture& picture, size_t seed = 0) {
    return qHashMulti(seed, picture.at, picture.exact);
}

class StripPictures : public QObject {
    Q_OBJECT
public:
    StripPictures(Settings& settings, TitleSession& session, const KeyframeScanner& keyframes,
                  JobCentre& jobs, QObject* parent = nullptr);

    // The pointer is over `position`, a column of the strip spanning
    // `columnSpan`: the picture there, when it is kept; else nothing yet,
    // and `ready` follows once it is made (unless another wish came since).
    std::optional<QImage> want(qint64 position, qint64 columnSpan);
    // The pointer has left the strip: no picture is wanted any more.
    void forgetWish();
    // The picture a position shows (which frame), as want() chooses it.
    StripPicture pictureAt(qint64 position, qint64 columnSpan) const;
    static constexpr int Height = 90;

Q_SIGNALS:
    // The picture last wished for is there (never one wished for before it,
    // nor after forgetWish()).
    void ready(const snipel::StripPicture& picture, const QImage& image);

private:
    void make(const StripPicture& picture);
    void forgetFilm();

    Settings& settings_;
    TitleSession& session_;
    const KeyframeScanner& keyframes_;
    JobCentre& jobs_;
    QCache<StripPicture, QImage> kept_{400};
    QPointer<Job> making_;
    std::optional<StripPicture> wish_;
};

} // namespace snipel
