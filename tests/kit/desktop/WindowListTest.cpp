#include "kit/desktop/WindowList.h"

#include <gtest/gtest.h>

#include "kit/desktop/SimulatedDesktopFile.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"

namespace kit {
namespace {

constexpr auto kWindowsFile = R"({
  "screenRecordingAllowed": true,
  "applications": [
    {"pid": 1, "name": "Finder", "windows": [{"number": 9, "name": "", "layer": -2147483603,
        "bounds": {"x": 0, "y": 0, "w": 1512, "h": 982}}]},
    {"pid": 2, "name": "Dock", "windows": [{"number": 8, "name": "Dock", "layer": 20,
        "bounds": {"x": 356, "y": 910, "w": 800, "h": 72}}]},
    {"pid": 3, "name": "Editor",
     "accessibility": {"AXChildren": [{"id": "doc", "AXRole": "AXWindow", "AXTitle": "Notes.txt",
        "AXPosition": {"x": 100, "y": 50}, "AXSize": {"w": 800, "h": 600}}]},
     "windows": [{"number": 31, "element": "doc"},
                 {"number": 32, "name": "Activity window for Editor", "sharingState": 0, "onScreen": false}]},
    {"pid": 4, "name": "Browser",
     "windows": [{"number": 41, "name": "Start Page", "bounds": {"x": 0, "y": 25, "w": 1512, "h": 957}, "sharingState": 2}]}
  ],
  "frontmost": 3
})";

// Owner process identifier and window number of each entry, front to back.
std::vector<std::pair<long long, long long>> order(Value::Array const& windows)
{
    std::vector<std::pair<long long, long long>> result;
    for (auto const& window : windows)
        result.emplace_back(*window[kWindowOwnerPIDKey].asInteger(), *window[kWindowNumberKey].asInteger());
    return result;
}

class WindowListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto loaded = SimulatedDesktopFile::parse(kWindowsFile, "windows.json");
        ASSERT_TRUE(loaded.ok()) << loaded.error().message;
        desktop.emplace(loaded.value());
    }

    testing::ManualClock clock;
    std::optional<testing::InstalledDesktop> desktop;
};

TEST_F(WindowListTest, WindowsComeFrontToBackByLayerThenByTheOrderApplicationsCameForward)
{
    using Order = std::vector<std::pair<long long, long long>>;
    EXPECT_EQ(order(WindowList::copyWindowInfo(WindowListOption::All)),
        (Order { { 2, 8 }, { 3, 31 }, { 3, 32 }, { 4, 41 }, { 1, 9 } }));
    EXPECT_EQ(order(WindowList::copyWindowInfo(WindowListOption::OnScreenOnly | WindowListOption::ExcludeDesktopElements)),
        (Order { { 2, 8 }, { 3, 31 }, { 4, 41 } }));
    ASSERT_TRUE((*desktop)->activate(4).ok());
    EXPECT_EQ(order(WindowList::copyWindowInfo(WindowListOption::OnScreenOnly | WindowListOption::ExcludeDesktopElements)),
        (Order { { 2, 8 }, { 4, 41 }, { 3, 31 } }));
    EXPECT_EQ(order(WindowList::copyWindowInfo(WindowListOption::OnScreenOnly)),
        (Order { { 2, 8 }, { 4, 41 }, { 3, 31 }, { 1, 9 } }));
}

TEST_F(WindowListTest, AnEntryHoldsThePlatformsKeysAndFollowsItsAccessibilityWindow)
{
    auto windows = WindowList::copyWindowInfo(WindowListOption::OnScreenOnly | WindowListOption::ExcludeDesktopElements);
    ASSERT_EQ(windows.size(), 3u);
    auto const& editor = windows[1];
    EXPECT_EQ(editor.description(),
        "{kCGWindowBounds: {Height: 600, Width: 800, X: 100, Y: 50}, kCGWindowIsOnscreen: true, kCGWindowLayer: 0, "
        "kCGWindowName: \"Notes.txt\", kCGWindowNumber: 31, kCGWindowOwnerName: \"Editor\", kCGWindowOwnerPID: 3, "
        "kCGWindowSharingState: 1}");
    (*desktop)->elementWithIdentifier("doc")->setAttribute("AXTitle", "Notes.txt — Edited");
    EXPECT_EQ(WindowList::copyWindowInfo(WindowListOption::OnScreenOnly)[1][kWindowNameKey], Value("Notes.txt — Edited"));
    EXPECT_EQ(windows[2][kWindowSharingStateKey], Value(2));
}

TEST_F(WindowListTest, NamesAreLeftOutWithoutScreenRecordingAccess)
{
    (*desktop)->setScreenRecordingAllowed(false);
    EXPECT_FALSE(WindowList::preflightScreenCaptureAccess());
    for (auto const& window : WindowList::copyWindowInfo(WindowListOption::All)) {
        EXPECT_TRUE(window[kWindowNameKey].isNone()) << window.description();
        EXPECT_FALSE(window[kWindowOwnerPIDKey].isNone());
    }
    EXPECT_FALSE(WindowList::requestScreenCaptureAccess());
    EXPECT_EQ((*desktop)->screenRecordingRequestCount(), 1);
}

TEST_F(WindowListTest, AWindowWithoutKnownBoundsHasNoBoundsKey)
{
    auto windows = WindowList::copyWindowInfo(WindowListOption::All);
    auto hidden = std::find_if(windows.begin(), windows.end(), [](Value const& w) { return w[kWindowNumberKey] == Value(32); });
    ASSERT_NE(hidden, windows.end());
    EXPECT_TRUE((*hidden)[kWindowBoundsKey].isNone());
    EXPECT_TRUE((*hidden)[kWindowIsOnscreenKey].isNone());
}

TEST(WindowListDefaultTest, WithoutADesktopThereAreNoWindows)
{
    EXPECT_TRUE(WindowList::copyWindowInfo(WindowListOption::All).empty());
    EXPECT_FALSE(WindowList::preflightScreenCaptureAccess());
}

}
}
