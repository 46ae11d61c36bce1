#pragma once
#include <QtGlobal>

namespace snipel {

// A marked scene of the current title; positions in 100-ns units.
struct TCutItem {
    int CutNr = 0;
    qint64 CutStart = 0;
    qint64 CutStop = 0;
    bool operator==(const TCutItem&) const = default;
};

// A range of the film to keep.
struct TNoCut {
    qint64 start = 0;
    qint64 stop = 0;
    bool operator==(const TNoCut&) const = default;
};

} // namespace snipel
