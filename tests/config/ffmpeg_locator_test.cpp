/*
 * Checks how the folder of ffmpeg is chosen and how the paths of its programs are built from it. A
 * small shell script stands in for ffmpeg, so no real program is run. The default folder is asked
 * for directly, while a configured one goes through the ini file first and is then read by a newly
 * built Settings object.
 */
#include "config/ffmpeg_locator.h"
#include "config/help_file.h"
#include "config/settings.h"

#include "config/ini_store.h"
#include "config/settings_keys.h"

#include "isolated_test.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace snipel;

namespace {

class FFmpegLocator : public test::IsolatedTest {
protected:
    QString makeFakeProgram(const QString& folder) {
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("ffmpeg");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\necho fake\n");
        // The file is created without an execute bit, so the bit is added to the permissions it
        // already has.
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        return path;
    }
};

TEST_F(FFmpegLocator, DefaultPrefersTheBundledFolderThenPath) {
    const QString programDir = home.root() + QStringLiteral("/app/");
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    const QString expected =
        onPath.isEmpty() ? QStringLiteral("/usr/bin/") : QFileInfo(onPath).absolutePath() + u'/';
    // Asked before the bundled program exists; once it is there, the PATH result can no longer be
    // seen.
    EXPECT_EQ(DefaultFFmpegDir(programDir), expected);
    makeFakeProgram(programDir + QStringLiteral("FFmpeg/"));
    EXPECT_EQ(DefaultFFmpegDir(programDir), programDir + QStringLiteral("FFmpeg/"));
}

TEST_F(FFmpegLocator, ConfiguredFolderIsTrimmedAndEndsInSlash) {
    const QString programDir = home.root() + QStringLiteral("/app/");
    const QString folder = home.root() + QStringLiteral("/tools/");
    const QString exe = makeFakeProgram(folder);
    for (const QString& stored :
         {folder, QStringLiteral("  ") + folder + QStringLiteral(" "), folder.chopped(1)}) {
        IniWriteString(SettingsDir, SecDirectories, key::FFmpegPath, stored);
        // Built anew in each round, since a Settings object keeps the folder it has once resolved.
        const Settings settings({programDir, SettingsDir});
        EXPECT_EQ(settings.FFmpegDir(), folder);
        EXPECT_EQ(settings.FFmpegExe(), exe);
        // No ffprobe was created: its path follows from the folder alone, whether the file exists
        // or not.
        EXPECT_EQ(settings.FFprobeExe(), folder + QStringLiteral("ffprobe"));
        EXPECT_TRUE(IsRunnableFile(settings.FFmpegExe()));
    }
    EXPECT_FALSE(IsRunnableFile(folder));
    EXPECT_FALSE(IsRunnableFile(folder + QStringLiteral("ffprobe")));
}

TEST(HelpFile, FoundBesideTheProgram) {
    EXPECT_EQ(HelpFilePath(QStringLiteral("/nowhere/bin/")),
              QStringLiteral("/nowhere/bin/Kurz-Anleitung.pdf"));
}

} // namespace
