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
    const QString dir = home.root() + u'/';
    const QString src = dir + QStringLiteral("urlaub.mp4");
    touch(src);
    EXPECT_EQ(MakeOutputName(dialogs, settings, src, QStringLiteral("-mitText")), QString());
    EXPECT_EQ(dialogs.savePresets, QStringList{dir + "urlaub-mitText"});

    // What the user typed in the dialog, and the name the result gets.
    const struct {
        const char* typed;
        const char* result;
    } cases[] = {
        {"neu", "neu.mp4"},
        {"neu.mp4", "neu.mp4"}, // the result's own extension is not doubled
        {"neu.MP4", "neu.mp4"},
        {"neu.mkv", "neu.mkv.mp4"},   // another one is part of the name
        {"urlaub.mp4", "urlaub.mp4"}, // the film itself, for the command to refuse
        {"urlaub", "urlaub.mp4"},
    };
    for (const auto& c : cases) {
        dialogs.saveAnswers.push_back(dir + QString::fromUtf8(c.typed));
        EXPECT_EQ(MakeOutputName(dialogs, settings, src, QStringLiteral("-mitText")),
                  dir + QString::fromUtf8(c.result))
            << c.typed;
    }
}

} // namespace
