#include "frameworks/MoviraUI/TimelineView.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "kit/testing/RxRecorder.h"
#include "kit/ui/Event.h"
#include "kit/ui/Image.h"

namespace {

using Range = std::optional<DateRangeHolder>;

constexpr double kHour = 3600;
// Midnight of a day, and a timeline 480 points wide: one point is three minutes.
kit::Date const kDay(1'699'920'000.0);

DateRangeHolder hours(double from, double to) { return { kDay.addingTimeInterval(from * kHour), kDay.addingTimeInterval(to * kHour) }; }

std::shared_ptr<TimelineView> dayTimeline()
{
    auto view = TimelineView::make({ 0, 0, 480, 60 });
    view->setRepresentedRange(hours(0, 24));
    return view;
}

kit::Event mouse(TimelineContainerView const& container, kit::EventType type, kit::Point local)
{
    return kit::Event::mouse(type, container.convertPointToView(local, nullptr));
}

TEST(TimelineContainerViewTest, ZoomHalvesAndDoublesAboutTheCentreWithinFifteenMinutesAndTheRepresentedRange)
{
    auto view = dayTimeline();
    auto& container = *view->timelineContainer();
    container.setVisibleRange(hours(10, 14));

    container.zoomIn();
    EXPECT_EQ(container.visibleRange(), hours(11, 13));
    for (int step = 0; step < 10; ++step)
        container.zoomIn();
    EXPECT_EQ(container.visibleRange(), hours(11.875, 12.125)) << "never narrower than 15 minutes";

    container.zoomOut();
    EXPECT_EQ(container.visibleRange(), hours(11.75, 12.25));
    for (int step = 0; step < 10; ++step)
        container.zoomOut();
    EXPECT_EQ(container.visibleRange(), hours(0, 24)) << "never wider than the represented range";
}

TEST(TimelineContainerViewTest, ZoomingOutNearAnEdgeStaysInsideTheRepresentedRange)
{
    auto view = dayTimeline();
    auto& container = *view->timelineContainer();
    container.setVisibleRange(hours(20, 24));
    container.zoomOut();
    EXPECT_EQ(container.visibleRange(), hours(16, 24));

    // A represented range shorter than the minimum span cannot be zoomed at all.
    container.setRepresentedRange(hours(1, 1.1));
    container.zoomIn();
    EXPECT_EQ(container.visibleRange(), hours(1, 1.1));
}

TEST(TimelineContainerViewTest, RectOfASpanFollowsTheFrameAndTheVisibleRange)
{
    auto view = dayTimeline();
    auto& container = *view->timelineContainer();
    container.setTimelines({ {}, {} });
    struct Case {
        char const* name;
        DateRangeHolder range;
        std::optional<std::size_t> index;
        std::optional<kit::Rect> expected;
    };
    double const rowTop = TimelineContainerView::kRowSpacing * 2 + TimelineContainerView::kRowHeight;
    std::vector<Case> const cases {
        { "whole height without an index", hours(6, 12), std::nullopt, kit::Rect(120, 0, 120, 60) },
        { "in the second row", hours(6, 12), 1, kit::Rect(120, rowTop, 120, TimelineContainerView::kRowHeight) },
        { "a row that does not exist", hours(6, 12), 2, std::nullopt },
        { "cut at the end of the day", hours(23, 26), std::nullopt, kit::Rect(460, 0, 20, 60) },
        { "after the visible range", hours(24, 25), std::nullopt, std::nullopt },
        { "a moment", hours(12, 12), std::nullopt, kit::Rect(240, 0, 0, 60) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(container.rect(c.range, c.index), c.expected);
    }

    view->setFrame({ 0, 0, 960, 60 });
    view->layoutSubtreeIfNeeded();
    EXPECT_EQ(container.rect(hours(6, 12)), kit::Rect(240, 0, 240, 60)) << "a wider frame";
    container.setVisibleRange(hours(6, 18));
    EXPECT_EQ(container.rect(hours(6, 12)), kit::Rect(0, 0, 480, 60)) << "zoomed in";
    EXPECT_EQ(container.rect(hours(2, 3)), std::nullopt) << "before the visible range";
}

TEST(TimelineViewTest, SelectionFromCodeEmitsOnTheContinuousSubjectAlsoWhenNone)
{
    auto view = dayTimeline();
    kit::testing::RxRecorder<Range> continuous(view->continuousSelectionRange().asObservable());
    kit::testing::RxRecorder<Range> single(view->singleSelectionRange().asObservable());

    view->setSelectionRange(hours(9, 10));
    view->setSelectionRange(std::nullopt);

    EXPECT_EQ(continuous.values(), (std::vector<Range> { hours(9, 10), std::nullopt }));
    EXPECT_TRUE(single.values().empty());
    EXPECT_EQ(view->selectionRange(), std::nullopt);
}

TEST(TimelineViewTest, DraggingEmitsTheSpanContinuouslyAndAClickOnAnEventEmitsItOnTheSingleSubject)
{
    auto view = dayTimeline();
    auto& container = *view->timelineContainer();
    container.setTimelines({ { { hours(8, 9), "Mail", kit::Color::systemBlue(), 7 } } });
    kit::testing::RxRecorder<Range> continuous(view->continuousSelectionRange().asObservable());
    kit::testing::RxRecorder<Range> single(view->singleSelectionRange().asObservable());

    // Drag from 10:00 back to 9:00 and on to 8:30.
    container.mouseDown(mouse(container, kit::EventType::LeftMouseDown, { 200, 15 }));
    container.mouseDragged(mouse(container, kit::EventType::LeftMouseDragged, { 180, 15 }));
    container.mouseDragged(mouse(container, kit::EventType::LeftMouseDragged, { 170, 15 }));
    container.mouseUp(mouse(container, kit::EventType::LeftMouseUp, { 170, 15 }));
    EXPECT_EQ(continuous.takeValues(), (std::vector<Range> { hours(9, 10), hours(8.5, 10) }));
    EXPECT_TRUE(single.values().empty()) << "a drag is no click";
    EXPECT_EQ(view->selectionRange(), hours(8.5, 10));

    // A click on the event at 8:15, in its row.
    container.mouseDown(mouse(container, kit::EventType::LeftMouseDown, { 165, 15 }));
    container.mouseUp(mouse(container, kit::EventType::LeftMouseUp, { 165, 15 }));
    EXPECT_EQ(single.takeValues(), (std::vector<Range> { hours(8, 9) }));
    EXPECT_TRUE(continuous.values().empty());
    EXPECT_EQ(view->selectionRange(), hours(8, 9));

    // A click beside it, or below the rows, selects nothing.
    for (kit::Point point : { kit::Point { 300, 15 }, kit::Point { 165, 50 } }) {
        container.mouseDown(mouse(container, kit::EventType::LeftMouseDown, point));
        container.mouseUp(mouse(container, kit::EventType::LeftMouseUp, point));
    }
    EXPECT_EQ(single.values(), (std::vector<Range> { std::nullopt, std::nullopt }));
    EXPECT_EQ(view->selectionRange(), std::nullopt);
}

TEST(TimelineViewTest, DrawsEventsHighlightsAndTheSelectionWhereTheyAre)
{
    auto view = dayTimeline();
    view->setTimelines({ { { hours(2, 4), "", kit::Color::rgb(1, 0, 0), std::nullopt } } });
    view->setHighlightRanges({ hours(12, 14) });
    view->setSelectionRange(hours(18, 20));
    auto image = view->renderedImage(1);
    ASSERT_TRUE(image);
    // Image rows run from the top, as the flipped container does.
    auto at = [&](double x, double y) { return image->pixelAt(static_cast<int>(x), static_cast<int>(y)); };
    EXPECT_EQ(at(60, 15), (kit::Image::Pixel { 255, 0, 0, 255 })) << "the event in the first row";
    EXPECT_EQ(at(60, 50), kit::Image::Pixel {}) << "nothing below the event";
    EXPECT_GT(at(250, 50).alpha, 0) << "the highlight runs the full height";
    EXPECT_GT(at(390, 50).alpha, 0) << "so does the selection";
    EXPECT_EQ(at(330, 50), kit::Image::Pixel {}) << "nothing between them";
}

TEST(TimelineViewTest, HoveringShowsTheEventTitleOnlyWhenEnabled)
{
    auto view = dayTimeline();
    auto& container = *view->timelineContainer();
    container.setTimelines({ { { hours(8, 9), "Mail", kit::Color::systemBlue(), 7 } } });
    container.mouseMoved(mouse(container, kit::EventType::MouseMoved, { 165, 15 }));
    EXPECT_EQ(container.toolTip(), "Mail");
    view->setHoverEnabled(false);
    container.mouseMoved(mouse(container, kit::EventType::MouseMoved, { 165, 15 }));
    EXPECT_EQ(container.toolTip(), "");
}

}
