#pragma once
#include "isolated_home.h"
#include "qt_printers.h"

#include "app/globals.h"

#include <gtest/gtest.h>

#include <QDir>

namespace snipel::test {

// A test with its own HOME and XDG folders and the settings folder made.
class IsolatedTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(home.settingsDir());
        SettingsDir = home.settingsDir();
    }
    IsolatedHome home;
};

} // namespace snipel::test
