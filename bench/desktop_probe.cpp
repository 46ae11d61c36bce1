#include "desktop_probe.h"

#include "config/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>

namespace bench {

OwnRuntimeFolder::OwnRuntimeFolder(const char* name) {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    QByteArray folder = "/tmp/" + QByteArray(name) + "-run-XXXXXX";
    if (::mkdtemp(folder.data())) {
        path_ = folder;
        qputenv("XDG_RUNTIME_DIR", path_);
    }
}

OwnRuntimeFolder::~OwnRuntimeFolder() {
    if (!path_.isEmpty())
        QDir(QString::fromLocal8Bit(path_)).removeRecursively();
}

QProcessEnvironment newUser(const QString& root, void (*configure)(snipel::Settings&)) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = root + QStringLiteral("/home");
    const QString settings = home + QStringLiteral("/.config/Nibnib/");
    QDir().mkpath(settings);
    QDir().mkpath(root + QStringLiteral("/run"));
    QFile::setPermissions(root + QStringLiteral("/run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    snipel::Settings configured({QString(), settings});
    configured.setSchnittsteuerungZeigen(true);
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (!ffmpeg.isEmpty())
        configured.setFFmpegPath(QFileInfo(ffmpeg).absolutePath() + u'/');
    if (configure)
        configure(configured);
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
    for (size_t i = 0; i < tree.size(); ++i)
        for (const QString& entry : all) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!entry.front().isDigit() || !stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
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
    if (!p.waitForFinished(timeoutMs) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace bench
