#pragma once
// One run of an external program, asynchronous: started from its path with an
// argument list (never through a shell) and registered as this program's child
// from its start to its end. Its output is handed on line by line; its end
// comes as a result. Nothing here waits for the program. Lines are decoded
// from UTF-8 once, here.
#include "base/line_splitter.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

namespace snipel {

struct ProcessResult {
    bool started = false;
    bool crashed = false; // ended by a signal, not by itself (ffmpeg: also its 255 after one)
    int signal = 0;       // that signal, when known
    int exitCode = -1;
    bool stopped = false;  // ended because it was asked to stop
    QString startError;    // why it did not start
    QStringList errorTail; // the last lines of its error output
    bool succeeded() const { return started && !crashed && !stopped && exitCode == 0; }
    // Ended from outside (a termination, interruption or kill we did not
    // send), as opposed to a program that crashed by itself.
    bool endedFromOutside() const;
};

class ProcessJob : public QObject {
    Q_OBJECT
public:
    static constexpr int ErrorTailLines = 20;

    explicit ProcessJob(QObject* parent = nullptr);
    // A program still running is ended by force.
    ~ProcessJob() override;

    // `yielding`: at a low priority, for work nobody waits for.
    void start(const QString& program, const QStringList& arguments, bool yielding = false);
    // Asks the program to end: "q" on its input (ffmpeg's key for quitting)
    // and a termination request; ends it by force if it still runs `graceMs`
    // later. Returns at once; finished() follows.
    void stop(int graceMs = 2000);
    bool running() const { return process_.state() != QProcess::NotRunning; }
    qint64 processId() const { return process_.processId(); }

Q_SIGNALS:
    void outputLine(const QString& line); // standard output
    void errorLine(const QString& line);  // standard error
    void started(qint64 pid);
    void finished(const snipel::ProcessResult& result);

private:
    void readOutput();
    void readErrors();
    void keepErrorLine(const QString& line);
    void end(int exitCode, QProcess::ExitStatus status);

    QProcess process_;
    QString program_;
    LineSplitter output_;
    LineSplitter errors_;
    QTimer grace_;
    int ticket_ = 0;
    ProcessResult result_;
};

} // namespace snipel
