/*
 * Keeps two stacks of states per case-folded title, one for each direction; next() only looks at
 * the top, and stepped() moves the step across once the caller has restored that state.
 */
#include "cutlist/cut_history.h"

namespace snipel {

void CutHistory::record(const QString& title, CutState before) {
    Steps& s = titles_[title.toCaseFolded()];
    s.back.append(std::move(before));
    if (s.back.size() > MaxSteps)
        s.back.removeFirst();
    s.forth.clear();
}

// Uses find() so that asking about an unknown title adds no entry for it.
std::optional<CutState> CutHistory::next(const QString& title, bool back) const {
    const auto it = titles_.find(title.toCaseFolded());
    if (it == titles_.end())
        return std::nullopt;
    const QList<CutState>& from = back ? it->second.back : it->second.forth;
    if (from.isEmpty())
        return std::nullopt;
    return from.last();
}

void CutHistory::stepped(const QString& title, bool back, CutState now) {
    Steps& s = titles_[title.toCaseFolded()];
    QList<CutState>& from = back ? s.back : s.forth;
    QList<CutState>& to = back ? s.forth : s.back;
    if (!from.isEmpty())
        from.removeLast();
    to.append(std::move(now));
}

} // namespace snipel
