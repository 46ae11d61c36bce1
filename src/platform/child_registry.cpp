/*
 * Keeps a handle on each registered child process so that those running a given program can be
 * ended by name. remember() hands out a ticket and forget() gives it back, closing the handle. The
 * mutex guards the shared table, but terminateByName() waits outside it, on duplicated handles.
 */
#include "platform/child_registry.h"

#include <QFileInfo>

#include <map>
#include <mutex>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace snipel::children {
namespace {

// A pidfd names the process itself, not its number: a number reused by
// another process after our child ended can never be hit.
int openPidFd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool sendSignal(int pidfd, int sig) {
    return ::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0) == 0;
}

// A pidfd becomes readable when its process ends; a timeout or a failed poll counts as still
// running.
bool waitExit(int pidfd, int ms) {
    pollfd p{pidfd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

struct Child {
    int pidfd;
    QString name;
};

struct Registry {
    std::mutex mutex;
    std::map<int, Child> children;
    int next = 1;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

// Tickets start at 1, so 0 means that nothing was registered, and forget(0) does nothing.
int remember(pid_t pid, const QString& program) {
    const int fd = openPidFd(pid);
    if (fd < 0)
        return 0;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    const int ticket = r.next++;
    r.children.emplace(ticket, Child{fd, QFileInfo(program).fileName()});
    return ticket;
}

void forget(int ticket) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.children.find(ticket);
    if (it == r.children.end())
        return;
    ::close(it->second.pidfd);
    r.children.erase(it);
}

void terminateByName(const QString& exeName, int graceMs) {
    std::vector<int> fds;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        for (const auto& [ticket, child] : r.children) {
            if (child.name.compare(exeName, Qt::CaseInsensitive) == 0) {
                // The duplicate stays valid if forget() closes the original during the wait.
                const int dup = ::fcntl(child.pidfd, F_DUPFD_CLOEXEC, 0);
                if (dup >= 0)
                    fds.push_back(dup);
            }
        }
    }
    // All are signalled before the first wait, so their grace periods overlap.
    for (int fd : fds)
        sendSignal(fd, SIGTERM);
    for (int fd : fds) {
        if (!waitExit(fd, graceMs)) {
            sendSignal(fd, SIGKILL);
            waitExit(fd, graceMs);
        }
        ::close(fd);
    }
}

} // namespace snipel::children
