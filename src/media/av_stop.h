#pragma once
// A demuxer's reading of a file ends at its next read once a stop flag is
// set: for the readers that run on threads of their own.
#include <atomic>

extern "C" {
#include <libavformat/avformat.h>
}

namespace snipel {

inline AVIOInterruptCB InterruptOnStop(const std::atomic<bool>& stop) {
    return {[](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
            const_cast<std::atomic<bool>*>(&stop)};
}

} // namespace snipel
