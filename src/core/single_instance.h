#pragma once
// One running Snipel per user. The first start holds a lock file and listens
// on a local socket in the user's private runtime folder; a later start sends
// its file path there, waits until the first one has taken it, and ends.
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace snipel {

struct InstancePaths {
    QString lockFile;
    QString socket;
    // Empty paths when no private runtime folder could be made.
    static InstancePaths forUser();
    bool valid() const { return !socket.isEmpty(); }
};

// Held by the first instance for its whole run.
class InstanceLock {
public:
    // The lock, or nothing when another instance of this user holds it.
    static std::unique_ptr<InstanceLock> tryAcquire(const QString& lockFile);
    explicit InstanceLock(const QString& lockFile) : lock_(lockFile) {}

private:
    QLockFile lock_;
};

// Second start: hands `path` to the running instance. True when it answered
// that it has taken the file.
bool HandOffToRunningInstance(const QString& socketPath, const QString& path,
                              int answerTimeoutMs = 60000);

// The path a second start hands over: a relative path is made absolute
// against the second start's own working folder, since the running instance
// has another one.
QString HandOffPath(const QString& argument, const QString& workingDir);

// The running instance's end of the hand-off. Only peers of the same user are
// served; each received path goes to the handler with a call that answers the
// sender: the handler calls it once the file has been taken (loaded or
// failed), now or later.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void()>;
    using Handler = std::function<void(const QString& path, Answer taken)>;
    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;

    bool listen(const QString& socketPath);
    void setHandler(Handler h) { handler_ = std::move(h); }

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);

    std::unique_ptr<QLocalServer> server_;
    Handler handler_;
};

} // namespace snipel
