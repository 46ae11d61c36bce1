// Turns the guide's Markdown text into a PDF: make_guide input.md output.pdf
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Exit code 2 means a wrong call, 1 a file that could not be read.
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_guide input.md output.pdf\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(11);
    doc.setDefaultFont(font);
    doc.setMarkdown(QString::fromUtf8(in.readAll()));

    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    // Page size and margins are set before print(), which breaks the text into pages by the
    // writer's layout. An A4 page is 210 mm wide, so 20 mm on each side leaves 170 mm for the
    // text.
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    pdf.setTitle(QStringLiteral("Snipel – Kurz-Anleitung"));
    pdf.setCreator(QStringLiteral("Snipel"));
    doc.print(&pdf);
    return 0;
}
