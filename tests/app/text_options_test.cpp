// "Text-Optionen" as a user drives it: typing the text and the size, moving
// the times with the arrow keys, choosing from the lists by keyboard, OK or
// closing; what is stored and shown again at the next showing.
#include "app/text_options_dialog.h"
#include "config/ini_store.h"
#include "config/settings.h"
#include "config/settings_keys.h"
#include "overlay/font_file.h"
#include "overlay/overlay_options.h"
#include "overlay/rich_text.h"

#include "isolated_home.h"
#include "scripted_dialogs.h"
#include "test_main.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimeEdit>
#include <QtTest>

using namespace snipel;

// Drives the text options dialog with synthetic keys and clicks, then checks the settings object
// and the files in a temporary home. Each test builds its own home, settings and dialog, so
// nothing stored carries over between tests. The dialog is modal, so the user's actions are handed
// to showDialog as a function that runs while exec() blocks; results are read after it returns. A
// failing QCOMPARE inside such a function leaves that function alone: the dialog is then closed
// and the rest of the test still runs.
class TextOptionsTest : public QObject {
    Q_OBJECT

    template <typename T = QWidget> T* control(QWidget& w, const char* name) {
        // Finds nothing if the name exists but the widget is of another type than T.
        T* c = w.findChild<T*>(QString::fromUtf8(name));
        // Stops the whole program, so callers use the pointer without a check.
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    // Shows the dialog modally; `user` acts while it is shown.
    void showDialog(Tfrm_textoptionen& d, const std::function<void()>& user) {
        // Queued before exec(), run by the event loop exec() starts. Capturing by reference holds
        // because this method does not return until the dialog is closed.
        QTimer::singleShot(0, &d, [&] {
            user();
            if (d.isVisible())
                d.reject(); // as the title bar's close button
        });
        d.exec();
    }
    // A missing file and a stored empty text both give an empty string; where the difference
    // matters, a test has to ask for the file itself.
    QString storedText(const QString& dir) {
        QFile f(dir + VideotextFileName);
        return f.open(QIODevice::ReadOnly) ? ReadRtf(f.readAll()).text : QString();
    }
    // Typed as a keyboard does, umlauts included.
    static void type(QWidget* w, const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(w, c.toLatin1());
                continue;
            }
            // Key code 0 with the character as the event's text: the widget inserts the text, and
            // no key code for an umlaut is needed.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QApplication::sendEvent(w, &release);
        }
    }
    // Steps one section by one per key press, so 30 presses on the seconds of 0:01:00 give
    // 0:01:30.
    void arrowUp(QTimeEdit* t, QDateTimeEdit::Section section, int times) {
        t->setFocus();
        t->setCurrentSection(section);
        for (int i = 0; i < times; ++i)
            QTest::keyClick(t, Qt::Key_Up);
    }

private Q_SLOTS:
    void okStoresEverythingAndTheNextShowingShowsIt() {
        test::IsolatedHome home;
        const QString dir = home.settingsDir();
        QDir().mkpath(dir);
        Settings settings{{dir, dir}};
        test::ScriptedDialogs dialogs;
        Tfrm_textoptionen d(settings, dialogs, nullptr);
        showDialog(d, [&] {
            auto* text = control<QTextEdit>(d, "mem_videotext");
            text->setFocus();
            type(text, QStringLiteral("Grüße aus Köln"));
            QTest::keyClick(text, Qt::Key_Return);
            QTest::keyClicks(text, QStringLiteral("100% Urlaub"));
            // Strg+A and Delete empty the field; a letter does nothing.
            auto* size = control<QLineEdit>(d, "ed_textgröße");
            QTest::mouseClick(size, Qt::LeftButton);
            QTest::keyClick(size, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(size, Qt::Key_Delete);
            // Checked before typing, as leftover text would mix with the new size.
            QCOMPARE(size->text(), QString());
            // The x is dropped and the rest kept: 20% is stored.
            QTest::keyClicks(size, QStringLiteral("2x0%"));
            arrowUp(control<QTimeEdit>(d, "tp_textTimeStart"), QDateTimeEdit::MinuteSection, 1);
            arrowUp(control<QTimeEdit>(d, "tp_textTimeStart"), QDateTimeEdit::SecondSection, 30);
            // The end has to lie after the start, or OK is refused. Stored in seconds, 1 min 30 s
            // becomes 90 and 2 min becomes 120.
            arrowUp(control<QTimeEdit>(d, "tp_textTimeEnd"), QDateTimeEdit::MinuteSection, 2);
            auto* colour = control<QComboBox>(d, "cb_textfarbe");
            colour->setFocus();
            QTest::keyClicks(colour, QStringLiteral("Yellow"));
            auto* abstand = control<QLineEdit>(d, "ed_abstand");
            abstand->selectAll();
            // Left empty on purpose: an empty distance is stored as 0.
            QTest::keyClick(abstand, Qt::Key_Backspace);
            QTest::mouseClick(control<QRadioButton>(d, "rg_textpos_6"), Qt::LeftButton);
            QTest::mouseClick(control<QRadioButton>(d, "rg_textbox_0"), Qt::LeftButton);
            QTest::mouseClick(control<QPushButton>(d, "btn_ok"), Qt::LeftButton);
        });
        // OK has already hidden the dialog, so showDialog skips its reject() and the result stays
        // Accepted.
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(settings.textgroesse(), QStringLiteral("20%"));
        QCOMPARE(settings.zeitvon(), QStringLiteral("90"));
        QCOMPARE(settings.zeitbis(), QStringLiteral("120"));
        QCOMPARE(settings.fontcolor(), 80);
        QCOMPARE(settings.textpos(), 6);
        QCOMPARE(settings.textbox(), QStringLiteral("0"));
        QCOMPARE(settings.abstand(), QStringLiteral("0"));
        QCOMPARE(storedText(dir), QStringLiteral("Grüße aus Köln\n100% Urlaub"));

        // Shown again: as stored.
        showDialog(d, [&] {
            QCOMPARE(control<QTextEdit>(d, "mem_videotext")->toPlainText(),
                     QStringLiteral("Grüße aus Köln\n100% Urlaub"));
            // The field was left empty by hand, so the 0 shows that the stored value is displayed,
            // not what was last in the field.
            QCOMPARE(control<QLineEdit>(d, "ed_abstand")->text(), QStringLiteral("0"));
            QCOMPARE(control<QTimeEdit>(d, "tp_textTimeStart")->time(), QTime(0, 1, 30));
            QCOMPARE(control<QComboBox>(d, "cb_textfarbe")->currentText(),
                     QStringLiteral("Yellow"));
            QVERIFY(control<QRadioButton>(d, "rg_textpos_6")->isChecked());
        });
    }

    // The preview shows the font the overlay burns: for a font that is not
    // installed, not a symbol font that happens to match its name best.
    void thePreviewShowsTheFontTheOverlayBurns() {
        test::IsolatedHome home;
        const QString dir = home.settingsDir();
        QDir().mkpath(dir);
        Settings settings{{dir, dir}};
        test::ScriptedDialogs dialogs;
        Tfrm_textoptionen d(settings, dialogs, nullptr);
        showDialog(d, [&] {
            auto* text = control<QTextEdit>(d, "mem_videotext");
            // A QTextEdit takes mouse events on its viewport, but keys on itself.
            QTest::mouseClick(text->viewport(), Qt::LeftButton);
            QTest::keyClicks(text, QStringLiteral("Hallo"));
            // Typed into the empty editor: white on the black box, as burnt.
            QTextCursor end(text->document());
            end.movePosition(QTextCursor::End);
            const QTextCharFormat typed = end.charFormat();
            // Text without a colour of its own is drawn in the palette's text colour, so either
            // source may supply the white.
            QCOMPARE(typed.hasProperty(QTextFormat::ForegroundBrush)
                         ? typed.foreground().color()
                         : text->palette().color(QPalette::Text),
                     QColor(Qt::white));
            QCOMPARE(text->palette().color(QPalette::Base), QColor(Qt::black));
            auto* fonts = control<QComboBox>(d, "cb_fonts");
            fonts->setFocus();
            QTest::keyClicks(fonts, QStringLiteral("impact"));
            QCOMPARE(fonts->currentText(), QStringLiteral("impact"));
            const QString burnt = FindFontFile(QStringLiteral("impact"), QStringLiteral("Hallo"));
            QVERIFY(!burnt.contains(QStringLiteral("D050000L")));
            // Holds where impact is not installed and DejaVu Sans is.
            QCOMPARE(text->currentFont().family(), QStringLiteral("DejaVu Sans"));
            QTextCursor all(text->document());
            all.select(QTextCursor::Document);
            // With a selection, charFormat() reads the character before its end: the last letter
            // of Hallo, typed before the font was chosen. Text already there has to change too,
            // not just what is typed next.
            QCOMPARE(all.charFormat().font().family(), QStringLiteral("DejaVu Sans"));
        });
    }

    void closedOrWithItsTimesTheWrongWayRoundNothingIsStored() {
        test::IsolatedHome home;
        const QString dir = home.settingsDir();
        QDir().mkpath(dir);
        Settings settings{{dir, dir}};
        settings.setFontcolor(129); // Snow, stored by its second place
        test::ScriptedDialogs dialogs;
        Tfrm_textoptionen d(settings, dialogs, nullptr);
        // Read after the dialog is built and before it is shown, so the later comparison covers
        // just the showing.
        const QByteArray before = [&] {
            QFile f(dir + IniFileName);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        showDialog(d, [&] {
            QCOMPARE(control<QComboBox>(d, "cb_textfarbe")->currentText(), QStringLiteral("Snow"));
            QTest::mouseClick(control<QRadioButton>(d, "rg_textpos_0"), Qt::LeftButton);
            // The end stays at 0, so a start of 5 seconds is already too late.
            arrowUp(control<QTimeEdit>(d, "tp_textTimeStart"), QDateTimeEdit::SecondSection, 5);
            QTest::mouseClick(control<QPushButton>(d, "btn_ok"), Qt::LeftButton);
            QCOMPARE(dialogs.texts(QStringLiteral("message")),
                     QStringList{QStringLiteral("Zeit von ist größer als Zeit bis")});
            QVERIFY(d.isVisible()); // it stays open
        });
        // OK was refused, so it is showDialog's reject() that ends the showing.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QFile f(dir + IniFileName);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Byte for byte: the clicked position 0 must not have reached the file either.
        QCOMPARE(f.readAll(), before);
        QVERIFY(!QFile::exists(dir + VideotextFileName));
    }
};

SNIPEL_TEST_MAIN(QApplication, TextOptionsTest)
#include "text_options_test.moc"
