#include "desktop_probe.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace bench {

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
