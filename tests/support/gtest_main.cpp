// Runs the GoogleTest cases with a Qt application object and, as a safety
// net, a private HOME for the whole run.
#include "isolated_home.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <clocale>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    snipel::test::IsolatedHome home;
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // as the program's main: the media library needs it
    return RUN_ALL_TESTS();
}
