/*
 * Turns the same parts into the arguments ffmpeg gets and the text the log shows, and writes
 * nested `if` expressions that search ordered windows.
 */
#include "processing/command_parts.h"

namespace snipel {

CommandPart Opt(const QString& text) {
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
        shown.append(p.quoted ? u'"' + p.tokens.value(0) + u'"' : p.tokens.join(u' '));
    }
    c.display = shown.join(u' ').trimmed();
    return c;
}

QString WindowSearch(qsizetype count, const QString& value,
                     const std::function<QString(qsizetype)>& start,
                     const std::function<QString(qsizetype)>& leaf, const QString& comma) {
    // The lambda is handed itself as `self` to recurse. Three windows give
    // if(lt(v,start(1)),leaf(0),if(lt(v,start(2)),leaf(1),leaf(2))): `start(0)` is never asked
    // for, which callers reading the window before `i` rely on, and a value before the first
    // window gets `leaf(0)`.
    const auto tree = [&](const auto& self, qsizetype first, qsizetype last) -> QString {
        if (last - first == 1)
            return leaf(first);
        const qsizetype middle = first + (last - first) / 2;
        return QStringLiteral("if(lt(") + value + comma + start(middle) + u')' + comma +
               self(self, first, middle) + comma + self(self, middle, last) + u')';
    };
    return count > 0 ? tree(tree, 0, count) : QString();
}

} // namespace snipel
