/*
 * Turns the argument list into a CommandLine and holds the help text. Only the first argument
 * decides, except that "--" takes the second one as the file.
 */
#include "app/command_line.h"

namespace snipel {

CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine c;
    if (arguments.isEmpty())
        return c;
    const QString& first = arguments.first();
    // "--" alone leaves the file empty, since value(1) past the end gives an empty string. An
    // unknown option such as "-x" falls through and is taken as a file name.
    if (first == QStringLiteral("--help") || first == QStringLiteral("-h"))
        c.ask = CommandLine::Ask::Help;
    else if (first == QStringLiteral("--version"))
        c.ask = CommandLine::Ask::Version;
    else if (first == QStringLiteral("--"))
        c.file = arguments.value(1);
    else
        c.file = first;
    return c;
}

QString CommandLineHelp() {
    return QStringLiteral("Aufruf: snipel [Videodatei]\n"
                          "       snipel -- -Datei-die-mit-Strich-beginnt.mp4\n"
                          "\n"
                          "Spielt die Videodatei ab; läuft Snipel schon, übernimmt das laufende\n"
                          "Fenster die Datei.\n"
                          "\n"
                          "  -h, --help   diese Hilfe\n"
                          "  --version    die Version\n");
}

} // namespace snipel
