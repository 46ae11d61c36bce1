#pragma once
// A demuxer's reading of a file ends at its next read once a stop flag is
// set: for the readers that run on threads of their own.
#include <atomic>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace snipel {

inline AVIOInterruptCB InterruptOnStop(const std::atomic<bool>& stop) {
    return {[](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
            const_cast<std::atomic<bool>*>(&stop)};
}

// The calling thread yields the processor and the disk to everyone else:
// work nobody waits for, beside the player.
inline void YieldThisThread() {
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    (void)::setpriority(PRIO_PROCESS, tid, 10);
    constexpr int WhoProcess = 1, IdleClass = 3, ClassShift = 13;
    (void)::syscall(SYS_ioprio_set, WhoProcess, tid, IdleClass << ClassShift);
}

} // namespace snipel
