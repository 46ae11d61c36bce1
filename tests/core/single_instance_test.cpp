// The hand-off between two real Snipel processes, and the server's checks.
#include "core/single_instance.h"

#include "config/ini_store.h"
#include "config/settings_keys.h"

#include "isolated_test.h"
#include "test_videos.h"
#include "wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace snipel;

namespace {

class SingleInstance : public test::IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        // ffmpeg must be found, or the first start would wait on its notice.
        test::useRealFFmpeg(SettingsDir);
        videoFolder = home.root() + QStringLiteral("/Videos mit Ümlaut");
        QDir().mkpath(videoFolder);
    }
    void TearDown() override {
        if (first.state() != QProcess::NotRunning) {
            first.terminate();
            if (!first.waitForFinished(5000)) {
                first.kill();
                first.waitForFinished();
            }
        }
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A temp folder of the test's own: what the program leaves there is
        // its doing, never a neighbour's.
        QDir().mkpath(tempFolder());
        env.insert(QStringLiteral("TMPDIR"), tempFolder());
        return env;
    }
    QString tempFolder() const { return home.root() + QStringLiteral("/tmp"); }
    // Where Qt makes a runtime folder of its own when the session names none it can use.
    QString qtsRuntimeFallback() const {
        return tempFolder() + QStringLiteral("/runtime-") +
               qEnvironmentVariable("USER", QStringLiteral("root"));
    }

    QString socketPath(const QString& runtimeFolder) const {
        return runtimeFolder + QStringLiteral("/snipel.socket");
    }

    // Starts the first instance and waits until it listens.
    void startFirst(const QString& runtimeFolder, const QStringList& args = {}) {
        first.setProcessEnvironment(environment());
        first.start(QStringLiteral(SNIPEL_PATH), args);
        ASSERT_TRUE(first.waitForStarted());
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(socketPath(runtimeFolder)) && t.elapsed() < 20000)
            QThread::msleep(20);
        ASSERT_TRUE(QFileInfo::exists(socketPath(runtimeFolder)))
            << first.readAllStandardError().toStdString();
    }

    // Runs a second start and returns how long it took, in ms.
    qint64 secondStart(const QStringList& args, const QString& workingDir = {}) {
        QProcess second;
        second.setProcessEnvironment(environment());
        if (!workingDir.isEmpty())
            second.setWorkingDirectory(workingDir);
        QElapsedTimer t;
        t.start();
        second.start(QStringLiteral(SNIPEL_PATH), args);
        EXPECT_TRUE(second.waitForFinished(30000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        return t.elapsed();
    }

    QString lastSeen() const {
        return IniReadString(SettingsDir, SecSettings, key::Zuletztgesehen, QStringLiteral("-"));
    }

    QProcess first;
    QString videoFolder;
};

TEST_F(SingleInstance, SecondStartHandsItsFileOverAndEnds) {
    const QString runtime = home.runtimeDir() + QStringLiteral("/snipel");
    ASSERT_NO_FATAL_FAILURE(startFirst(runtime));
    const QString video =
        test::makeVideo(videoFolder, {QStringLiteral("Peter's \"Film\".mp4"), 1.0});

    const qint64 ms = secondStart({video});
    RecordProperty("handoff_ms", static_cast<int>(ms));
    EXPECT_EQ(lastSeen(), video) << "the first instance took the file before the second ended";
    EXPECT_EQ(first.state(), QProcess::Running);

    // A relative path means the file in the second start's folder.
    const QString other = test::makeVideo(videoFolder, {QStringLiteral("zwei.mkv"), 1.0});
    secondStart({QStringLiteral("zwei.mkv")}, videoFolder);
    EXPECT_EQ(lastSeen(), other);

    // Without a file the second start ends and changes nothing.
    secondStart({});
    EXPECT_EQ(lastSeen(), other);

    // "--" lets a file name start with "-".
    const QString dashed = test::makeVideo(videoFolder, {QStringLiteral("-Strich.mp4"), 1.0});
    secondStart({QStringLiteral("--"), QStringLiteral("-Strich.mp4")}, videoFolder);
    EXPECT_EQ(lastSeen(), dashed);

    // Lock and socket live in the private runtime folder only.
    EXPECT_EQ(QFileInfo(runtime).permissions() &
                  (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_TRUE(QFileInfo::exists(runtime + QStringLiteral("/snipel.lock")));

    // A file that cannot be opened: the second start ends all the same, the
    // message waits in the running window (where nobody clicks it here).
    secondStart({videoFolder + QStringLiteral("/fehlt.mp4")});
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SingleInstance, TheSystemsRequestToEndClosesItAsAUserWould) {
    // Logout, shutdown, `kill`, Ctrl+C: the window closes as with "Ja", and
    // what closing keeps (the window's bounds, the title's place) is kept.
    const QString runtime = home.runtimeDir() + QStringLiteral("/snipel");
    const QString video = test::makeVideo(videoFolder, {QStringLiteral("Film.mp4"), 4.0});
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        QFile::remove(SettingsDir + QStringLiteral("Snipel.ini"));
        test::useRealFFmpeg(SettingsDir);
        ASSERT_NO_FATAL_FAILURE(startFirst(runtime, {video}));
        ASSERT_TRUE(test::waitUntil([&] { return lastSeen() == video; }, 10000));
        QThread::msleep(300); // playing
        ::kill(static_cast<pid_t>(first.processId()), signal);
        ASSERT_TRUE(first.waitForFinished(10000)) << signal;
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(first.exitCode(), 0) << signal;
        EXPECT_FALSE(IniReadString(SettingsDir, SecSettings, key::BoundsRect, {}).isEmpty())
            << signal;
    }
}

TEST_F(SingleInstance, TheSystemsRequestToEndWaitsForNoBox) {
    // Closing cannot store the title's place (another program holds the cut
    // list): the box that would say so waits for nobody at a logout; the
    // program ends and the log keeps the words.
    const QString runtime = home.runtimeDir() + QStringLiteral("/snipel");
    const QString video = test::makeVideo(videoFolder, {QStringLiteral("Film.mp4"), 4.0});
    ASSERT_NO_FATAL_FAILURE(startFirst(runtime, {video}));
    ASSERT_TRUE(test::waitUntil([&] { return lastSeen() == video; }, 10000));
    QThread::msleep(300); // playing
    {
        QSqlDatabase holder =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(SettingsDir + QStringLiteral("cutlist.db"));
        ASSERT_TRUE(holder.open());
        ASSERT_TRUE(QSqlQuery(holder).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
        const bool ended = first.waitForFinished(10000);
        QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
        holder.close();
        ASSERT_TRUE(ended) << "a box waits";
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    EXPECT_EQ(first.exitCode(), 0);
    QFile log(SettingsDir + QStringLiteral("ffmpeg_progress.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .contains(QStringLiteral("Beim Beenden (vom System verlangt): Die "
                                             "Schnittliste ist gerade von einem anderen Programm "
                                             "gesperrt.")));
}

TEST_F(SingleInstance, HelpAndVersionAnswerInTheTerminal) {
    struct Case {
        const char* argument;
        const char* output;
    };
    for (const Case c :
         {Case{"--help", "Aufruf: snipel [Videodatei]"}, Case{"-h", "Aufruf: snipel [Videodatei]"},
          Case{"--version", "Snipel 0.1.0"}}) {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral(SNIPEL_PATH), {QString::fromLatin1(c.argument)});
        ASSERT_TRUE(p.waitForFinished(10000)) << c.argument;
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(p.readAllStandardOutput().startsWith(c.output)) << c.argument;
        EXPECT_EQ(lastSeen(), QStringLiteral("-")) << "no window, no file";
    }
}

TEST_F(SingleInstance, WithoutRuntimeFolderAPrivateFolderOfOursIsUsed) {
    ::unsetenv("XDG_RUNTIME_DIR");
    const QString runtime = home.home() + QStringLiteral("/.cache/snipel-runtime");
    ASSERT_NO_FATAL_FAILURE(startFirst(runtime));
    EXPECT_EQ(QFileInfo(runtime).permissions() & 0x0077, 0);
    const QString video = test::makeVideo(videoFolder, {QStringLiteral("drei.ts"), 1.0});
    secondStart({video});
    EXPECT_EQ(lastSeen(), video);
    EXPECT_FALSE(QFileInfo::exists(qtsRuntimeFallback()));
}

TEST_F(SingleInstance, AnUnusableRuntimeFolderFallsBackToOneOfOurs) {
    // The session names a runtime folder that is a file: no folder in it.
    const QString blocked = home.root() + QStringLiteral("/runtime-file");
    QFile(blocked).open(QIODevice::WriteOnly);
    ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(blocked).constData(), 1);
    const QString runtime = home.home() + QStringLiteral("/.cache/snipel-runtime");
    ASSERT_NO_FATAL_FAILURE(startFirst(runtime));
    const QString video = test::makeVideo(videoFolder, {QStringLiteral("vier.mp4"), 1.0});
    secondStart({video});
    EXPECT_EQ(lastSeen(), video) << "one Snipel, the file handed over";
    EXPECT_FALSE(QFileInfo::exists(qtsRuntimeFallback())) << "nothing in the shared temp folder";
}

TEST_F(SingleInstance, ServerRefusesAPeerOfAnotherUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // Open the folder to everybody, so only the peer check stands in the way.
    const QString folder = home.root() + QStringLiteral("/open");
    QDir().mkpath(folder);
    QFile::setPermissions(home.root(), QFile::Permissions(0x7755));
    QFile::setPermissions(folder, QFile::Permissions(0x7777));
    const QString socket = folder + QStringLiteral("/s");
    InstanceServer server;
    int handled = 0;
    server.setHandler([&](const QString&, const InstanceServer::Answer& taken) {
        ++handled;
        taken();
    });
    ASSERT_TRUE(server.listen(socket));
    QFile::setPermissions(socket, QFile::Permissions(0x7777));

    const QByteArray path = QFile::encodeName(socket);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.constData(), sizeof addr.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            ::_exit(11);
        const char msg[] = "SNPL\0\0\0\0\0\0\0\x04/x.y";
        (void)::send(fd, msg, sizeof msg - 1, MSG_NOSIGNAL); // the server may already have hung up
        char answer = 0;
        const ssize_t n = ::read(fd, &answer, 1); // closed or reset, never answered
        ::_exit(n == 1 ? 12 : 0);
    }
    int status = 0;
    QElapsedTimer t;
    t.start();
    while (::waitpid(child, &status, WNOHANG) == 0 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(handled, 0);
}

TEST_F(SingleInstance, ServerServesThisUser) {
    const QString socket = home.runtimeDir() + QStringLiteral("/own.socket");
    InstanceServer server;
    QString received;
    InstanceServer::Answer answer;
    // The file is taken later (once it has loaded): the sender waits for that.
    server.setHandler([&](const QString& p, const InstanceServer::Answer& taken) {
        received = p;
        answer = taken;
    });
    ASSERT_TRUE(server.listen(socket));
    const QString longPath = QStringLiteral("/") + QString(3000, u'ä') + QStringLiteral(".mp4");
    bool answered = false;
    std::unique_ptr<QThread> sender(
        QThread::create([&] { answered = HandOffToRunningInstance(socket, longPath, 10000); }));
    sender->start();
    QElapsedTimer t;
    t.start();
    while (!answer && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(answer);
    EXPECT_EQ(received, longPath);
    t.restart();
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(sender->isFinished());
    answer();
    t.restart();
    while (!sender->isFinished() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    sender->wait();
    EXPECT_TRUE(answered);
}

TEST(HandOff, RelativePathsBecomeAbsoluteAgainstTheSendersFolder) {
    const QString cwd = QStringLiteral("/home/u/Videos");
    EXPECT_EQ(HandOffPath(QStringLiteral("clip.mp4"), cwd),
              QStringLiteral("/home/u/Videos/clip.mp4"));
    EXPECT_EQ(HandOffPath(QStringLiteral(" sub/c.mp4 "), cwd),
              QStringLiteral("/home/u/Videos/sub/c.mp4"));
    EXPECT_EQ(HandOffPath(QStringLiteral(" /abs/c.mp4 "), cwd), QStringLiteral(" /abs/c.mp4 "));
}

} // namespace
