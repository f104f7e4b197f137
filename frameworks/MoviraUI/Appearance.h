#pragma once

#include <optional>
#include <string>

#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"

enum class TopLevelProjectColorScheme : int;

// The look of the main program's own views: its colours, fonts, sizes and spacings, one place
// for each value so that lists, cards, charts and panes agree. Not to be confused with
// kit::Appearance, which says whether a view is light or dark: the colours here are dynamic
// colours with a light and a dark variant, and a view picks the variant by its kit::Appearance
// (Color::resolved). Fonts, sizes and spacings are the same in both.
struct Appearance {
    // Width over height of the golden rectangle, for proportions of cards and placeholders.
    static constexpr double goldenRatio = 1.618033988749895;

    struct colors {
        static kit::Color label();
        // Text on a dark or saturated background (a selected row, a coloured bar).
        static kit::Color brightLabel();
        static kit::Color link();
        static kit::Color textChangingOnSelection();
        static kit::Color brightTextChangingOnSelection();
        // The time that belongs to no project.
        static kit::Color unassignedProject();
        // The slice or bar that gathers the small rest of a chart.
        static kit::Color otherInChart();
        static kit::Color chartLabel();
        static kit::Color chartContents();
        static kit::Color chartNoData();
        static kit::Color mainViewNoData();
        static kit::Color mutedGrid();
        static kit::Color cardHeaderUnderline();
        static kit::Color mediumShadow();
        static kit::Color overviewBigMetric();
        static kit::Color overviewSmallMetric();
        static kit::Color overviewSmallMetricExtra();
        static kit::Color shareableImageTitle();
        static kit::Color shareableImageSubtitle();
        // The inner background of the main window's cards.
        static kit::Color mainWindowBackground();
        // The colour of a project or filter from its stored "#RRGGBB"; the unassigned colour
        // for none or a text that is not such a colour.
        static kit::Color forColorable(std::string const& hexColor);
        // The colour of an integer hue (0 to 255) in a top-level project colour scheme, as
        // new projects get it; none for a hue or a scheme out of range.
        static std::optional<kit::Color> forColorable(long long integerHue, TopLevelProjectColorScheme colorScheme);
        // The spans of the rows a focused list has selected, behind the timeline's bars.
        static kit::Color timelineHighlight();
    };

    struct fonts {
        static constexpr double systemSize = 13;
        static constexpr double onboardingHeadingSize = 28;
        static constexpr double onboardingSubheadingSize = 17;
        static constexpr double onboardingNormalSize = 14;

        static kit::Font system();
        static kit::Font systemSemibold();
        static kit::Font small();
        static kit::Font labelMedium();
        static kit::Font preferencesLabel();
        static kit::Font popoverText();
        static kit::Font popoverDateTitle();
        static kit::Font noDataTitle();
        static kit::Font noDataSubtitle();
        static kit::Font chartValue();
        static kit::Font smallChartLabel();
        static kit::Font smallChartNoData();
        static kit::Font dashboardItemTitle();
        static kit::Font dashboardItemTitleOption();
        static kit::Font overviewBigMetric();
        static kit::Font overviewSmallMetric();
        static kit::Font overviewSmallMetricExtra();
        static kit::Font overviewMetricSmallExplanation();
        static kit::Font shareableImageTitle();
        static kit::Font shareableImageSubtitle();
    };

    struct size {
        static constexpr double activityListRowHeight = 24;
        static constexpr double groupingListRowHeight = 24;
        static constexpr double dashboardViewInset = 20;
        static constexpr double dashboardItemInset = 12;
        static constexpr double dashboardItemTitleInset = 8;
        static constexpr double systemScrollerHeight = 15;
        static constexpr double pieChartIconSmall = 12;
        static constexpr double pieChartIconMedium = 16;
        static constexpr double pieChartIconLarge = 24;
        static constexpr double colorDotTimelineDetail = 8;
    };

    struct spacing {
        static constexpr double metricPadding = 4;
        static constexpr double popoverSmall = 4;
        static constexpr double popoverMedium = 8;
        static constexpr double popoverBetweenGroups = 16;
        static constexpr double colorDotTimelineDetailYOffset = -1;
        // The margins of a preference pane, as the system's own panes have them.
        static kit::EdgeInsets appleSystemPreferenceInsets() { return { 20, 20, 20, 20 }; }
    };
};
