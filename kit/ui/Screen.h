#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Geometry.h"

namespace kit {

// A display, with frames in the platform's global coordinates (origin at the bottom-left of
// the first screen, which holds the menu bar). The list of screens comes from the desktop
// layer through setScreens; until it sets one, a single built-in 1440 × 900 screen at scale 2
// with a 24-point menu bar stands in.
class Screen {
public:
    static constexpr auto kScreensDidChangeNotification = "NSApplicationDidChangeScreenParametersNotification";
    static constexpr double kMenuBarHeight = 24;

    static std::shared_ptr<Screen> make(Rect frame, Rect visibleFrame, double backingScaleFactor = 2.0,
        std::string localizedName = {});
    // A screen whose visible frame leaves out the menu bar when `holdsMenuBar`.
    static std::shared_ptr<Screen> make(Rect frame, bool holdsMenuBar, double backingScaleFactor = 2.0,
        std::string localizedName = {});

    static std::vector<std::shared_ptr<Screen>> screens();
    // The screen of the key window, else the first; none without screens.
    static std::shared_ptr<Screen> main();
    // The main screen's backing scale, 1 without screens.
    static double mainBackingScaleFactor();
    // The screen that holds the menu bar (the first).
    static std::shared_ptr<Screen> primary();
    // The screen that contains the point, none when it is on no screen.
    static std::shared_ptr<Screen> containing(Point point);
    // The screen that shares most area with the rectangle, none when it lies on none.
    static std::shared_ptr<Screen> bestFor(Rect rect);

    // Replaces the list (the desktop layer and tests); posts kScreensDidChangeNotification.
    static void setScreens(std::vector<std::shared_ptr<Screen>> screens);
    static void resetForTesting();

    Rect frame() const { return m_frame; }
    Rect visibleFrame() const { return m_visibleFrame; }
    double backingScaleFactor() const { return m_scale; }
    std::string const& localizedName() const { return m_name; }

    Screen(Rect frame, Rect visibleFrame, double backingScaleFactor, std::string localizedName);

private:
    Rect m_frame;
    Rect m_visibleFrame;
    double m_scale = 2.0;
    std::string m_name;
};

}
