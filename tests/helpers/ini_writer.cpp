// Writes settings keys without end, until it is killed: ini_writer folder keys
#include "config/ini_store.h"

#include <QCoreApplication>
#include <QString>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int keys = QString::fromLatin1(argv[2]).toInt();
    const QString longValue = QStringLiteral("value-") + QString(2000, u'x');
    for (long n = 0;; ++n)
        snipel::IniWriteString(folder, QStringLiteral("settings"),
                               QStringLiteral("k%1").arg(n % keys), longValue + QString::number(n));
}
