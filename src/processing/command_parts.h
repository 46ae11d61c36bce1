#pragma once
// An ffmpeg command as an argument list and as the text the log shows: its
// parts joined by blanks, paths (and filters) in double quotes.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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

// An ffmpeg expression of `value` over `count` windows in order: `leaf(i)`
// of the window the value falls in, window i beginning at `start(i)`.
// Halved at each step (`if` weighs only the branch it takes), so that a long
// film's every packet meets a few windows, not all of them. `comma` is what
// separates arguments where the expression stands (escaped in some options).
QString WindowSearch(qsizetype count, const QString& value,
                     const std::function<QString(qsizetype)>& start,
                     const std::function<QString(qsizetype)>& leaf,
                     const QString& comma = QStringLiteral(","));

} // namespace snipel
