// The program as the desktop sees it: the types its menu entry takes are the
// files the open dialog offers, and an installed program finds its guide and
// icons and passes the desktop's own checks.
#include "config/help_file.h"
#include "core/video_files.h"

#include "isolated_home.h"
#include "test_videos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace snipel;

namespace {

// The MimeType= line of the menu entry.
QStringList DesktopMimeTypes(const QString& file) {
    QFile f(file);
    // A file that cannot be opened gives the same empty list as one without the key, so the
    // caller's check for an empty list catches both.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // The first line that starts with the key decides. mid(9) drops the nine characters of
    // "MimeType=", and skipping empty parts swallows what follows a closing semicolon:
    // "MimeType=video/mp4;video/webm;" gives two types, not three.
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (line.startsWith(QStringLiteral("MimeType=")))
            return line.mid(9).split(u';', Qt::SkipEmptyParts);
    return {};
}

// Runs a program to its end; its exit code, or -1 when it did not run.
int RunToEnd(const QString& program, const QStringList& args, QString* output = nullptr) {
    QProcess p;
    // With stderr merged into stdout, readAll() below also returns the complaints of a checker,
    // whichever stream it writes them to.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // This is false for a program that could not be started as well as for one still running after
    // 120 s. In both cases *output keeps its old content.
    if (!p.waitForFinished(120000))
        return -1;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    // After a crash exitCode() means nothing, so -1 keeps a crash from passing for a 0.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

TEST(DesktopEntry, TakesTheTypesTheOpenDialogOffers) {
    EXPECT_EQ(VideoFileFilter(),
              QStringLiteral("Videodateien (*.mp4 *.mkv *.avi *.mov *.wmv *.flv *.webm *.mpg "
                             "*.mpeg *.m4v *.ts *.mts *.m2ts *.3gp *.vob);;Alle Dateien (*)"));
    const QStringList types = DesktopMimeTypes(QStringLiteral(DESKTOP_FILE_PATH));
    // An empty list has to stop the test here, because the second loop below would run zero times
    // and pass without checking anything.
    ASSERT_FALSE(types.isEmpty());
    const QMimeDatabase db;
    // Every file the dialog offers is one of the entry's types ...
    for (const QString& suffix : VideoFileSuffixes()) {
        bool taken = false;
        // The lookup goes by the name alone, so no such film has to exist. A suffix can belong to
        // several types, and one of them in the entry is enough.
        for (const QMimeType& t : db.mimeTypesForFileName(QStringLiteral("film.") + suffix))
            taken = taken || types.contains(t.name());
        EXPECT_TRUE(taken) << qPrintable(suffix);
    }
    // ... and every type of the entry names files the dialog offers.
    for (const QString& name : types) {
        // A name the MIME database does not know gives an invalid type without suffixes, so both
        // expectations of this round fail and print the name.
        const QMimeType t = db.mimeTypeForName(name);
        EXPECT_TRUE(t.isValid()) << qPrintable(name);
        bool offered = false;
        // One shared suffix is enough, as a type may also list suffixes the dialog leaves out.
        for (const QString& suffix : t.suffixes())
            offered = offered || VideoFileSuffixes().contains(suffix.toLower());
        EXPECT_TRUE(offered) << qPrintable(name);
    }
}

TEST(Installed, FindsItsGuideAndIconsAndPassesTheDesktopChecks) {
    test::IsolatedHome home;
    const QString prefix = home.root() + QStringLiteral("/prefix");
    // The install goes to a prefix inside the isolated home. It is an ASSERT because everything
    // below reads from that tree.
    ASSERT_EQ(RunToEnd(QStringLiteral(CMAKE_COMMAND_PATH),
                       {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                        QStringLiteral("--prefix"), prefix}),
              0);
    const QString bin = prefix + QStringLiteral("/bin/");
    ASSERT_TRUE(QFileInfo(bin + QStringLiteral("snipel")).isExecutable());
    EXPECT_EQ(HelpFilePath(bin), prefix + QStringLiteral("/share/snipel/Kurz-Anleitung.pdf"));
    EXPECT_TRUE(QFileInfo::exists(HelpFilePath(bin)));
    const QStringList icons = AppIconFiles(bin);
    // The size is asserted first because last() must not be called on an empty list.
    ASSERT_EQ(icons.size(), 7);
    EXPECT_EQ(icons.last(),
              prefix + QStringLiteral("/share/icons/hicolor/256x256/apps/de.nibnib.Snipel.png"));
    EXPECT_TRUE(QFileInfo::exists(
        prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/de.nibnib.Snipel.svg")));
    QString said;
    EXPECT_EQ(RunToEnd(bin + QStringLiteral("snipel"), {QStringLiteral("--version")}, &said), 0);
    EXPECT_TRUE(said.startsWith(QStringLiteral("Snipel "))) << qPrintable(said);

    const QString desktop = prefix + QStringLiteral("/share/applications/de.nibnib.Snipel.desktop");
    const QString metainfo =
        prefix + QStringLiteral("/share/metainfo/de.nibnib.Snipel.metainfo.xml");
    const QString validate =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    // The skip comes this late so that the checks above run even without the two tools; a failure
    // they recorded still counts.
    if (validate.isEmpty() || appstream.isEmpty())
        GTEST_SKIP() << "desktop-file-validate or appstreamcli missing";
    EXPECT_EQ(RunToEnd(validate, {desktop}, &said), 0) << qPrintable(said);
    // --no-net keeps the validation from depending on a network connection.
    EXPECT_EQ(RunToEnd(appstream,
                       {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo}, &said),
              0)
        << qPrintable(said);
}
