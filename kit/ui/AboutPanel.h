#pragma once

#include <memory>
#include <optional>

#include "kit/ui/AttributedString.h"
#include "kit/ui/Window.h"

namespace kit {

class ImageView;
class Label;
class ScrollView;

// What a program gives the standard about panel beyond what its bundle says.
struct AboutPanelOptions {
    // Shown below the version, scrolling when long; none shows no credits area.
    std::optional<AttributedString> credits;
};

// The standard about panel: the main bundle's icon ("CFBundleIconFile", a PNG among its
// resources; a neutral placeholder without one), its name, its version ("Version 2.1 (345)"
// from the short version and the build) and its copyright line ("NSHumanReadableCopyright")
// above the credits. The application keeps one panel (Application::orderFrontStandardAboutPanel);
// showing it again reads the bundle again, replaces the credits and brings the same window to
// the front, also after the user closed it.
class AboutPanel : public Window {
public:
    static constexpr auto kCopyrightKey = "NSHumanReadableCopyright";
    static constexpr auto kIconFileKey = "CFBundleIconFile";
    static constexpr double kWidth = 300;
    // The credits area grows with its text up to this height, then scrolls.
    static constexpr double kMaximumCreditsHeight = 180;

    static std::shared_ptr<AboutPanel> make();
    AboutPanel();

    // Fills the panel from the main bundle and the options, and orders it front as key window.
    void show(AboutPanelOptions const& options);

    std::optional<AttributedString> const& credits() const { return m_credits; }
    std::string kindName() const override { return "AboutPanel"; }

private:
    void build();
    void layOut();

    std::optional<AttributedString> m_credits;
    std::shared_ptr<ImageView> m_icon;
    std::shared_ptr<Label> m_name;
    std::shared_ptr<Label> m_version;
    std::shared_ptr<ScrollView> m_creditsArea;
    std::shared_ptr<Label> m_creditsLabel;
    std::shared_ptr<Label> m_copyright;
};

}
