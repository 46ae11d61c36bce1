#pragma once
// What a start of the program asks for: its help, its version, or a file to
// open (the first argument; "--" lets a file name start with "-").
#include <QString>
#include <QStringList>

namespace snipel {

struct CommandLine {
    enum class Ask { Run, Help, Version } ask = Ask::Run;
    QString file; // as given; empty when none
};

// `arguments` without the program itself.
CommandLine ParseCommandLine(const QStringList& arguments);

// The German text that --help prints.
QString CommandLineHelp();

} // namespace snipel
