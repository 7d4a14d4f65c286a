#pragma once
// Under ctest every test that needs an X server runs under one (tests/CMakeLists.txt), so a test
// that skips for want of a display, Xvfb or xdotool there was left out of those registrations and
// would never run. With TABRIX_NO_DISPLAY_SKIPS set (ctest sets it) such a skip fails the test.

namespace testsupport {

// Call from main() before RUN_ALL_TESTS().
void FailSkipsForWantOfADisplay();

}  // namespace testsupport
