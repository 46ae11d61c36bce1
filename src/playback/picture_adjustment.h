#pragma once
// The picture adjustment: brightness, contrast, hue and saturation over the
// player, the stored values loaded and applied at every activation, and the
// rules of the sliders that show them in hundredths of the renderer's units.
// A change while paused is drawn at once on the same frame.
#include "player/mpv_player.h"

#include <QObject>

namespace snipel {

class Settings;

// Clamps `v` to min..max (a value that is no number counts as min), then,
// with a step above 0, puts it on the step nearest to it counted from min
// (ties to even); that may lie above max.
float ClampProcAmpValue(float step, float min, float max, float v);

// A slider counting in hundredths of the renderer's unit.
struct SliderScale {
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    int tickFrequency = 0;
    bool enabled = false;
    bool operator==(const SliderScale&) const = default;
};
// The slider for a range the renderer reported: its bounds, the default as
// position, a tick per step (at least 1); usable when it is no single point.
SliderScale SliderScaleFor(const ProcAmpRange& range);
// A value in hundredths, to nearest with ties to even.
int HundredthsOf(float value);
// Puts the position on the tick nearest to it above the minimum, with the
// frequency f (unchanged when f is 0 or less).
int SnapToTicks(int position, int minimum, int f);
// The position showing `value`: within the slider's bounds, on a tick.
int SliderPositionFor(const SliderScale& slider, float value);
// The picture's place from the four sliders in percent (position x, y,
// size x, y): what lies beyond 100 % is passed on.
OutputRect OutputRectFromSliders(int positionX, int positionY, int sizeX, int sizeY);

// What the user may take back: the values and the place as they stood.
struct PictureState {
    bool valuesKnown = false;
    TProcAmpVals values;
    bool rectKnown = false;
    OutputRect rect;
};

class PictureAdjustment : public QObject {
    Q_OBJECT
public:
    PictureAdjustment(MpvPlayer& player, Settings& settings, QObject* parent = nullptr);

    bool GetProcAmp(TProcAmpVals& values) const { return player_.GetProcAmp(values); }
    bool GetProcAmpRange(ProcAmpFlag property, ProcAmpRange& range) const {
        return player_.GetProcAmpRange(property, range);
    }
    bool GetOutputRect(OutputRect& rect) const { return player_.GetOutputRect(rect); }

    // Sets all four values, each clamped to its range and step when the
    // renderer tells one; a paused picture is drawn again.
    void ApplyProcAmp(const TProcAmpVals& values);
    // One value from a slider: set as given; a paused picture is drawn again.
    void applySingle(ProcAmpFlag property, float value);
    void setOutputRect(const OutputRect& rect);
    void RefreshPausedPicture();

    // At activation: the stored values (the renderer's current ones where
    // none is stored, 0, 1, 0, 1 when it tells none) applied; loaded() tells
    // them.
    TProcAmpVals LoadProcAmpSettings();
    // Stores the renderer's current values; false (nothing written) when it
    // tells none.
    bool SaveProcAmpToSettings();

    PictureState state() const;
    // Puts the values and the place back as `state` holds them.
    void restore(const PictureState& state);

Q_SIGNALS:
    void loaded(const snipel::TProcAmpVals& values);

private:
    MpvPlayer& player_;
    Settings& settings_;
};

} // namespace snipel
