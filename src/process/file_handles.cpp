/*
 * Compares the descriptors open now with the soft limit on them, counting afresh on every call, so
 * nothing is cached between callers. The shortage text is built on that count, and a raised limit
 * shows in the counts taken after it.
 */
#include "process/file_handles.h"

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>

namespace snipel {
namespace {

// The entries of /proc/self/fd, less the one reading them takes; -1 when
// it cannot be read (then no handle was left to read it with).
int openHandles() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(dir);
    return count - 1;
}

} // namespace

int FileHandlesLeft() {
    rlimit limit{};
    // No limit, or one that cannot be read, counts as no shortage.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return INT_MAX;
    const int open = openHandles();
    if (open < 0)
        return 0;
    // Capped before the cast so that the result fits an int. A limit of 1024 with 1010 open leaves
    // 14, which the default `wanted` of 16 refuses.
    const auto allowed = static_cast<long long>(std::min<rlim_t>(limit.rlim_cur, INT_MAX));
    return static_cast<int>(std::max(0LL, allowed - open));
}

QString FileHandleShortage(int wanted) {
    const int left = FileHandlesLeft();
    if (left >= wanted)
        return {};
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return QStringLiteral("Snipel hat fast alle Dateien geöffnet, die das System ihm erlaubt "
                          "(%1 von %2 frei). Der Befehl wird darum nicht ausgeführt; bitte "
                          "Snipel neu starten oder die Grenze erhöhen (ulimit -n).")
        .arg(left)
        .arg(static_cast<long long>(limit.rlim_cur));
}

void RaiseFileHandleLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace snipel
