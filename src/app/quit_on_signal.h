#pragma once
// Ending the program when the system asks (logout, shutdown, `kill`, Ctrl+C
// in a terminal): SIGTERM, SIGINT and SIGHUP are handed to the event loop,
// which then ends the program as closing it with "Ja" would.
#include <QObject>

#include <functional>

class QSocketNotifier;

namespace snipel {

class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(std::function<void()> quit, QObject* parent = nullptr);
    // The signals' default actions come back.
    ~QuitOnSignal() override;

private:
    std::function<void()> quit_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace snipel
