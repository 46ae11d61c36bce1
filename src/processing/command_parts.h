#pragma once
// An ffmpeg command as an argument list and as the text the log shows: its
// parts joined by blanks, paths (and filters) in double quotes.
#include <QList>
#include <QString>
#include <QStringList>

namespace snipel {

struct FfmpegCommand {
    QStringList arguments;
    // An empty option leaves a double blank where it would stand.
    QString display;
    bool isEmpty() const { return arguments.isEmpty(); }
};

// One part: options with their values, or one quoted text.
struct CommandPart {
    QStringList tokens;
    bool quoted = false;
};

// Options given as they are written ("-c copy"), split at blanks.
CommandPart Opt(const QString& text);
CommandPart Opt(const QStringList& tokens);
CommandPart Quoted(const QString& text);

// Only the ends of the display are trimmed.
FfmpegCommand AssembleCommand(const QList<CommandPart>& parts);

} // namespace snipel
