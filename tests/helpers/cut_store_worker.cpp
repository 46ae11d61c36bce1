// Runs one store operation for a test and then waits to be killed:
//   cut_store_worker db title delete|sort|upsert
// For delete and sort it stops inside the transaction, after the first
// renumbering statement; for upsert after the statement returned. It prints
// "HOLDING" when it has got there.
#include "cutlist/cut_store.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString db = QString::fromLocal8Bit(argv[1]);
    const QString title = QString::fromLocal8Bit(argv[2]);
    const QByteArray op = argv[3];
    snipel::CutStore store;
    if (!store.open(db))
        return 3;
    const auto hold = [] {
        std::puts("HOLDING");
        std::fflush(stdout);
        for (;;)
            ::pause();
    };
    store.setTransactionStepHook([&](const char* step) {
        if (QByteArray(step) == "negated")
            hold();
    });
    if (op == "delete")
        store.deleteCut(title, 2);
    else if (op == "sort")
        store.sortByStart(title);
    else if (op == "upsert") {
        store.upsert(title, 99, 5, 6);
        hold();
    }
    return 4;
}
