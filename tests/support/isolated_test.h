#pragma once
#include "isolated_home.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>

namespace snipel::test {

// A test with its own HOME and XDG folders and the settings folder made.
class IsolatedTest : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(SettingsDir); }
    IsolatedHome home;
    // The settings folder the program uses under this HOME, with trailing "/".
    const QString SettingsDir = home.settingsDir();
};

} // namespace snipel::test
