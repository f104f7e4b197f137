#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraUI/ActivityType.h"
#include "frameworks/MoviraUI/BatchTaskSuggestionViewController.h"
#include "frameworks/MoviraUI/GroupingListElement.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/rx/Observable.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

// The header above the dashboard: the selected projects, the range (or the span selected in the
// timeline) with the visible total, the layout's accessory view, and, where the layout wants it
// and there is something to propose, a button that offers the batch-created entries. Its
// height follows what it shows; each change posts sizeChangedNotification (sender: the view).
class ProjectAndTimeHeaderView : public kit::View {
public:
    static constexpr auto sizeChangedNotification = "ProjectAndTimeHeaderView.sizeChangedNotification";
    static constexpr double kBaseHeight = 48;
    static constexpr double kPreviewHeight = 28;
    static constexpr auto kCreatePreviewAction = "createPreviewedTasks:";

    using TotalVisibleDuration = std::pair<std::optional<double>, std::set<ActivityType>>;

    static std::shared_ptr<ProjectAndTimeHeaderView> make();
    ProjectAndTimeHeaderView();

    // Called once. Labels use the date range's and the selection's times in the local zone.
    void prepare(std::shared_ptr<PotentiallyMutableDatabase> db, kit::rx::Observable<TotalVisibleDuration> totalVisibleDuration,
        kit::rx::Observable<GroupingListElement::Elements> selectedProjects, kit::rx::Observable<DateRangeHolder> dateRange,
        kit::rx::Observable<std::optional<DateRangeHolder>> timeFilter, kit::rx::Observable<bool> batchCreateTaskPreviewEnabledObservable,
        kit::rx::Observable<BatchTaskSuggestionViewController::Preview> batchCreateTaskPreviewObservable,
        kit::rx::Observable<std::shared_ptr<kit::View>> accessoryViewObservable, std::weak_ptr<kit::ViewController> hostingViewController);

    std::string projectsText() const { return m_projects->stringValue(); }
    std::string timeText() const { return m_time->stringValue(); }
    std::shared_ptr<kit::Button> const& previewButton() const { return m_previewButton; }
    double height() const { return m_height; }
    kit::Size intrinsicContentSize() const override { return { kNoIntrinsicMetric, m_height }; }

    static std::string durationText(double seconds);

private:
    void update();
    void createPreviewedTasks();

    std::shared_ptr<kit::TextField> m_projects;
    std::shared_ptr<kit::TextField> m_time;
    std::shared_ptr<kit::Button> m_previewButton;
    std::shared_ptr<kit::View> m_accessory;
    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    std::weak_ptr<kit::ViewController> m_host;
    GroupingListElement::Elements m_selectedProjects;
    std::optional<DateRangeHolder> m_dateRange;
    std::optional<DateRangeHolder> m_timeFilter;
    std::optional<double> m_total;
    bool m_previewEnabled = false;
    BatchTaskSuggestionViewController::Preview m_preview;
    double m_height = kBaseHeight;
    kit::DisposeBag m_disposeBag;
};
