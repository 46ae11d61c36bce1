/*
 * Lets one process per user own the program and passes a later start's file path to it over a
 * local socket. The owner takes the lock first and only then listens, because listening deletes an
 * existing socket file. A sender writes one framed message and waits for a one-byte reply. The
 * server gathers bytes until the message is whole, hands the path to the handler, and replies when
 * the handler runs its callback, or at once without a handler.
 */
#include "core/single_instance.h"

#include "base/text_trim.h"
#include "config/paths.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QPointer>
#include <QVariant>

#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "snipel.instance", QtWarningMsg)

namespace snipel {
namespace {

// A hand-off: "SNPL", the length of the UTF-8 path as 64-bit big endian, the path.
constexpr char Magic[4] = {'S', 'N', 'P', 'L'};
// 4 bytes of Magic plus the 8 bytes of a quint64 length.
constexpr qsizetype HeaderSize = 12;
constexpr quint64 MaxPathBytes = 1 << 20;
constexpr char Taken = 'A';

// The kernel names the user at the other end, so nothing the peer sends matters here. A missing
// descriptor or a failed query counts as another user.
bool peerIsSameUser(const QLocalSocket& socket) {
    ucred cred{};
    socklen_t len = sizeof cred;
    const int fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 &&
           cred.uid == ::geteuid();
}

} // namespace

InstancePaths InstancePaths::forUser() {
    const QString dir = paths::privateRuntimeDir();
    if (dir.isEmpty())
        return {};
    return {dir + QStringLiteral("snipel.lock"), dir + QStringLiteral("snipel.socket")};
}

std::unique_ptr<InstanceLock> InstanceLock::tryAcquire(const QString& lockFile) {
    auto lock = std::make_unique<InstanceLock>(lockFile);
    lock->lock_.setStaleLockTime(0); // stale only when its owner process is gone
    // Does not wait. Null also comes back when the lock file cannot be created.
    if (!lock->lock_.tryLock(0))
        return nullptr;
    return lock;
}

bool HandOffToRunningInstance(const QString& socketPath, const QString& path, int answerTimeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(2000))
        return false;
    const QByteArray utf8 = path.toUtf8();
    QByteArray message(Magic, sizeof Magic);
    // QDataStream writes big endian by default, and Append keeps the magic in front. A 6-byte path
    // gives 4 + 8 + 6 = 18 bytes.
    QDataStream(&message, QIODevice::Append) << static_cast<quint64>(utf8.size());
    message += utf8;
    socket.write(message);
    if (!socket.waitForBytesWritten(5000))
        return false;
    // The answer may already have arrived during the write, so look before waiting.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(answerTimeoutMs))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == Taken;
}

InstanceServer::InstanceServer(QObject* parent)
    : QObject(parent), server_(std::make_unique<QLocalServer>()) {
    connect(server_.get(), &QLocalServer::newConnection, this, &InstanceServer::onNewConnection);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen(const QString& socketPath) {
    // We hold the instance lock, so a socket file left here is a crashed run's.
    QLocalServer::removeServer(socketPath);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath)) {
        qCWarning(lcInstance) << "listen failed:" << server_->errorString();
        return false;
    }
    return true;
}

void InstanceServer::onNewConnection() {
    // One signal can stand for several waiting connections, so take them until none is left.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(*socket)) {
            qCWarning(lcInstance) << "refused a peer of another user";
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Bytes that came before the connect above raise no new signal for themselves.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void InstanceServer::onReadyRead(QLocalSocket* socket) {
    if (socket->property("snipelDone").toBool() || socket->bytesAvailable() < HeaderSize)
        return;
    // Peeking leaves the header in the buffer, so a message that is still incomplete is examined
    // afresh at the next call.
    const QByteArray header = socket->peek(HeaderSize);
    quint64 length = 0;
    QDataStream(header.mid(sizeof Magic)) >> length;
    if (!header.startsWith(QByteArray(Magic, sizeof Magic)) || length > MaxPathBytes) {
        socket->abort();
        return;
    }
    if (static_cast<quint64>(socket->bytesAvailable()) < HeaderSize + length)
        return;
    socket->read(HeaderSize);
    const QString path = QString::fromUtf8(socket->read(static_cast<qint64>(length)));
    // Set before the handler runs, so further bytes on this connection cannot start a second
    // hand-off.
    socket->setProperty("snipelDone", true);
    // The socket may be gone by the time the file has been taken.
    const QPointer<QLocalSocket> guard(socket);
    const Answer taken = [guard] {
        if (guard && guard->state() == QLocalSocket::ConnectedState) {
            guard->putChar(Taken);
            guard->flush();
            guard->disconnectFromServer();
        }
    };
    if (handler_)
        handler_(path, taken);
    else
        taken();
}

// Blank and absolute arguments come back untouched, outer blanks included; "a.mp4" in /films
// becomes /films/a.mp4.
QString HandOffPath(const QString& argument, const QString& workingDir) {
    const QString trimmed = TrimBlanks(argument);
    if (trimmed.isEmpty() || QDir::isAbsolutePath(trimmed))
        return argument;
    return QDir(workingDir).filePath(trimmed);
}

} // namespace snipel
