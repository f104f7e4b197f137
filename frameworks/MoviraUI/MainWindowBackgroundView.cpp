#include "frameworks/MoviraUI/MainWindowBackgroundView.h"

#include "frameworks/MoviraUI/Appearance.h"

std::shared_ptr<MainWindowBackgroundView> MainWindowBackgroundView::make(kit::Rect frame)
{
    return std::make_shared<MainWindowBackgroundView>(frame);
}

MainWindowBackgroundView::MainWindowBackgroundView(kit::Rect frame)
    : SolidBackgroundView(Appearance::colors::mainWindowBackground(), frame)
{
}
