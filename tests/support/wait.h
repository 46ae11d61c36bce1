#pragma once
// Runs the event loop until `done` holds or `ms` have passed; true when it holds.
#include <QCoreApplication>
#include <QElapsedTimer>

namespace snipel::test {

template <typename Done> bool waitUntil(Done done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

} // namespace snipel::test
