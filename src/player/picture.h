#pragma once
// The picture values the renderer offers (brightness, contrast, hue,
// saturation) in its own units, their ranges, and where on the video area
// the picture is drawn. mpv's equalizer counts -100..100 for each; our
// units are the ones users know: brightness -1..1 added to the light,
// contrast and saturation 0..2 as factors, hue -180..180 degrees. The step
// of each range is one of mpv's units, so every value in steps reaches mpv
// unchanged.
#include <array>

namespace snipel {

// The four values, in this order.
struct TProcAmpVals {
    float Brightness = 0;
    float Contrast = 1;
    float Hue = 0;
    float Saturation = 1;
};

// A property, and a set of them as flags.
enum ProcAmpFlag : int {
    ProcAmp_Brightness = 1,
    ProcAmp_Contrast = 2,
    ProcAmp_Hue = 4,
    ProcAmp_Saturation = 8,
    ProcAmp_All = 15,
};

constexpr std::array<ProcAmpFlag, 4> ProcAmpProperties{ProcAmp_Brightness, ProcAmp_Contrast,
                                                       ProcAmp_Hue, ProcAmp_Saturation};

struct ProcAmpRange {
    float MinValue = 0;
    float MaxValue = 0;
    float DefaultValue = 0;
    float StepSize = 0;
};

// Left, top, right, bottom of the picture, in parts of its usual place on
// the video area (0, 0, 1, 1: where it fits). Beyond 1 it is cut off.
struct OutputRect {
    float left = 0;
    float top = 0;
    float right = 1;
    float bottom = 1;
    bool operator==(const OutputRect&) const = default;
};

float& ValueOf(TProcAmpVals& values, ProcAmpFlag property);
float ValueOf(const TProcAmpVals& values, ProcAmpFlag property);

// The renderer's range of a property.
ProcAmpRange RendererRange(ProcAmpFlag property);
// mpv's equalizer value (-100..100) for a value in our units, and back.
int MpvEqualizerValue(ProcAmpFlag property, float value);
float ValueFromMpvEqualizer(ProcAmpFlag property, int mpvValue);
// mpv's option name of the property.
const char* MpvEqualizerName(ProcAmpFlag property);

// mpv's scale and pan (x, y) that draw the picture in `rect`.
struct MpvPlacement {
    double scaleX = 1, scaleY = 1, panX = 0, panY = 0;
};
MpvPlacement MpvPlacementFor(const OutputRect& rect);

} // namespace snipel
