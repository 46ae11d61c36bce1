// The name of a whole-film result: fixed folder or save dialog, numbering.
#include "config/ini_store.h"
#include "config/settings_keys.h"
#include "core/output_name.h"

#include "isolated_test.h"
#include "scripted_dialogs.h"

#include <QFile>

using namespace snipel;

namespace {

class OutputName : public test::IsolatedTest {
protected:
    void touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Settings settings{{home.root() + QStringLiteral("/prog/"), SettingsDir}};
    test::ScriptedDialogs dialogs;
};

TEST_F(OutputName, TheFixedFolderNumbersWithTheFirstFreeNumber) {
    const QString out = home.root() + QStringLiteral("/out");
    QDir().mkpath(out);
    IniWriteString(SettingsDir, SecDirectories, key::SpeicherortDef, out); // no "/" at the end
    IniWriteInteger(SettingsDir, SecDirectories, key::Speicherortfest, 1);
    const QString src = QStringLiteral("/filme/urlaub.avi");
    const QString first = out + QStringLiteral("/urlaub-converted.mp4");
    EXPECT_EQ(MakeOutputName(dialogs, settings, src, QStringLiteral("-converted")), first);
    touch(first);
    touch(out + QStringLiteral("/urlaub-converted-2.mp4"));
    // -2 exists, -1 does not: the count of two would overwrite -2.
    EXPECT_EQ(MakeOutputName(dialogs, settings, src, QStringLiteral("-converted")),
              out + QStringLiteral("/urlaub-converted-1.mp4"));
    EXPECT_TRUE(dialogs.savePresets.isEmpty());
}

TEST_F(OutputName, AskingPresetsTheDialogAndACancelGivesNothing) {
    const QString src = QStringLiteral("/filme/urlaub.avi");
    EXPECT_EQ(MakeOutputName(dialogs, settings, src, QStringLiteral("-mitText")), QString());
    dialogs.saveAnswers.push_back(home.root() + QStringLiteral("/neu.mp4"));
    // A typed extension stays: the name ends in ".mp4" twice.
    EXPECT_EQ(MakeOutputName(dialogs, settings, src, QStringLiteral("-mitText")),
              home.root() + QStringLiteral("/neu.mp4.mp4"));
    EXPECT_EQ(dialogs.savePresets, (QStringList{"/filme/urlaub-mitText", "/filme/urlaub-mitText"}));
}

} // namespace
