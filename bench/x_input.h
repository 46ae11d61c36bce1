#pragma once
// Clicks on the X screen as a user's mouse does (XTest), for the benchmark.
namespace bench {

// False when there is no X display or no XTest.
bool clickAt(int x, int y);
// Presses the keys together and lets them go ("Control_L", "Shift_L", "w").
bool pressKeys(const char* const* keys, int count);

} // namespace bench
