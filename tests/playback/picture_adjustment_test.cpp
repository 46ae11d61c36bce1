// The picture values: the rules of clamping, snapping and the slider scale
// as tables, and what an activation applies through a real player (libmpv,
// null outputs) from a real settings file.
#include "playback/picture_adjustment.h"
#include "playback/title_session.h"

#include "config/ini_store.h"
#include "config/settings_keys.h"

#include "title_fixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

#include <mpv/client.h>

using namespace snipel;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

TEST(PictureRules, ClampingPutsTheValueInItsRangeAndOnItsStep) {
    struct Case {
        float step, min, max, v, expected;
    };
    for (const Case c : {
             Case{0.25f, 0, 10, 2.37f, 2.25f},                   // 9.48 steps: 9
             Case{3, 0, 10, 9.9f, 9},                            // clamped 9.9, 3.3 steps: 3
             Case{0, 0, 10, 12, 10},                             // no step: only clamped
             Case{0, 0, 10, -5, 0}, Case{0.01f, -1, 1, NaN, -1}, // no number: the minimum
             Case{4, 0, 10, 10, 8},                              // 2.5 steps: ties to even
             Case{4, 0, 10, 6, 8},                               // 1.5 steps: ties to even
             Case{6, 0, 10, 10, 12},           // the step may lead above the maximum
             Case{NaN, 0, 10, 7, 7},           // a step that is no number: no step
             Case{1.8f, -180, 180, 30, 30.6f}, // our hue: one of mpv's units
         })
        EXPECT_NEAR(ClampProcAmpValue(c.step, c.min, c.max, c.v), c.expected, 1e-4)
            << c.step << ' ' << c.min << ' ' << c.max << ' ' << c.v;
}

TEST(PictureRules, SlidersCountInHundredthsWithATickPerStep) {
    struct Case {
        ProcAmpRange range;
        SliderScale expected;
    };
    for (const Case& c : {
             Case{{-100, 100, 0, 0.1f}, {-10000, 10000, 0, 10, true}},
             Case{{0, 10, 1, 0}, {0, 1000, 100, 1, true}},      // step 0: a tick per hundredth
             Case{{1, 1, 1, 0.5f}, {100, 100, 100, 50, false}}, // a single point: unusable
             // Our renderer's four.
             Case{RendererRange(ProcAmp_Brightness), {-100, 100, 0, 1, true}},
             Case{RendererRange(ProcAmp_Contrast), {0, 200, 100, 1, true}},
             Case{RendererRange(ProcAmp_Hue), {-18000, 18000, 0, 180, true}},
             Case{RendererRange(ProcAmp_Saturation), {0, 200, 100, 1, true}},
         })
        EXPECT_EQ(SliderScaleFor(c.range), c.expected)
            << c.range.MinValue << ".." << c.range.MaxValue;

    struct Snap {
        int position, minimum, f, expected;
    };
    for (const Snap s : {Snap{-38, -100, 25, -50}, Snap{-37, -100, 25, -25}, Snap{62, 0, 25, 50},
                         Snap{63, 0, 25, 75}, Snap{7, 0, 0, 7}, Snap{7, 0, 1, 7}})
        EXPECT_EQ(SnapToTicks(s.position, s.minimum, s.f), s.expected) << s.position;

    // A value shown: in hundredths (ties to even), within the bounds, on a tick.
    const SliderScale steps{0, 1000, 0, 25, true};
    EXPECT_EQ(SliderPositionFor(steps, 2.37f), 225);
    EXPECT_EQ(SliderPositionFor(steps, 99.f), 1000);
    EXPECT_EQ(SliderPositionFor(steps, -3.f), 0);
    EXPECT_EQ(HundredthsOf(0.125f), 12);
    EXPECT_EQ(HundredthsOf(0.135f), 14); // 13.5 in float: just above
}

TEST(PictureRules, ThePlaceComesFromPositionAndSize) {
    const OutputRect r = OutputRectFromSliders(20, 0, 100, 100);
    EXPECT_FLOAT_EQ(r.left, 0.2f);
    EXPECT_FLOAT_EQ(r.right, 1.2f);
    EXPECT_FLOAT_EQ(r.top, 0.0f);
    EXPECT_FLOAT_EQ(r.bottom, 1.0f);
    // mpv's scale and pan that put the picture there.
    struct Case {
        OutputRect rect;
        MpvPlacement expected;
    };
    for (const Case& c :
         {Case{{0, 0, 1, 1}, {1, 1, 0, 0}}, Case{{0.2f, 0, 1.2f, 1}, {1, 1, 0.2, 0}},
          Case{{0, 0, 0.5f, 0.5f}, {0.5, 0.5, -0.5, -0.5}},
          Case{{0.5f, 0.25f, 1, 0.75f}, {0.5, 0.5, 0.5, 0}}}) {
        const MpvPlacement p = MpvPlacementFor(c.rect);
        EXPECT_NEAR(p.scaleX, c.expected.scaleX, 1e-6);
        EXPECT_NEAR(p.scaleY, c.expected.scaleY, 1e-6);
        EXPECT_NEAR(p.panX, c.expected.panX, 1e-6);
        EXPECT_NEAR(p.panY, c.expected.panY, 1e-6);
    }
}

TEST(PictureRules, EveryValueInStepsReachesMpvUnchanged) {
    for (const ProcAmpFlag p : ProcAmpProperties) {
        const ProcAmpRange r = RendererRange(p);
        EXPECT_EQ(MpvEqualizerValue(p, r.MinValue), -100);
        EXPECT_EQ(MpvEqualizerValue(p, r.MaxValue), 100);
        EXPECT_EQ(MpvEqualizerValue(p, r.DefaultValue), 0);
        for (int i = -100; i <= 100; ++i)
            ASSERT_EQ(MpvEqualizerValue(p, ValueFromMpvEqualizer(p, i)), i) << p << ' ' << i;
    }
    EXPECT_EQ(MpvEqualizerValue(ProcAmp_Contrast, 7.0f), 100); // beyond: mpv's end
}

class PictureActivation : public test::TitleFixture {
protected:
    void SetUp() override {
        TitleFixture::SetUp();
        clip = video(QStringLiteral("bild.mp4"));
    }
    bool activate() { return TitleFixture::activate(clip); }
    // What mpv itself holds, once it has taken what was set.
    qint64 mpvValue(const char* name) {
        qint64 v = -1000;
        QTest::qWait(50);
        mpv_get_property(player.handle(), name, MPV_FORMAT_INT64, &v);
        return v;
    }
    void storeValue(const char* name, const char* value) {
        IniWriteString(SettingsDir, SecProcAmp, QString::fromLatin1(name),
                       QString::fromLatin1(value));
    }
    QString clip;
};

TEST_F(PictureActivation, TheStoredValuesAreAppliedAtEveryActivation) {
    // Before any video the renderer tells nothing.
    TProcAmpVals v;
    EXPECT_FALSE(picture.GetProcAmp(v));
    ProcAmpRange range;
    EXPECT_FALSE(picture.GetProcAmpRange(ProcAmp_Hue, range));

    storeValue("Brightness", "0.25");
    storeValue("Contrast", "2.37"); // above its range: 2
    storeValue("Hue", "30");        // on mpv's 1.8 degree steps: 30.6
    storeValue("Saturation", "kein Wert");
    QSignalSpy loaded(&picture, &PictureAdjustment::loaded);
    ASSERT_TRUE(activate());
    ASSERT_EQ(loaded.size(), 1);
    ASSERT_TRUE(picture.GetProcAmp(v));
    EXPECT_FLOAT_EQ(v.Brightness, 0.25f);
    EXPECT_FLOAT_EQ(v.Contrast, 2.0f);
    EXPECT_NEAR(v.Hue, 30.6f, 1e-4);
    EXPECT_FLOAT_EQ(v.Saturation, 1.0f); // unreadable: the renderer's own
    EXPECT_EQ(mpvValue("brightness"), 25);
    EXPECT_EQ(mpvValue("contrast"), 100);
    EXPECT_EQ(mpvValue("hue"), 17);
    EXPECT_EQ(mpvValue("saturation"), 0);

    // Without stored values the renderer's current ones stay, clamped.
    ASSERT_TRUE(QFile::remove(IniFilePath(SettingsDir)));
    picture.applySingle(ProcAmp_Saturation, 0.5f);
    ASSERT_TRUE(activate());
    ASSERT_TRUE(picture.GetProcAmp(v));
    EXPECT_FLOAT_EQ(v.Brightness, 0.25f);
    EXPECT_FLOAT_EQ(v.Saturation, 0.5f);
    EXPECT_EQ(mpvValue("saturation"), -50);
}

TEST_F(PictureActivation, SavingStoresWhatTheRendererHoldsAndNothingWithoutAVideo) {
    EXPECT_FALSE(picture.SaveProcAmpToSettings());
    EXPECT_EQ(
        IniReadString(SettingsDir, SecProcAmp, QStringLiteral("Contrast"), QStringLiteral("-")),
        QStringLiteral("-"));
    ASSERT_TRUE(activate());
    picture.applySingle(ProcAmp_Contrast, 1.37f);
    EXPECT_TRUE(picture.SaveProcAmpToSettings());
    EXPECT_EQ(IniReadString(SettingsDir, SecProcAmp, QStringLiteral("Contrast"), {}),
              QStringLiteral("1.37"));
    EXPECT_EQ(IniReadString(SettingsDir, SecProcAmp, QStringLiteral("Brightness"), {}),
              QStringLiteral("0"));
}

TEST_F(PictureActivation, AChangeWhilePausedRedrawsTheSameFrame) {
    ASSERT_TRUE(activate());
    player.pause();
    // The player tells a pause at once; mpv's news of the play before it may
    // still come: paused is paused once mpv itself says so and its news is in.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            int paused = 0;
            mpv_get_property(player.handle(), "pause", MPV_FORMAT_FLAG, &paused);
            return paused != 0;
        },
        5000));
    QTest::qWait(100);
    ASSERT_EQ(player.state(), PlayState::Paused);
    const qint64 at = player.position();
    QSignalSpy redraw(&player, &MpvPlayer::pictureRedrawWanted);
    picture.applySingle(ProcAmp_Brightness, 0.5f);
    EXPECT_TRUE(redraw.isEmpty()); // not before mpv has the value
    ASSERT_TRUE(redraw.wait(3000));
    EXPECT_EQ(redraw.size(), 1);
    EXPECT_EQ(player.position(), at);
    EXPECT_EQ(player.state(), PlayState::Paused);
    // While playing, the next frame shows it anyway.
    player.play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == PlayState::Playing; }, 5000));
    picture.applySingle(ProcAmp_Brightness, 0.1f);
    EXPECT_FALSE(redraw.wait(300));
}

} // namespace
