#pragma once
// The main of a Qt Test program: the application object, then the C number
// formats the media library needs (the application object sets the user's),
// as the program's own main does.
#include <QtTest>

#include <clocale>

#define SNIPEL_TEST_MAIN(Application, TestObject)                                                  \
    int main(int argc, char** argv) {                                                              \
        Application app(argc, argv);                                                               \
        std::setlocale(LC_NUMERIC, "C");                                                           \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
