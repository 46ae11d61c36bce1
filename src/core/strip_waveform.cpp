/*
 * For each film the waveform comes from the store or from the reader, and complete_ says which of
 * the two waveform() shows. Opening, failure, end and the setting all pass through forgetFilm(),
 * which resets both sources before filmOpened() may begin again.
 */
#include "core/strip_waveform.h"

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
        // Runs for both directions of the switch; filmOpened() then returns at once if the setting
        // is off.
        forgetFilm();
        if (session_.FVideoLoaded())
            filmOpened();
    });
    connect(&reader_, &WaveformReader::grown, this, &StripWaveform::changed);
    connect(&reader_, &WaveformReader::finished, this, &StripWaveform::finished);
}

void StripWaveform::filmOpened() {
    // A film being read or already complete is left alone, so a repeated call does no harm.
    if (!settings_.Wellenform() || session_.FVideoFileName().isEmpty() || making() || complete_)
        return;
    const QFileInfo info(session_.FVideoFileName());
    // Size and modification time belong to the key, so a waveform stored for an earlier state of
    // the file can be told apart.
    film_ = {info.absoluteFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch()};
    if (store_.available()) {
        try {
            if (const std::optional<QByteArray> kept = store_.waveformOf(film_)) {
                // A stored blob that cannot be decoded falls through to reading the film, as a
                // database error does.
                if (std::optional<Waveform> read = WaveformFromBlob(*kept)) {
                    kept_ = std::move(*read);
                    complete_ = true;
                    Q_EMIT changed();
                    return;
                }
            }
        } catch (const DatabaseError& e) {
            jobs_.log(QStringLiteral("Wellenform nicht gelesen: ") + e.text());
        }
    }
    reader_.start(film_.path);
}

void StripWaveform::finished(bool whole) {
    if (!whole) {
        // A film without sound, or a sound that cannot be read: none.
        reader_.stop();
        Q_EMIT changed();
        return;
    }
    // kept_ and complete_ must be set before changed(), because its receivers call waveform(). A
    // failed save below is only logged, and the waveform stays on show.
    kept_ = reader_.handOver();
    complete_ = true;
    Q_EMIT changed();
    if (!store_.available())
        return;
    try {
        store_.storeWaveform(film_, WaveformBlob(kept_));
    } catch (const DatabaseError& e) {
        jobs_.log(QStringLiteral("Wellenform nicht gespeichert: ") + e.text());
    }
}

void StripWaveform::forgetFilm() {
    // Asked before the reset, which empties what waveform() returns.
    const bool had = !waveform().peaks.empty();
    reader_.stop();
    complete_ = false;
    kept_ = {};
    if (had)
        Q_EMIT changed();
}

} // namespace snipel
