/*
 * Carries brightness, contrast, hue and saturation between the settings, the sliders and the
 * player, along with the picture's output rectangle. Loading starts from the player's values,
 * overlays the stored ones and applies them through ApplyProcAmp; saving reads back what the
 * player reports. Every change made here ends in RefreshPausedPicture. Sliders work in whole
 * hundredths, converted by the free functions.
 */
#include "playback/picture_adjustment.h"

#include "config/settings.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace snipel {

namespace {

QString keyOf(ProcAmpFlag property) {
    switch (property) {
    case ProcAmp_Contrast:
        return QStringLiteral("Contrast");
    case ProcAmp_Hue:
        return QStringLiteral("Hue");
    case ProcAmp_Saturation:
        return QStringLiteral("Saturation");
    default:
        return QStringLiteral("Brightness");
    }
}

// A float as the decimal number it was meant to be (0.37, not 0.3700000048).
double decimalOf(float value) {
    return QString::number(value, 'g', 7).toDouble();
}

} // namespace

float ClampProcAmpValue(float step, float min, float max, float v) {
    // Written as a negated comparison so that NaN, for which every comparison is false, also
    // becomes min.
    if (!(v >= min))
        v = min;
    if (v > max)
        v = max;
    // A step that is no number would make the value none: no step then.
    if (step > 0)
        v = min + step * std::nearbyint((v - min) / step);
    return v;
}

int HundredthsOf(float value) {
    return static_cast<int>(std::nearbyint(static_cast<double>(value) * 100.0));
}

SliderScale SliderScaleFor(const ProcAmpRange& range) {
    SliderScale s;
    s.minimum = HundredthsOf(range.MinValue);
    s.maximum = HundredthsOf(range.MaxValue);
    s.position = HundredthsOf(range.DefaultValue);
    // A step below half a hundredth rounds to 0, so the frequency is held at 1 or more.
    s.tickFrequency = std::max(1, HundredthsOf(range.StepSize));
    s.enabled = s.minimum != s.maximum;
    return s;
}

int SnapToTicks(int position, int minimum, int f) {
    if (f <= 0)
        return position;
    // Adding f / 2 makes the integer division round to nearest: position -63, minimum -100 and f
    // 10 give 42 / 10 = 4, so -60. A position halfway between two ticks goes up.
    return ((position - minimum + f / 2) / f) * f + minimum;
}

int SliderPositionFor(const SliderScale& slider, float value) {
    // The inner max keeps the bounds in order for std::clamp when a range has its maximum below
    // its minimum.
    const int position =
        std::clamp(HundredthsOf(value), slider.minimum, std::max(slider.minimum, slider.maximum));
    return SnapToTicks(position, slider.minimum, slider.tickFrequency);
}

OutputRect OutputRectFromSliders(int positionX, int positionY, int sizeX, int sizeY) {
    // The sizes become right and bottom edges: position 10, 20 with size 50, 50 gives 0.1, 0.2,
    // 0.6, 0.7.
    return {static_cast<float>(positionX) / 100.0f, static_cast<float>(positionY) / 100.0f,
            static_cast<float>(positionX + sizeX) / 100.0f,
            static_cast<float>(positionY + sizeY) / 100.0f};
}

PictureAdjustment::PictureAdjustment(MpvPlayer& player, Settings& settings, QObject* parent)
    : QObject(parent), player_(player), settings_(settings) {}

void PictureAdjustment::ApplyProcAmp(const TProcAmpVals& values) {
    TProcAmpVals v = values;
    for (const ProcAmpFlag p : ProcAmpProperties) {
        ProcAmpRange range;
        // A property without a reported range keeps the value the caller gave.
        if (player_.GetProcAmpRange(p, range))
            ValueOf(v, p) =
                ClampProcAmpValue(range.StepSize, range.MinValue, range.MaxValue, ValueOf(v, p));
    }
    player_.SetProcAmp(ProcAmp_All, v);
    RefreshPausedPicture();
}

void PictureAdjustment::applySingle(ProcAmpFlag property, float value) {
    // Only the field for the property is filled in; the flag passed to SetProcAmp names the one
    // that is meant.
    TProcAmpVals v;
    ValueOf(v, property) = value;
    player_.SetProcAmp(property, v);
    RefreshPausedPicture();
}

void PictureAdjustment::setOutputRect(const OutputRect& rect) {
    player_.SetOutputRect(rect);
    RefreshPausedPicture();
}

void PictureAdjustment::RefreshPausedPicture() {
    player_.RefreshPausedPicture();
}

TProcAmpVals PictureAdjustment::LoadProcAmpSettings() {
    TProcAmpVals v;
    if (!player_.GetProcAmp(v))
        v = TProcAmpVals{};
    // The value already in v serves as the fallback for a key that is not stored.
    for (const ProcAmpFlag p : ProcAmpProperties)
        ValueOf(v, p) = settings_.procAmp(keyOf(p), ValueOf(v, p));
    // ApplyProcAmp limits its own copy, so the signal and the return value carry the values as
    // loaded, before clamping.
    ApplyProcAmp(v);
    Q_EMIT loaded(v);
    return v;
}

bool PictureAdjustment::SaveProcAmpToSettings() {
    TProcAmpVals v;
    if (!player_.GetProcAmp(v))
        return false;
    for (const ProcAmpFlag p : ProcAmpProperties)
        settings_.setProcAmp(keyOf(p), decimalOf(ValueOf(v, p)));
    return true;
}

PictureState PictureAdjustment::state() const {
    PictureState s;
    s.valuesKnown = player_.GetProcAmp(s.values);
    s.rectKnown = player_.GetOutputRect(s.rect);
    return s;
}

void PictureAdjustment::restore(const PictureState& state) {
    // Sent straight to the player without clamping, so the saved values go back unchanged; a part
    // that was not known when the state was taken is left alone.
    if (state.valuesKnown)
        player_.SetProcAmp(ProcAmp_All, state.values);
    if (state.rectKnown)
        player_.SetOutputRect(state.rect);
    RefreshPausedPicture();
}

} // namespace snipel
