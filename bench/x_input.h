#pragma once
// Clicks on the X screen as a user's mouse does (XTest), for the benchmark.
namespace bench {

// False when there is no X display or no XTest.
bool clickAt(int x, int y);

} // namespace bench
