#include "frameworks/MoviraUI/Appearance.h"

#include "frameworks/MoviraUI/ColorExtensions.h"

namespace {

using C = kit::Color::Components;

kit::Color named(char const* name, C light, C dark)
{
    return kit::Color::dynamic(std::string("Movira.") + name, light, dark);
}

kit::Font systemFont(double size, kit::FontWeight weight = kit::FontWeight::Regular)
{
    return kit::Font::systemFont(size, weight);
}

}

kit::Color Appearance::colors::label() { return kit::Color::labelColor(); }
kit::Color Appearance::colors::brightLabel() { return named("brightLabel", { 1, 1, 1, 1 }, { 1, 1, 1, 0.95 }); }
kit::Color Appearance::colors::link() { return named("link", { 0, 0.41, 0.85, 1 }, { 0.25, 0.61, 1, 1 }); }
kit::Color Appearance::colors::textChangingOnSelection() { return named("textChangingOnSelection", { 0, 0, 0, 0.85 }, { 1, 1, 1, 0.85 }); }
kit::Color Appearance::colors::brightTextChangingOnSelection() { return named("brightTextChangingOnSelection", { 0, 0, 0, 0.5 }, { 1, 1, 1, 0.55 }); }
kit::Color Appearance::colors::unassignedProject() { return named("unassignedProject", { 0.62, 0.62, 0.64, 1 }, { 0.45, 0.45, 0.47, 1 }); }
kit::Color Appearance::colors::otherInChart() { return named("otherInChart", { 0.78, 0.78, 0.8, 1 }, { 0.35, 0.35, 0.37, 1 }); }
kit::Color Appearance::colors::chartLabel() { return named("chartLabel", { 0, 0, 0, 0.6 }, { 1, 1, 1, 0.65 }); }
kit::Color Appearance::colors::chartContents() { return named("chartContents", { 0.2, 0.47, 0.96, 1 }, { 0.3, 0.56, 1, 1 }); }
kit::Color Appearance::colors::chartNoData() { return named("chartNoData", { 0, 0, 0, 0.35 }, { 1, 1, 1, 0.4 }); }
kit::Color Appearance::colors::mainViewNoData() { return named("mainViewNoData", { 0, 0, 0, 0.45 }, { 1, 1, 1, 0.5 }); }
kit::Color Appearance::colors::mutedGrid() { return named("mutedGrid", { 0, 0, 0, 0.06 }, { 1, 1, 1, 0.07 }); }
kit::Color Appearance::colors::cardHeaderUnderline() { return named("cardHeaderUnderline", { 0, 0, 0, 0.1 }, { 1, 1, 1, 0.12 }); }
kit::Color Appearance::colors::mediumShadow() { return named("mediumShadow", { 0, 0, 0, 0.15 }, { 0, 0, 0, 0.5 }); }
kit::Color Appearance::colors::overviewBigMetric() { return named("overviewBigMetric", { 0, 0, 0, 0.85 }, { 1, 1, 1, 0.9 }); }
kit::Color Appearance::colors::overviewSmallMetric() { return named("overviewSmallMetric", { 0, 0, 0, 0.7 }, { 1, 1, 1, 0.75 }); }
kit::Color Appearance::colors::overviewSmallMetricExtra() { return named("overviewSmallMetricExtra", { 0, 0, 0, 0.45 }, { 1, 1, 1, 0.5 }); }
kit::Color Appearance::colors::shareableImageTitle() { return named("shareableImageTitle", { 0.1, 0.1, 0.12, 1 }, { 0.95, 0.95, 0.97, 1 }); }
kit::Color Appearance::colors::shareableImageSubtitle() { return named("shareableImageSubtitle", { 0.4, 0.4, 0.43, 1 }, { 0.68, 0.68, 0.7, 1 }); }
kit::Color Appearance::colors::mainWindowBackground() { return named("mainWindowBackground", { 0.97, 0.97, 0.97, 1 }, { 0.15, 0.15, 0.16, 1 }); }

kit::Color Appearance::colors::forColorable(std::string const& hexColor)
{
    return kit::Color::fromHex(hexColor).value_or(unassignedProject());
}

std::optional<kit::Color> Appearance::colors::forColorable(long long integerHue, TopLevelProjectColorScheme colorScheme)
{
    return projectColor(integerHue, static_cast<long long>(colorScheme));
}

kit::Font Appearance::fonts::system() { return systemFont(systemSize); }
kit::Font Appearance::fonts::systemSemibold() { return systemFont(systemSize, kit::FontWeight::Semibold); }
kit::Font Appearance::fonts::small() { return systemFont(kit::Font::smallSystemFontSize()); }
kit::Font Appearance::fonts::labelMedium() { return systemFont(systemSize, kit::FontWeight::Medium); }
kit::Font Appearance::fonts::preferencesLabel() { return systemFont(systemSize); }
kit::Font Appearance::fonts::popoverText() { return systemFont(12); }
kit::Font Appearance::fonts::popoverDateTitle() { return systemFont(12, kit::FontWeight::Semibold); }
kit::Font Appearance::fonts::noDataTitle() { return systemFont(20, kit::FontWeight::Semibold); }
kit::Font Appearance::fonts::noDataSubtitle() { return systemFont(14); }
kit::Font Appearance::fonts::chartValue() { return kit::Font::monospacedDigitSystemFont(10); }
kit::Font Appearance::fonts::smallChartLabel() { return systemFont(10); }
kit::Font Appearance::fonts::smallChartNoData() { return systemFont(11); }
kit::Font Appearance::fonts::dashboardItemTitle() { return systemFont(systemSize, kit::FontWeight::Semibold); }
kit::Font Appearance::fonts::dashboardItemTitleOption() { return systemFont(kit::Font::smallSystemFontSize()); }
kit::Font Appearance::fonts::overviewBigMetric() { return kit::Font::monospacedDigitSystemFont(28, kit::FontWeight::Semibold); }
kit::Font Appearance::fonts::overviewSmallMetric() { return kit::Font::monospacedDigitSystemFont(17, kit::FontWeight::Medium); }
kit::Font Appearance::fonts::overviewSmallMetricExtra() { return systemFont(kit::Font::smallSystemFontSize()); }
kit::Font Appearance::fonts::overviewMetricSmallExplanation() { return systemFont(10); }
kit::Font Appearance::fonts::shareableImageTitle() { return systemFont(24, kit::FontWeight::Bold); }
kit::Font Appearance::fonts::shareableImageSubtitle() { return systemFont(15); }

kit::Color Appearance::colors::timelineHighlight() { return named("timelineHighlight", { 1, 0.8, 0, 0.25 }, { 1, 0.84, 0.04, 0.3 }); }
