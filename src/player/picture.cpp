#include "player/picture.h"

#include <algorithm>
#include <cmath>

namespace snipel {

namespace {

constexpr int MpvLimit = 100;
// One of mpv's hue units in degrees: -100..100 covers -180..180.
constexpr float HueUnit = 1.8f;

int toMpv(double units) {
    return std::clamp(static_cast<int>(std::lround(units)), -MpvLimit, MpvLimit);
}

// mpv draws a picture placed `pan` of its own size off its centred place;
// this puts its near edge at `start` (in parts of the usual place) for a size
// of `size`. Its pan reaches no further than 3 picture sizes.
double panFor(float start, float size) {
    if (size <= 0)
        return 0;
    return std::clamp((start + (size - 1.0) / 2.0) / size, -3.0, 3.0);
}

} // namespace

float& ValueOf(TProcAmpVals& values, ProcAmpFlag property) {
    switch (property) {
    case ProcAmp_Contrast:
        return values.Contrast;
    case ProcAmp_Hue:
        return values.Hue;
    case ProcAmp_Saturation:
        return values.Saturation;
    default:
        return values.Brightness;
    }
}

float ValueOf(const TProcAmpVals& values, ProcAmpFlag property) {
    return ValueOf(const_cast<TProcAmpVals&>(values), property);
}

ProcAmpRange RendererRange(ProcAmpFlag property) {
    switch (property) {
    case ProcAmp_Contrast:
    case ProcAmp_Saturation:
        return {0.0f, 2.0f, 1.0f, 0.01f};
    case ProcAmp_Hue:
        return {-180.0f, 180.0f, 0.0f, HueUnit};
    default:
        return {-1.0f, 1.0f, 0.0f, 0.01f};
    }
}

int MpvEqualizerValue(ProcAmpFlag property, float value) {
    switch (property) {
    case ProcAmp_Contrast:
    case ProcAmp_Saturation:
        return toMpv((value - 1.0) * 100.0);
    case ProcAmp_Hue:
        return toMpv(value / HueUnit);
    default:
        return toMpv(value * 100.0);
    }
}

float ValueFromMpvEqualizer(ProcAmpFlag property, int mpvValue) {
    switch (property) {
    case ProcAmp_Contrast:
    case ProcAmp_Saturation:
        return 1.0f + static_cast<float>(mpvValue) / 100.0f;
    case ProcAmp_Hue:
        return static_cast<float>(mpvValue) * HueUnit;
    default:
        return static_cast<float>(mpvValue) / 100.0f;
    }
}

const char* MpvEqualizerName(ProcAmpFlag property) {
    switch (property) {
    case ProcAmp_Contrast:
        return "contrast";
    case ProcAmp_Hue:
        return "hue";
    case ProcAmp_Saturation:
        return "saturation";
    default:
        return "brightness";
    }
}

MpvPlacement MpvPlacementFor(const OutputRect& rect) {
    const float width = std::max(0.0f, rect.right - rect.left);
    const float height = std::max(0.0f, rect.bottom - rect.top);
    return {width, height, panFor(rect.left, width), panFor(rect.top, height)};
}

} // namespace snipel
