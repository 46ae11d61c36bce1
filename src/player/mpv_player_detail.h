#pragma once
// What the player's source files share: the log, the pace of stepping, the
// error check. Not for use outside the player.
#include <QLoggingCategory>

#include <mpv/client.h>

Q_DECLARE_LOGGING_CATEGORY(lcPlayer)

namespace snipel::mpvdetail {

// Top speed of mpv: the frames of a step are played at this rate.
constexpr double StepSpeed = 100.0;

inline void check(int status, const char* what) {
    if (status < 0)
        qCWarning(lcPlayer) << what << mpv_error_string(status);
}

} // namespace snipel::mpvdetail
