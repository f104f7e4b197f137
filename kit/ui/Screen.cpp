#include "kit/ui/Screen.h"

#include <mutex>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

std::vector<std::shared_ptr<Screen>> builtInScreens()
{
    return { Screen::make(Rect(0, 0, 1440, 900), true, 2.0, "Built-in Display") };
}

struct ScreenList {
    std::mutex mutex;
    std::vector<std::shared_ptr<Screen>> screens = builtInScreens();
};

ScreenList& list()
{
    static ScreenList instance;
    return instance;
}

double area(Rect const& r)
{
    return r.isEmpty() ? 0 : r.width() * r.height();
}

}

Screen::Screen(Rect frame, Rect visibleFrame, double backingScaleFactor, std::string localizedName)
    : m_frame(frame)
    , m_visibleFrame(visibleFrame)
    , m_scale(backingScaleFactor)
    , m_name(std::move(localizedName))
{
}

std::shared_ptr<Screen> Screen::make(Rect frame, Rect visibleFrame, double backingScaleFactor, std::string localizedName)
{
    return std::make_shared<Screen>(frame, visibleFrame, backingScaleFactor, std::move(localizedName));
}

std::shared_ptr<Screen> Screen::make(Rect frame, bool holdsMenuBar, double backingScaleFactor, std::string localizedName)
{
    Rect visible = frame;
    if (holdsMenuBar)
        visible.size.height -= kMenuBarHeight;
    return make(frame, visible, backingScaleFactor, std::move(localizedName));
}

std::vector<std::shared_ptr<Screen>> Screen::screens()
{
    auto& l = list();
    std::lock_guard lock(l.mutex);
    return l.screens;
}

std::shared_ptr<Screen> Screen::primary()
{
    auto all = screens();
    return all.empty() ? nullptr : all.front();
}

std::shared_ptr<Screen> Screen::main()
{
    if (isMainThread()) {
        if (auto key = Application::shared()->keyWindow()) {
            if (auto screen = key->screen())
                return screen;
        }
    }
    return primary();
}

std::shared_ptr<Screen> Screen::containing(Point point)
{
    for (auto const& screen : screens()) {
        if (screen->frame().contains(point))
            return screen;
    }
    return nullptr;
}

std::shared_ptr<Screen> Screen::bestFor(Rect rect)
{
    std::shared_ptr<Screen> best;
    double bestArea = 0;
    for (auto const& screen : screens()) {
        double shared = area(screen->frame().intersection(rect));
        if (shared > bestArea) {
            best = screen;
            bestArea = shared;
        }
    }
    return best;
}

void Screen::setScreens(std::vector<std::shared_ptr<Screen>> screens)
{
    {
        auto& l = list();
        std::lock_guard lock(l.mutex);
        l.screens = std::move(screens);
    }
    NotificationCenter::defaultCenter().post(kScreensDidChangeNotification);
}

void Screen::resetForTesting()
{
    auto& l = list();
    std::lock_guard lock(l.mutex);
    l.screens = builtInScreens();
}

double Screen::mainBackingScaleFactor()
{
    auto screen = main();
    return screen ? screen->backingScaleFactor() : 1.0;
}

}
