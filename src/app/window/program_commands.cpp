// The small commands around the external programs: version, help, download.
#include "app/window/form_play_win.h"

#include "config/ffmpeg_locator.h"
#include "config/help_file.h"
#include "process/process_runner.h"

#include <QFileInfo>
#include <QUrl>

namespace snipel {

namespace {
// Small commands that show ffmpeg's version text, open the local help file and send the user to
// the ffmpeg download page.
const QUrl FFmpegDownloadUrl(QStringLiteral("https://ffmpeg.org/download.html#build-linux"));
}

void TFormPlayWin::ac_ffmpegversionExecute() {
    // The box opens only after RunAndCapture has returned with the text.
    dialogs_.message(this, RunAndCapture(settings_.FFmpegExe(), {QStringLiteral("-version")}));
}

void TFormPlayWin::ac_hilfeExecute() {
    const QString help = HelpFilePath(settings_.ProgramDir());
    // Checked first, so that a missing file is reported with its path and a failed opening
    // separately.
    if (!QFileInfo::exists(help)) {
        dialogs_.information(this, u'"' + help + u'"' + u'\n' + QStringLiteral("existiert nicht"));
        return;
    }
    if (!dialogs_.openUrl(QUrl::fromLocalFile(help)))
        dialogs_.information(this, QStringLiteral("Hilfedatei kann nicht angezeigt werden"));
}

void TFormPlayWin::ffmpegdownload1Click() {
    dialogs_.openUrl(FFmpegDownloadUrl);
}

} // namespace snipel
