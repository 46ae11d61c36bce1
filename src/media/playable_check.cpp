/*
 * Decides whether a path leads to something playable, first by the kind of file, then by opening
 * it with libavformat and looking for a track. PlayableCheck runs this on its own thread and posts
 * the answer back to the thread it lives on. Each start joins the previous thread and raises
 * asking_, so an answer still queued from an earlier check is dropped.
 */
#include "media/playable_check.h"

#include "media/av_stop.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

namespace snipel {

QString NotAFileReason(const QString& path) {
    const QFileInfo file(path);
    // QFileInfo follows symbolic links: a link to a regular file passes, a broken one ends at "not
    // found".
    if (file.isFile())
        return {};
    if (file.isDir())
        return QStringLiteral("Das ist ein Ordner, keine Videodatei:\n") + path;
    if (file.exists())
        return QStringLiteral("Das ist keine gewöhnliche Datei (ein Gerät oder eine Pipe), keine "
                              "Videodatei:\n") +
               path;
    return QStringLiteral("Die Datei wurde nicht gefunden:\n") + path;
}

PlayableAnswer CheckPlayable(const QString& path, const std::atomic<bool>& stop) {
    // Comes before the open, which could block on a pipe that nobody writes to.
    if (QString reason = NotAFileReason(path); !reason.isEmpty())
        return {false, reason};
    const PlayableAnswer cannot{false,
                                QStringLiteral("Die Datei kann nicht abgespielt werden:\n") + path};
    AVFormatContext* fmt = avformat_alloc_context();
    if (!fmt)
        return cannot;
    fmt->interrupt_callback = InterruptOnStop(stop);
    // Enough to find the tracks of any container; the player reads more.
    fmt->probesize = 2'000'000;
    // Counted in microseconds, so this is two seconds of material.
    fmt->max_analyze_duration = 2 * AV_TIME_BASE;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return cannot; // the open freed fmt
    bool track = false;
    if (avformat_find_stream_info(fmt, nullptr) >= 0)
        for (unsigned i = 0; i < fmt->nb_streams && !track; ++i) {
            const AVCodecParameters* p = fmt->streams[i]->codecpar;
            // A cover picture alone is no film.
            track = (p->codec_type == AVMEDIA_TYPE_VIDEO &&
                     !(fmt->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC)) ||
                    p->codec_type == AVMEDIA_TYPE_AUDIO;
        }
    avformat_close_input(&fmt);
    // A set `stop` overrules even a track already found.
    return track && !stop ? PlayableAnswer{true, {}} : cannot;
}

PlayableCheck::PlayableCheck(QObject* parent) : QObject(parent) {}

PlayableCheck::~PlayableCheck() {
    stop();
}

void PlayableCheck::stop() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void PlayableCheck::start(const QString& path) {
    stop();
    // Reset only after the join, so that the earlier check cannot miss its stop.
    stop_ = false;
    busy_ = true;
    const quint64 asking = ++asking_;
    thread_ = std::thread([this, asking, path] {
        const PlayableAnswer answer = CheckPlayable(path, stop_);
        QMetaObject::invokeMethod(
            this,
            [this, asking, path, answer] {
                if (asking != asking_)
                    return; // superseded
                // Reached only by the newest check, so busy_ stays true while a later one is
                // running.
                busy_ = false;
                Q_EMIT answered(path, answer);
            },
            Qt::QueuedConnection);
    });
}

} // namespace snipel
