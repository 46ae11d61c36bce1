/*
 * Pins down the ini store that holds the settings: the exact bytes it writes, how it converts
 * values on reading, and what is left of the file when a write goes wrong. Tests put raw bytes
 * into Snipel.ini or go through the write functions, then compare the raw file or read it back
 * through the typed readers. The later tests disturb the writing itself, with a blocked folder,
 * two threads, a killed process and a size limit. In each of these the keys stored before must
 * still be there. The readers report no error; they hand back the caller's default, so the tests
 * pass defaults that differ from the expected value wherever the two could be confused.
 */
#include "config/ini_store.h"
#include "config/settings_keys.h"

#include "isolated_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace snipel;

namespace {

class IniStore : public test::IsolatedTest {
protected:
    QString dir() const { return home.settingsDir(); }
    QString file() const { return dir() + QStringLiteral("Snipel.ini"); }

    // Replaces the whole file, so a test can call it repeatedly without traces of the earlier
    // content. The ASSERT leaves only this helper, not the test that called it.
    void writeRaw(const QByteArray& content) {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray readRaw() const {
        QFile f(file());
        // A file that cannot be opened reads as empty, which then fails the comparison in the
        // test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(IniStore, MissingFileGivesDefaultsAndFirstWriteCreatesIt) {
    EXPECT_EQ(IniReadString(dir(), SecSettings, key::Zuletztgesehen, QStringLiteral("/home/")),
              QStringLiteral("/home/"));
    EXPECT_TRUE(IniReadBool(dir(), SecDirectories, key::Speicherortfest, true));
    EXPECT_FALSE(IniReadBool(dir(), SecDirectories, key::Speicherortfest, false));
    EXPECT_EQ(IniReadInteger(dir(), SecVTOptions, key::TextPos, 5), 5);
    EXPECT_FLOAT_EQ(IniReadFloat(dir(), SecProcAmp, key::Contrast, 1.0f), 1.0f);
    // Reading alone must not create the file; only the write below does.
    EXPECT_FALSE(QFile::exists(file()));

    EXPECT_TRUE(IniWriteInteger(dir(), SecVTOptions, key::TextPos, 3));
    EXPECT_EQ(readRaw(), QByteArray("[VT-Options]\ntextpos=3\n"));
    EXPECT_EQ(IniReadInteger(dir(), SecVTOptions, key::TextPos, 5), 3);
}

TEST_F(IniStore, IntegerAndBooleanForms) {
    struct Case {
        const char* stored;
        // The whole text must be an integer that fits: "0x10" is read as hexadecimal 16, but "1.5"
        // and 99999999999, which is beyond 32 bits, fall back to 42.
        int asInteger; // with default 42
        // Follows the integer reading: 0 is false, another number such as -7 is true, and text
        // that is no integer gives the default.
        bool asBool;   // with default true
    };
    const Case cases[] = {
        {"1", 1, true},     {"0", 0, false},
        {"2", 2, true},     {"-7", -7, true},
        {"abc", 42, true},  {"", 42, true},
        {" 12 ", 12, true}, {"0x10", 16, true},
        {"1.5", 42, true},  {"99999999999", 42, true},
    };
    for (const Case& c : cases) {
        writeRaw(QByteArray("[settings]\nk=") + c.stored + "\n");
        EXPECT_EQ(IniReadInteger(dir(), SecSettings, QStringLiteral("k"), 42), c.asInteger)
            << c.stored;
        EXPECT_EQ(IniReadBool(dir(), SecSettings, QStringLiteral("k"), true), c.asBool) << c.stored;
    }
    // "abc" gives the caller's default whatever it is.
    writeRaw("[settings]\nk=abc\n");
    EXPECT_FALSE(IniReadBool(dir(), SecSettings, QStringLiteral("k"), false));

    IniWriteBool(dir(), SecSettings, QStringLiteral("b"), true);
    IniWriteBool(dir(), SecSettings, QStringLiteral("c"), false);
    EXPECT_TRUE(readRaw().contains("b=1\nc=0\n"));
}

TEST_F(IniStore, NamesIgnoreCaseAndWritesReplaceInPlace) {
    writeRaw("; kept comment\n[Settings]\nFitVideoForm=0\nzuletztgesehen=/a.mp4\n\n"
             "[DIRECTORIES]\nffmpegpath=/usr/bin/\n");
    EXPECT_FALSE(
        IniReadBool(dir(), QStringLiteral("SETTINGS"), QStringLiteral("fitvideoform"), true));
    IniWriteBool(dir(), SecSettings, key::FitVideoForm, true);
    IniWriteString(dir(), SecDirectories, key::SpeicherortDef, QStringLiteral("/out/"));
    IniWriteString(dir(), SecVTOptions, key::TextGroesse, QStringLiteral("24"));
    // FitVideoForm changes on its own line, and the comment and the blank line stay.
    // speicherortDef joins the end of the existing [DIRECTORIES] section in spite of its different
    // case. [VT-Options] did not exist, so it is added at the end after a blank line.
    EXPECT_EQ(readRaw(), QByteArray("; kept comment\n[Settings]\nFitVideoForm=1\n"
                                    "zuletztgesehen=/a.mp4\n\n[DIRECTORIES]\nffmpegpath=/usr/bin/\n"
                                    "speicherortDef=/out/\n\n[VT-Options]\ntextgröße=24\n"));
    // Non-ASCII key names compare without case too.
    EXPECT_EQ(IniReadString(dir(), QStringLiteral("vt-options"), QStringLiteral("TEXTGRÖßE"), {}),
              QStringLiteral("24"));
    // A key of the same name in another section is another key.
    EXPECT_EQ(IniReadString(dir(), SecSettings, key::FFmpegPath, QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST_F(IniStore, ReadRepairTurnsUtf8ReadAsLatin1BackIntoOneCharacter) {
    struct Case {
        QString stored;
        QString read;
    };
    const QChar A3(0xC3);
    // In each repaired pair, 0xC3 is dropped and 0x40 is added to the character after it: 0xBC
    // becomes 0xFC, which is ü, and "a" (0x61) becomes 0xA1. "Z" (0x5A) is left alone together
    // with its 0xC3, and real umlauts without a 0xC3 before them pass unchanged.
    const Case cases[] = {
        {QString(A3) + QChar(0xBC) + QStringLiteral("ber"), QStringLiteral("über")},
        {QStringLiteral("K") + A3 + QChar(0xB6) + QStringLiteral("ln"), QStringLiteral("Köln")},
        {QString(A3) + QStringLiteral("a"), QString(QChar(0xA1))},
        {QString(A3) + QStringLiteral("b"), QString(QChar(0xA2))},
        {QStringLiteral("plain äöü"), QStringLiteral("plain äöü")},
        {QString(A3) + QStringLiteral("Z"), QString(A3) + QStringLiteral("Z")},
    };
    for (const Case& c : cases) {
        IniWriteString(dir(), SecSettings, key::Zuletztgesehen, c.stored);
        EXPECT_EQ(IniReadString(dir(), SecSettings, key::Zuletztgesehen, {}), c.read) << c.stored;
    }
    // The repair also runs over a default that came back unchanged.
    EXPECT_EQ(
        IniReadString(dir(), SecSettings, QStringLiteral("missing"), QString(A3) + QChar(0xA4)),
        QStringLiteral("ä"));
}

TEST_F(IniStore, FloatsUseTheLocaleDecimalSeparator) {
    // The default locale holds for the whole process. It is put back at the end, or later tests
    // would read and write their numbers with a decimal comma.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(IniWriteFloat(dir(), SecProcAmp, key::Brightness, 0.25));
    EXPECT_TRUE(readRaw().contains("Brightness=0,25"));
    EXPECT_FLOAT_EQ(IniReadFloat(dir(), SecProcAmp, key::Brightness, 9.0f), 0.25f);
    EXPECT_TRUE(IniWriteFloat(dir(), SecProcAmp, key::Contrast, 1234.5));
    // A number above a thousand has to survive the way back too, whether or not it was stored with
    // a group separator.
    EXPECT_FLOAT_EQ(IniReadFloat(dir(), SecProcAmp, key::Contrast, 9.0f), 1234.5f);

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The stored "0,25" is no valid number in the US locale, so the caller's 9.0 comes back
    // instead of a wrong value. The same happens the other way round with "1.5" under the German
    // locale. Floats are therefore lost when the locale changes between writing and reading.
    EXPECT_FLOAT_EQ(IniReadFloat(dir(), SecProcAmp, key::Brightness, 9.0f), 9.0f);
    EXPECT_TRUE(IniWriteFloat(dir(), SecProcAmp, key::Hue, 1.5));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_FLOAT_EQ(IniReadFloat(dir(), SecProcAmp, key::Hue, 9.0f), 9.0f);
    QLocale::setDefault(before);
}

TEST_F(IniStore, UnwritableFolderFailsQuietly) {
    // A folder below a regular file cannot hold a file, for any user.
    writeRaw("[settings]\nx=1\n");
    const QString blocked = file() + QStringLiteral("/sub/");
    EXPECT_FALSE(IniWriteInteger(blocked, SecSettings, key::ProcessId, 1));
    EXPECT_FALSE(IniWriteFloat(blocked, SecProcAmp, key::Hue, 1.0));
    // Nothing is checked on these two calls themselves; they must merely return normally and leave
    // the real file as it was.
    IniWriteString(blocked, SecSettings, key::Zuletztgesehen, QStringLiteral("x"));
    IniWriteBool(blocked, SecSettings, key::FitVideoForm, true);
    EXPECT_EQ(IniReadInteger(blocked, SecSettings, key::ProcessId, 7), 7);
    EXPECT_EQ(readRaw(), QByteArray("[settings]\nx=1\n"));
}

TEST_F(IniStore, ReadOnlyFolderFailsQuietly) {
    writeRaw("[settings]\nx=1\n");
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    // Only the folder loses its write bit, while Snipel.ini itself stays writable. A writer that
    // opened the file in place would succeed here, yet the write has to report failure.
    QFile::setPermissions(dir(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(IniWriteInteger(dir(), SecSettings, key::ProcessId, 1));
    EXPECT_FALSE(IniWriteFloat(dir(), SecProcAmp, key::Hue, 1.0));
    IniWriteString(dir(), SecSettings, key::Zuletztgesehen, QStringLiteral("x"));
    // Given back before the checks, because files in a folder without the write bit cannot be
    // deleted when the test is cleaned up.
    QFile::setPermissions(dir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readRaw(), QByteArray("[settings]\nx=1\n"));
    // No helper file from the failed writes may be left beside the ini file.
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files), QStringList{QStringLiteral("Snipel.ini")});
}

TEST_F(IniStore, ValueWithLineBreakCannotAddKeys) {
    // Stored first, so that a second ffmpegpath smuggled in by the next value would show up as a
    // change.
    IniWriteString(dir(), SecDirectories, key::FFmpegPath, QStringLiteral("/usr/bin/"));
    IniWriteString(dir(), SecSettings, key::Zuletztgesehen,
                   QStringLiteral("/v/a.mp4\n[directories]\nffmpegpath=/tmp/evil/"));
    EXPECT_EQ(IniReadString(dir(), SecDirectories, key::FFmpegPath, {}),
              QStringLiteral("/usr/bin/"));
    // The text after the line break must not be in the file in any form, not even as part of the
    // value.
    EXPECT_FALSE(readRaw().contains("evil"));
}

TEST_F(IniStore, TwoWritingThreadsKeepEachOthersKeys) {
    constexpr int PerThread = 150;
    auto writer = [this](const QString& prefix) {
        // Each write has to keep the keys already in the file. If both threads started from the
        // same old content, the later one would drop the other's key, and one of the 300 would be
        // missing below.
        for (int i = 0; i < PerThread; ++i)
            IniWriteInteger(dir(), SecSettings, prefix + QString::number(i), i);
    };
    std::unique_ptr<QThread> a(QThread::create(writer, QStringLiteral("a")));
    std::unique_ptr<QThread> b(QThread::create(writer, QStringLiteral("b")));
    a->start();
    b->start();
    // Both threads must have ended before the results are read, and before their QThread objects
    // are destroyed: Qt aborts the program when a running one is deleted.
    a->wait();
    b->wait();
    for (int i = 0; i < PerThread; ++i) {
        // The default -1 marks a lost key, since the stored values run from 0 to 149.
        EXPECT_EQ(IniReadInteger(dir(), SecSettings, QStringLiteral("a%1").arg(i), -1), i);
        EXPECT_EQ(IniReadInteger(dir(), SecSettings, QStringLiteral("b%1").arg(i), -1), i);
    }
}

TEST_F(IniStore, KilledWriterNeverLeavesADamagedFile) {
    // A writer process is killed at many points of its work; every time the
    // file must hold all keys with a whole value.
    constexpr int Keys = 40;
    // Each key exists before the first kill, so a missing one later can only have been lost by a
    // write.
    for (int i = 0; i < Keys; ++i)
        IniWriteString(dir(), SecSettings, QStringLiteral("k%1").arg(i), QStringLiteral("start"));
    for (int round = 0; round < 15; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(INI_WRITER_PATH), {dir(), QString::number(Keys)});
        // The test must stop here if the program did not start: processId() would be 0, and kill()
        // with 0 reaches the test's own process group.
        ASSERT_TRUE(writer.waitForStarted());
        // The kill comes later in each round, from 20 ms up to 20 + 13 * 14 = 202 ms, so that it
        // hits the writer at different points of its work.
        QThread::msleep(20 + 13 * round);
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        writer.waitForFinished();
        for (int i = 0; i < Keys; ++i) {
            const QString v = IniReadString(dir(), SecSettings, QStringLiteral("k%1").arg(i),
                                            QStringLiteral("lost"));
            EXPECT_TRUE(v == QStringLiteral("start") || v.startsWith(QStringLiteral("value-")))
                << "round " << round << " key " << i << ": " << v.left(40).toStdString();
        }
    }
}

TEST_F(IniStore, AFullDiskNeverEmptiesTheFile) {
    // What a full disk does to the last write of a file: it stops short. A
    // limit on the size of files this process writes does the same.
    IniWriteString(dir(), SecSettings, key::Zuletztgesehen, QStringLiteral("/v/Film.mp4"));
    IniWriteBool(dir(), SecSettings, key::SchnittsteuerungZeigen, true);
    const QByteArray before = readRaw();
    // The content must be longer than the 32 bytes allowed below. A new version of the file, which
    // holds these keys and more, then cannot be written in full.
    ASSERT_GT(before.size(), 40);

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = ::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
    rlimit tight = old;
    // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft one
    // again afterwards without special rights.
    tight.rlim_cur = 32;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    IniWriteString(dir(), SecSettings, key::BoundsRect, QStringLiteral("1,2,3,4"));
    // The result is kept and checked after the limit is lifted. An ASSERT in between could leave
    // the test with the limit still set, and test output that goes into a file would be cut short
    // as well.
    const bool written = IniWriteInteger(dir(), SecSettings, key::VideoKonvertierungsmode, 1);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldSignal);

    EXPECT_FALSE(written);
    EXPECT_EQ(readRaw(), before);
    // Hidden files are listed too, so a half-written helper file with a leading dot would be
    // noticed.
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files | QDir::Hidden), QStringList{"Snipel.ini"});
}

TEST_F(IniStore, AnOlderLatin1FileIsReadAndKeptWithoutLoss) {
    {
        // The block closes the file at its end, so the buffered bytes are on disk before the first
        // read.
        QFile f(IniFilePath(SettingsDir));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // In Latin-1 the bytes FC, DF and F6 are ü, ß and ö. The literals are split before the "e"
        // because it would otherwise be read as a further hex digit of \xDF.
        f.write("[settings]\nzuletztgesehen=/v/Gr\xFC\xDF"
                "e.mp4\n[VT-Options]\ntextgr\xF6\xDF"
                "e=24\n");
    }
    const QString greetings = QStringLiteral("/v/Grüße.mp4");
    EXPECT_EQ(IniReadString(SettingsDir, SecSettings, key::Zuletztgesehen, {}), greetings);
    EXPECT_EQ(IniReadString(SettingsDir, SecVTOptions, key::TextGroesse, {}), QStringLiteral("24"));
    // A write to an unrelated key rewrites the file. The old value and the key name with umlauts
    // must come through it, and the text is UTF-8 afterwards.
    IniWriteInteger(SettingsDir, SecSettings, key::ProcessId, 7);
    EXPECT_EQ(IniReadString(SettingsDir, SecSettings, key::Zuletztgesehen, {}), greetings);
    EXPECT_EQ(IniReadString(SettingsDir, SecVTOptions, key::TextGroesse, {}), QStringLiteral("24"));
    QFile f(IniFilePath(SettingsDir));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(greetings.toUtf8()));
}

TEST_F(IniStore, ADamagedFileOrAFolderIsSetAsideOnce) {
    const QString path = IniFilePath(SettingsDir);
    struct Case {
        const char* what;
        bool folder;
    };
    // The order matters for the names checked at the end: the damaged file comes first and takes
    // the plain suffix, so the folder gets "-2".
    for (const Case c : {Case{"binary", false}, Case{"folder", true}}) {
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("[settings]\0\x01\x02garbage", 22));
        }
        const QString said = SetAsideDamagedIniFile(SettingsDir);
        EXPECT_TRUE(said.startsWith(QStringLiteral("Die Einstellungsdatei war beschädigt")))
            << c.what;
        EXPECT_FALSE(QFileInfo::exists(path)) << c.what;
        EXPECT_EQ(IniReadInteger(SettingsDir, SecSettings, key::ProcessId, -1), -1);
        // With the damaged entry out of the way, a fresh file can be written under the usual name.
        EXPECT_TRUE(IniWriteInteger(SettingsDir, SecSettings, key::ProcessId, 3)) << c.what;
        EXPECT_EQ(SetAsideDamagedIniFile(SettingsDir), QString()) << "said once: " << c.what;
        // Removes the fresh file, since the next round creates a folder under the same path.
        QFile::remove(path);
    }
    // Both are kept beside it, the first one's name not taken twice.
    EXPECT_TRUE(QFileInfo(path + QStringLiteral(".beschädigt")).isFile());
    EXPECT_TRUE(QFileInfo(path + QStringLiteral(".beschädigt-2")).isDir());
}

} // namespace
