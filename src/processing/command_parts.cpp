/*
 * Folds parts, in order, into the argument list and its log text in one pass.
 */
#include "processing/command_parts.h"

namespace snipel {

CommandPart Opt(const QString& text) {
    // A value that holds a blank would be split here; the list overload keeps it whole.
    return {text.split(u' ', Qt::SkipEmptyParts), false};
}

CommandPart Opt(const QStringList& tokens) {
    return {tokens, false};
}

CommandPart Quoted(const QString& text) {
    return {{text}, true};
}

FfmpegCommand AssembleCommand(const QList<CommandPart>& parts) {
    FfmpegCommand c;
    QStringList shown;
    for (const CommandPart& p : parts) {
        c.arguments += p.tokens;
        // Quotes go only into the display, never into the arguments; value(0) gives an empty
        // string if there are no tokens.
        shown.append(p.quoted ? u'"' + p.tokens.value(0) + u'"' : p.tokens.join(u' '));
    }
    c.display = shown.join(u' ').trimmed();
    return c;
}

} // namespace snipel
