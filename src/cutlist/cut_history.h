#pragma once
// What each title's cuts went through during this session, for taking
// changes back and making them again: each step is the state before it. The
// cut editor records its steps here and restores what a step hands back.
#include "cutlist/cut_types.h"

#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace snipel {

// The stored cuts of a title and the cut being edited.
struct CutState {
    QList<TCutItem> cuts;
    TCutItem edited;
    bool startSet = false;
    bool stopSet = false;
    std::optional<int> display;
    bool operator==(const CutState&) const = default;
};

class CutHistory {
public:
    // `title` changed from `before`: a step back to it; nothing is left to
    // make again. The oldest steps go beyond `MaxSteps`.
    void record(const QString& title, CutState before);
    // The state a step back (or forth) would go to; none when there is none.
    std::optional<CutState> next(const QString& title, bool back) const;
    // That step was taken from `now`, which becomes the step the other way.
    void stepped(const QString& title, bool back, CutState now);

    static constexpr qsizetype MaxSteps = 500;

private:
    struct Steps {
        QList<CutState> back;
        QList<CutState> forth;
    };
    // As the store compares titles: without case.
    std::map<QString, Steps> titles_;
};

} // namespace snipel
