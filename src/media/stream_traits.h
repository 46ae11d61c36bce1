#pragma once
// What a cut at the exact frame must know of a video's streams: the
// picture's coding (to make frames that play on with the copied ones) and,
// for each sound track, where its packets lie (to copy whole packets in
// step with the picture). Read with ffprobe: call it off the UI thread.
#include "process/process_runner.h"

#include <QList>
#include <QString>

namespace snipel {

struct SoundTrack {
    QString codec;
    int sampleRate = 0;
    // The time of the track's first packet, seconds from the file's start
    // (before it when the packet only primes the decoder).
    double firstPacket = 0;
    // Samples in each packet, when every packet holds the same number; 0
    // when unknown or not fixed.
    int packetSamples = 0;
    int channels = 0;
    int bitRate = 0;  // bits per second, 0 when not told
    QString language; // as tagged, empty when not
    double packetSeconds() const { return sampleRate > 0 ? double(packetSamples) / sampleRate : 0; }
    bool operator==(const SoundTrack&) const = default;
};

struct StreamTraits {
    QString codec; // the picture's
    QString profile;
    int level = 0;
    QString pixelFormat;
    int width = 0;
    int height = 0;
    int rateNum = 0, rateDen = 0; // the stream's frame rate
    int avgNum = 0, avgDen = 0;   // its frames over its duration
    int reorder = 0;              // pictures a decoder holds back (B-frames)
    QString fieldOrder;
    // How far a player turns the picture (degrees, as ffprobe tells the
    // display matrix; phones film upright this way); 0 when not.
    int rotation = 0;
    double start = 0; // the file's first timestamp
    // A seek lands at the keyframe asked for (not so in a transport or
    // program stream, which is searched by its clock).
    bool seeksExactly = false;
    QList<SoundTrack> sounds;
    bool operator==(const StreamTraits&) const = default;
};

// ffprobe's JSON of streams and format ("-show_streams -show_format"), and
// of the first packets of the sound tracks ("-show_packets").
StreamTraits ParseStreamTraits(const QByteArray& streamsJson, const QByteArray& packetsJson);

// Runs ffprobe twice on `media`; throws CommandError when `stop` is set.
StreamTraits ProbeStreamTraits(const QString& ffprobe, const QString& media,
                               const StopFlag* stop = nullptr);

} // namespace snipel
