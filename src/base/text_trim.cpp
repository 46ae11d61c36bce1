/*
 * Narrows two indexes towards each other and copies what lies between; an all-blank string comes
 * out empty.
 */
#include "base/text_trim.h"

namespace snipel {

QString TrimBlanks(const QString& s) {
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s.at(first).unicode() <= 32)
        ++first;
    while (last > first && s.at(last - 1).unicode() <= 32)
        --last;
    return s.mid(first, last - first);
}

} // namespace snipel
