#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraUI/TimelineDataSource.h"
#include "frameworks/MoviraUI/TimelineView.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/rx/Observable.h"
#include "kit/rx/PublishSubject.h"
#include "kit/ui/ViewController.h"

// Guesses the project of a span from the activities the data source holds for it.
class ProjectGuesser {
public:
    virtual ~ProjectGuesser() = default;
    virtual std::optional<std::int64_t> guessProjectID(DateRangeHolder const& range, TimelineDataSource const& dataSource) const = 0;
};

class TimelineViewController;

// The content controller answers the guesses and re-lays the area when the timeline's height
// changes.
class TimelineViewControllerDelegate : public ProjectGuesser {
public:
    virtual void timelineViewControllerDidChangeHeight(TimelineViewController& controller) = 0;
};

// Shows the data source's complete timeline in its view, over the current date range.
class TimelineViewController : public kit::ViewController {
public:
    static std::shared_ptr<TimelineViewController> make() { return std::make_shared<TimelineViewController>(); }

    void loadView() override;
    std::shared_ptr<TimelineView> timelineView();

    // Called once, with the view loaded. A new date range clears the selection.
    void prepare(std::shared_ptr<TimelineDataSource> timelineDataSource, kit::rx::Observable<DateRangeHolder> dateRange);

    std::weak_ptr<TimelineViewControllerDelegate> delegate;

    kit::rx::PublishSubject<std::optional<DateRangeHolder>> const& singleEventTimelineViewSelectionRange() { return timelineView()->singleSelectionRange(); }
    kit::rx::PublishSubject<std::optional<DateRangeHolder>> const& continuousTimelineViewSelectionRange() { return timelineView()->continuousSelectionRange(); }

    void setTimelineHoverEnabled(bool enabled) { timelineView()->setHoverEnabled(enabled); }
    // The height all rows of the current timeline need.
    double preferredHeight() { return timelineView()->timelineContainer()->contentHeight(); }
    // The delegate's guess for the selected span; none without selection, delegate or data.
    std::optional<std::int64_t> guessProjectForSelection();

private:
    std::shared_ptr<TimelineDataSource> m_dataSource;
    kit::DisposeBag m_disposeBag;
};
