// The typed settings: every key's default where the file has none, the keys
// read with two defaults on purpose, the change signal, and where ffmpeg is.
#include "config/settings.h"
#include "config/settings_keys.h"

#include "config/ini_store.h"

#include "isolated_test.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

using namespace snipel;

namespace {

// Gives each test its own home folder and a Settings object over it. The base class is built
// first, so home and SettingsDir are ready when the member initialiser of settings uses them.
class TypedSettings : public test::IsolatedTest {
protected:
    QString programDir() const { return home.root() + QStringLiteral("/prog/"); }
    Settings settings{{programDir(), SettingsDir}};
};

// Only getters are called. Some of them fall back to the home folder, some to a fixed value, and
// speicherortDefOr and procAmp to what the caller passes.
TEST_F(TypedSettings, AnEmptyFileGivesEveryKeysDefault) {
    // The local name hides the fixture's member, which is why that one is reached through this.
    const QString home = this->home.home() + u'/';
    EXPECT_FALSE(settings.SchnittsteuerungZeigen());
    EXPECT_FALSE(settings.fitVideoForm());
    EXPECT_EQ(settings.VideoKonvertierungsmode(), 0);
    EXPECT_EQ(settings.AudioKonvertierungsmode(), 0);
    EXPECT_EQ(settings.zuletztgesehen(), home);
    // The stored value stays empty where zuletztgesehen puts the home folder in its place.
    EXPECT_EQ(settings.zuletztgesehenStored(), QString());
    EXPECT_EQ(settings.speicherortDef(), home);
    EXPECT_EQ(settings.speicherortDefOr(QStringLiteral("/anders/")), QStringLiteral("/anders/"));
    // One key with two defaults: while nothing is stored, the scene commands take the folder as
    // fixed and the other reader does not.
    EXPECT_TRUE(settings.speicherortfestForScenes());
    EXPECT_FALSE(settings.speicherortfest());
    EXPECT_EQ(settings.textpos(), 5);
    EXPECT_EQ(settings.textgroesse(), QStringLiteral("18"));
    EXPECT_EQ(settings.zeitvon(), QStringLiteral("0"));
    EXPECT_EQ(settings.zeitbis(), QStringLiteral("0"));
    EXPECT_EQ(settings.textbox(), QStringLiteral("1"));
    EXPECT_EQ(settings.transparenz(), 5);
    EXPECT_EQ(settings.fontcolor(), 79);
    EXPECT_EQ(settings.boxfarbe(), 7);
    EXPECT_EQ(settings.fontname(), 0);
    EXPECT_EQ(settings.abstand(), QStringLiteral("10"));
    EXPECT_FLOAT_EQ(settings.procAmp(QStringLiteral("Contrast"), 1.0f), 1.0f);
    // Reading defaults must not create the file.
    EXPECT_FALSE(QFile::exists(SettingsDir + QStringLiteral("Snipel.ini")));
}

TEST_F(TypedSettings, WhatIsWrittenIsReadBackAndAnnounced) {
    QSignalSpy changed(&settings, &Settings::changed);
    settings.setSchnittsteuerungZeigen(true);
    settings.setSpeicherortfest(false);
    settings.setSpeicherortDef(QStringLiteral("/ziel/"));
    settings.setZuletztgesehen(QStringLiteral("/v/Grüße.mp4"));
    settings.setTextbox(0);
    EXPECT_TRUE(settings.SchnittsteuerungZeigen());
    // Written as 0: both readers see "no", whatever their default.
    EXPECT_FALSE(settings.speicherortfestForScenes());
    EXPECT_FALSE(settings.speicherortfest());
    EXPECT_EQ(settings.speicherortDefOr(QStringLiteral("/anders/")), QStringLiteral("/ziel/"));
    EXPECT_EQ(settings.zuletztgesehenStored(), QStringLiteral("/v/Grüße.mp4"));
    EXPECT_EQ(settings.textbox(), QStringLiteral("0"));
    // Five setters were called, and each must announce itself once. Index 1 below is therefore the
    // second call, setSpeicherortfest.
    ASSERT_EQ(changed.size(), 5);
    EXPECT_EQ(changed[1][0].value<SettingKey>(), SettingKey::Speicherortfest);
    // The file keeps the keys' own spelling and sections.
    EXPECT_EQ(IniReadInteger(SettingsDir, SecDirectories, key::Speicherortfest, 7), 0);
    EXPECT_EQ(IniReadString(SettingsDir, SecVTOptions, key::TextBox, {}), QStringLiteral("0"));
}

// The folder is worked out once and kept. Only the setter makes the settings look again.
TEST_F(TypedSettings, TheFfmpegFolderIsResolvedAgainWhenItIsWritten) {
    const QString tools = home.root() + QStringLiteral("/tools/");
    QDir().mkpath(tools);
    const QString before = settings.FFmpegDir();
    EXPECT_TRUE(before.endsWith(u'/'));
    // Written behind the settings' back: they keep what they resolved.
    IniWriteString(SettingsDir, SecDirectories, key::FFmpegPath, tools);
    EXPECT_EQ(settings.FFmpegDir(), before);
    // The leading blanks must be trimmed and the missing slash added. The folder is empty, so the
    // two program paths are joined without a check that the files exist.
    settings.setFFmpegPath(QStringLiteral("  ") + tools.chopped(1));
    EXPECT_EQ(settings.FFmpegDir(), tools);
    EXPECT_EQ(settings.FFmpegExe(), tools + QStringLiteral("ffmpeg"));
    EXPECT_EQ(settings.FFprobeExe(), tools + QStringLiteral("ffprobe"));
}

} // namespace
