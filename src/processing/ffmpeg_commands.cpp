// The small commands around the external programs: version, help, download.
#include "app/form_play_win.h"

#include "app/globals.h"
#include "app/help_file.h"
#include "processing/ffmpeg_locator.h"
#include "processing/process_runner.h"

#include <QFileInfo>
#include <QUrl>

namespace snipel {

namespace {
const QUrl FFmpegDownloadUrl(QStringLiteral("https://ffmpeg.org/download.html#build-linux"));
}

void TFormPlayWin::ResolveFFmpegExe() {
    FFmpegExe = ConfiguredFFmpegExe(SettingsDir, ProgramDir);
}

void TFormPlayWin::ac_ffmpegversionExecute() {
    // Looks the path up again instead of relying on an earlier ResolveFFmpegExe, and leaves the
    // result in the shared member.
    FFmpegExe = ConfiguredFFmpegExe(SettingsDir, ProgramDir);
    QByteArray output;
    RunCaptured(FFmpegExe, {QStringLiteral("-version")}, output);
    dialogs_.message(this, QString::fromLocal8Bit(output));
}

void TFormPlayWin::ac_hilfeExecute() {
    const QString help = HelpFilePath(ProgramDir);
    // Checked before opening so that a missing file is reported with its full path.
    if (!QFileInfo::exists(help)) {
        dialogs_.information(this, u'"' + help + u'"' + u'\n' + QStringLiteral("existiert nicht"));
        return;
    }
    // The message here is left for a help file that exists but that the desktop could not open.
    if (!dialogs_.openUrl(QUrl::fromLocalFile(help)))
        dialogs_.information(this, QStringLiteral("Hilfedatei kann nicht angezeigt werden"));
}

void TFormPlayWin::ffmpegdownload1Click() {
    dialogs_.openUrl(FFmpegDownloadUrl);
}

} // namespace snipel
