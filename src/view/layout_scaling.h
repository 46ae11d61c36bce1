#pragma once
// Scaling of the window's layout sizes on screens taller than 1000 pixels.

namespace snipel {

struct LayoutSizes {
    int MinCutViewWidth; // least client width of the video while the cut panel shows
    int CutPanelHeight;  // height of the cut panel
    int StandardWidth;   // window width of the standard view
    int StandardBottom;  // bottom edge (screen y) of the standard-view window
    bool operator==(const LayoutSizes&) const = default;
};

inline constexpr LayoutSizes BaseLayoutSizes{754, 150, 1000, 675};

// Round to nearest, ties to even.
int RoundHalfEven(double v);

// The sizes for a screen of this height: unchanged up to 1000 pixels, else
// each base size times height / 900.
LayoutSizes ScaledLayoutSizes(int screenHeight);

// The factor the window's contents are scaled by (1 when not scaled).
double LayoutScaleFactor(int screenHeight);

} // namespace snipel
