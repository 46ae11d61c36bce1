#pragma once
// The benchmarks' film: 10 minutes of 1280x720 at 25 frames per second,
// H.264 with B-frames and a keyframe every 10 s, AAC sound. Made once in
// the folder and used again.
#include "processing/scene_jobs.h"

#include <QString>

namespace snipel {

QString MakeBenchFilm(const QString& folder, const QString& ffmpeg);

// A 60-minute film of 320x180 at 25 frames per second, H.264 with B-frames
// and a keyframe every 10 s, AAC sound: long, but quick to make.
QString MakeLongFilm(const QString& folder, const QString& ffmpeg);

// A 10-minute recording as television sends it, a keyframe every 10 s and
// MP2 sound, in a transport stream whose clock starts at ten hours:
// "1080i" H.264 1920x1080 interlaced (top field first), "576i" MPEG-2
// 720x576 interlaced in closed groups, "hevc" HEVC 1280x720 in closed
// groups. Made once in the folder; empty for an unknown kind.
QString MakeBroadcastFilm(const QString& folder, const QString& ffmpeg, const QString& kind);

// The player reads the film's keyframes while it plays: by the time scenes
// are marked, the reading is done.
void PlayerReads(KeyframeScanner& player, const QString& film);

// A scene command's job as the window makes it: using what `player` (if
// any) has read of the film.
ScenesJob* NewScenesJob(const QString& film, const SceneJobBuilder& build, KeyframeScanner* player);

// Removes the files a run left in `dir`.
void CleanFolder(const QString& dir);

} // namespace snipel
