// Renders the program's SVG icon into the PNG sizes of the icon theme:
// make_icons icon.svg folder name -> folder/hicolor/NxN/apps/name.png
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as args[0], so three real arguments make four.
    if (args.size() != 4) {
        std::fputs("make_icons icon.svg folder name\n", stderr);
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        // %2 stands twice and one arg(size) fills both: folder "out" and size 16 give
        // out/hicolor/16x16/apps.
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(args[2]).arg(size);
        QDir().mkpath(dir);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before the icon is drawn over it.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
        p.end();
        // The result of mkpath is not looked at above; a folder that could not be made shows up
        // here as a failed save.
        if (!image.save(dir + QLatin1Char('/') + args[3] + QStringLiteral(".png"))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
