/*
 * Sets up a separate user environment for the program under test and watches it from outside,
 * through /proc and an accessibility script run by Python. processTree is the base for finding the
 * ffmpeg processes below the program, which ffmpegChildren counts by their names. Failed lookups
 * mostly come back as empty values, so callers check for those rather than for errors.
 */
#include "desktop_probe.h"

#include "config/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>

namespace bench {

OwnRuntimeFolder::OwnRuntimeFolder(const char* name) {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // mkdtemp replaces the X's in place and makes a folder only its owner can enter. If it fails,
    // path_ stays empty and the environment is unchanged.
    QByteArray folder = "/tmp/" + QByteArray(name) + "-run-XXXXXX";
    if (::mkdtemp(folder.data())) {
        path_ = folder;
        qputenv("XDG_RUNTIME_DIR", path_);
    }
}

OwnRuntimeFolder::~OwnRuntimeFolder() {
    // path_ is set only for a folder made here, so the session's own runtime folder is never
    // removed.
    if (!path_.isEmpty())
        QDir(QString::fromLocal8Bit(path_)).removeRecursively();
}

QProcessEnvironment newUser(const QString& root, void (*configure)(snipel::Settings&)) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = root + QStringLiteral("/home");
    // This must lie below the XDG_CONFIG_HOME set further down, or the started program would not
    // find these settings.
    const QString settings = home + QStringLiteral("/.config/Nibnib/");
    QDir().mkpath(settings);
    QDir().mkpath(root + QStringLiteral("/run"));
    // A runtime folder has to belong to its user alone, which is why group and others get no
    // access.
    QFile::setPermissions(root + QStringLiteral("/run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    snipel::Settings configured({QString(), settings});
    configured.setSchnittsteuerungZeigen(true);
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (!ffmpeg.isEmpty())
        configured.setFFmpegPath(QFileInfo(ffmpeg).absolutePath() + u'/');
    // Runs after the defaults above, so a benchmark can override them.
    if (configure)
        configure(configured);
    // Changes only the environment returned for the child process; the benchmark's own stays as it
    // is.
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    return env;
}

QString programUnderTest() {
    return qEnvironmentVariableIsSet("SNIPEL_BENCH_PROGRAM")
               ? qEnvironmentVariable("SNIPEL_BENCH_PROGRAM")
               : QStringLiteral(SNIPEL_PATH);
}

std::vector<qint64> processTree(qint64 root) {
    std::vector<qint64> tree{root};
    const QStringList all = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    // The list grows while it is walked, so children found are searched for children in turn; an
    // index stays valid where push_back would invalidate iterators. /proc was listed once, so
    // processes started since are not found.
    for (size_t i = 0; i < tree.size(); ++i)
        for (const QString& entry : all) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!entry.front().isDigit() || !stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // The name in parentheses may itself hold spaces or parentheses, so splitting starts
            // after the last one. "120 (ffmpeg) S 100 …" gives "S" and "100": the second field is
            // the parent.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1].toLongLong() == tree[i])
                tree.push_back(entry.toLongLong());
        }
    return tree;
}

QString processName(qint64 pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
}

QStringList a11y(const QStringList& args, int timeoutMs) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(A11Y_WALK_PATH)} + args);
    // A script still running at the timeout is killed when p is destroyed.
    if (!p.waitForFinished(timeoutMs) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

std::vector<double> walkSeconds() {
    std::vector<double> out;
    for (const QString& line :
         a11y({QStringLiteral("walk"), QStringLiteral("snipel"), QStringLiteral("3")}))
        out.push_back(line.section(u' ', 2, 2).toDouble());
    return out;
}

// Returns those running at this moment, while `seen` gathers over repeated calls: two processes,
// then one new one, return 2 and 1 and leave three in `seen`.
int ffmpegChildren(qint64 program, std::set<qint64>& seen) {
    int now = 0;
    for (const qint64 pid : processTree(program))
        if (pid != program && processName(pid) == QLatin1String("ffmpeg")) {
            ++now;
            seen.insert(pid);
        }
    return now;
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // For an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3.
    return v[v.size() / 2];
}

int countFromEnvironment(const char* name, int fallback) {
    // Unset, unreadable, zero and negative values all give the fallback.
    const int set = qEnvironmentVariableIntValue(name);
    return set > 0 ? set : fallback;
}

QString desktopMissing() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return QStringLiteral("needs an X display (run under xvfb-run)");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QStringLiteral("needs a session bus for the screen reader (dbus-run-session)");
    return {};
}

double secondsOf(const QString& program, const QStringList& arguments) {
    QElapsedTimer t;
    // The clock starts before the process does, so the time to start it counts too.
    t.start();
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? t.elapsed() / 1000.0 : -1;
}

} // namespace bench
