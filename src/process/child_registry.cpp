#include "process/child_registry.h"

#include <QFileInfo>
#include <QProcess>

#include <map>
#include <mutex>
#include <vector>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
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

bool waitExit(int pidfd, int ms) {
    pollfd p{pidfd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

// A child named by its pidfd, or, where the kernel gives none, by its
// number: it stays ours (it cannot be reused) until it is forgotten, which
// happens once it has ended.
struct Child {
    int pidfd;
    pid_t pid;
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

// A child known by number has ended: gone, or a zombie nobody has reaped yet.
bool ended(pid_t pid) {
    if (::kill(pid, 0) != 0)
        return true;
    char state = 0;
    if (FILE* f =
            std::fopen(QByteArray("/proc/" + QByteArray::number(pid) + "/stat").constData(), "r")) {
        if (std::fscanf(f, "%*d (%*[^)]) %c", &state) != 1)
            state = 0;
        std::fclose(f);
    }
    return state == 'Z';
}

bool waitEndedByNumber(pid_t pid, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        if (ended(pid))
            return true;
        ::usleep(10000);
    }
    return ended(pid);
}

int add(int pidfd, pid_t pid, const QString& program) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    const int ticket = r.next++;
    r.children.emplace(ticket, Child{pidfd, pid, QFileInfo(program).fileName()});
    return ticket;
}

} // namespace

void tieToThisProgram(QProcess& process, bool yielding) {
    const pid_t parent = ::getpid();
    // Runs in the child before the program starts: only calls that are safe there.
    process.setChildProcessModifier([parent, yielding] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (yielding)
            ::setpriority(PRIO_PROCESS, 0, 10);
        if (::getppid() != parent) // this program ended before the tie held
            ::_exit(127);
    });
}

int remember(pid_t pid, const QString& program) {
    const int fd = openPidFd(pid);
    return fd < 0 ? rememberByNumber(pid, program) : add(fd, pid, program);
}

int rememberByNumber(pid_t pid, const QString& program) {
    return pid > 0 ? add(-1, pid, program) : 0;
}

void forget(int ticket) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.children.find(ticket);
    if (it == r.children.end())
        return;
    if (it->second.pidfd >= 0)
        ::close(it->second.pidfd);
    r.children.erase(it);
}

void terminateByName(const QString& exeName, int graceMs) {
    std::vector<int> fds;
    std::vector<std::pair<int, pid_t>> numbers; // ticket, number
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        for (const auto& [ticket, child] : r.children) {
            if (child.name.compare(exeName, Qt::CaseInsensitive) != 0)
                continue;
            if (child.pidfd < 0) {
                numbers.emplace_back(ticket, child.pid);
                continue;
            }
            const int dup = ::fcntl(child.pidfd, F_DUPFD_CLOEXEC, 0);
            if (dup >= 0)
                fds.push_back(dup);
        }
        // Ended while the registry is held: it cannot be reaped and its
        // number reused before the signal arrives.
        for (const auto& [ticket, pid] : numbers)
            ::kill(pid, SIGTERM);
    }
    for (int fd : fds)
        sendSignal(fd, SIGTERM);
    for (int fd : fds) {
        if (!waitExit(fd, graceMs)) {
            sendSignal(fd, SIGKILL);
            waitExit(fd, graceMs);
        }
        ::close(fd);
    }
    for (const auto& [ticket, pid] : numbers) {
        if (waitEndedByNumber(pid, graceMs))
            continue;
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        if (r.children.contains(ticket)) // still ours, so still the same process
            ::kill(pid, SIGKILL);
    }
}

} // namespace snipel::children
