#pragma once

#include <memory>

#include "frameworks/MoviraUI/SolidBackgroundView.h"

// The background of the main window's content and of its cards, in the program's own
// background colour (Appearance.colors.mainWindowBackground), light or dark with the view.
class MainWindowBackgroundView : public SolidBackgroundView {
public:
    static std::shared_ptr<MainWindowBackgroundView> make(kit::Rect frame = {});
    explicit MainWindowBackgroundView(kit::Rect frame = {});

    std::string kindName() const override { return "MainWindowBackgroundView"; }
};
