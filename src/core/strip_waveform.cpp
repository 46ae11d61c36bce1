#include "core/strip_waveform.h"

#include "config/ffmpeg_locator.h"
#include "config/paths.h"
#include "processing/waveform_job.h"

#include <QDateTime>
#include <QFileInfo>

namespace snipel {

StripWaveform::StripWaveform(Settings& settings, TitleSession& session, CutStore& store,
                             JobCentre& jobs, QObject* parent)
    : QObject(parent), settings_(settings), session_(session), store_(store), jobs_(jobs) {
    // Begun with the opening, beside the player's: the sound is read while
    // the film loads. Asked for once the opening has ended the film before.
    connect(&session_, &TitleSession::activationStarted, this, [this] {
        forgetFilm();
        QMetaObject::invokeMethod(this, &StripWaveform::filmOpened, Qt::QueuedConnection);
    });
    connect(&session_, &TitleSession::activationFailed, this, &StripWaveform::forgetFilm);
    connect(&session_, &TitleSession::videoEnded, this, &StripWaveform::forgetFilm);
    connect(&settings_, &Settings::changed, this, [this](SettingKey key) {
        if (key != SettingKey::Wellenform)
            return;
        forgetFilm();
        if (session_.FVideoLoaded())
            filmOpened();
    });
}

void StripWaveform::filmOpened() {
    if (!settings_.Wellenform() || session_.FVideoFileName().isEmpty() || making() || complete_)
        return;
    const QFileInfo info(session_.FVideoFileName());
    const FileStamp film{info.absoluteFilePath(), info.size(),
                         info.lastModified().toMSecsSinceEpoch()};
    if (store_.available()) {
        try {
            if (const std::optional<QByteArray> kept = store_.waveformOf(film)) {
                if (std::optional<Waveform> read = WaveformFromBlob(*kept)) {
                    waveform_ = std::move(*read);
                    complete_ = true;
                    Q_EMIT changed();
                    return;
                }
            }
        } catch (const DatabaseError& e) {
            jobs_.log(QStringLiteral("Wellenform nicht gelesen: ") + e.text());
        }
    }
    const QString ffmpeg = settings_.FFmpegExe();
    const QString ffprobe = settings_.FFprobeExe();
    if (!IsRunnableFile(ffmpeg) || !IsRunnableFile(ffprobe))
        return; // the strip shows none; the cutting commands say why
    auto* job = new WaveformJob({ffmpeg, ffprobe, film.path, paths::privateRuntimeDir()});
    connect(job, &WaveformJob::grown, this, [this, job] {
        if (job != job_)
            return;
        const std::vector<WavePeak>& made = job->waveform().peaks;
        if (made.size() > waveform_.peaks.size())
            waveform_.peaks.insert(
                waveform_.peaks.end(),
                made.begin() + static_cast<std::ptrdiff_t>(waveform_.peaks.size()), made.end());
        Q_EMIT changed();
    });
    connect(job, &Job::finished, this, [this, job, film](const JobOutcome& outcome) {
        if (job != job_)
            return; // a film no longer loaded
        waveform_ = job->waveform();
        job_.clear();
        finished(outcome, film);
    });
    job_ = job;
    jobs_.start(job);
}

void StripWaveform::finished(const JobOutcome& outcome, const FileStamp& film) {
    if (outcome.end != JobOutcome::End::Succeeded) {
        // A film without sound, or a sound ffmpeg cannot read: no waveform.
        waveform_ = {};
        Q_EMIT changed();
        return;
    }
    complete_ = true;
    Q_EMIT changed();
    if (!store_.available())
        return;
    try {
        store_.storeWaveform(film, WaveformBlob(waveform_));
    } catch (const DatabaseError& e) {
        jobs_.log(QStringLiteral("Wellenform nicht gespeichert: ") + e.text());
    }
}

void StripWaveform::forgetFilm() {
    if (Job* job = job_) {
        job_.clear();
        jobs_.abort(job);
    }
    complete_ = false;
    if (waveform_.peaks.empty())
        return;
    waveform_ = {};
    Q_EMIT changed();
}

} // namespace snipel
