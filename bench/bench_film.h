#pragma once
// The benchmarks' film: 10 minutes of 1280x720 at 25 frames per second,
// H.264 with B-frames and a keyframe every 10 s, AAC sound. Made once in
// the folder and used again.
#include <QString>

namespace snipel {

QString MakeBenchFilm(const QString& folder, const QString& ffmpeg);

// Removes the files a run left in `dir`.
void CleanFolder(const QString& dir);

} // namespace snipel
