#include "frameworks/MoviraUI/ProjectAndTimeHeaderView.h"

#include <cmath>

#include "frameworks/MoviraUI/BatchCreateTasksBehavior.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Fatal.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/NotificationCenter.h"

namespace {

std::string formatted(kit::Date date, std::string_view skeleton)
{
    kit::DateFormatter formatter;
    formatter.setLocalizedDateFormatFromTemplate(skeleton);
    return formatter.string(date);
}

}

std::shared_ptr<ProjectAndTimeHeaderView> ProjectAndTimeHeaderView::make()
{
    auto view = std::make_shared<ProjectAndTimeHeaderView>();
    view->addSubview(view->m_projects);
    view->addSubview(view->m_time);
    view->addSubview(view->m_previewButton);
    return view;
}

ProjectAndTimeHeaderView::ProjectAndTimeHeaderView()
    : kit::View({ 0, 0, 600, kBaseHeight })
    , m_projects(kit::TextField::make())
    , m_time(kit::TextField::make())
{
    m_previewButton = kit::Button::make({}, kCreatePreviewAction);
    m_previewButton->setHidden(true);
    addAction(kCreatePreviewAction, &ProjectAndTimeHeaderView::createPreviewedTasks);
}

std::string ProjectAndTimeHeaderView::durationText(double seconds)
{
    auto const minutes = std::lround(std::max(0.0, seconds) / 60);
    if (minutes < 60)
        return std::to_string(minutes) + " min";
    return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

void ProjectAndTimeHeaderView::prepare(std::shared_ptr<PotentiallyMutableDatabase> db,
    kit::rx::Observable<TotalVisibleDuration> totalVisibleDuration, kit::rx::Observable<GroupingListElement::Elements> selectedProjects,
    kit::rx::Observable<DateRangeHolder> dateRange, kit::rx::Observable<std::optional<DateRangeHolder>> timeFilter,
    kit::rx::Observable<bool> batchCreateTaskPreviewEnabledObservable,
    kit::rx::Observable<BatchTaskSuggestionViewController::Preview> batchCreateTaskPreviewObservable,
    kit::rx::Observable<std::shared_ptr<kit::View>> accessoryViewObservable, std::weak_ptr<kit::ViewController> hostingViewController)
{
    KIT_ASSERT(!m_db, "a header view is prepared once");
    m_db = std::move(db);
    m_host = std::move(hostingViewController);
    m_previewButton->setTarget(weakAs<kit::Object>());
    auto weak = weakAs<ProjectAndTimeHeaderView>();
    // Each input keeps its latest value here and redraws the whole header, which is cheap.
    auto keep = [this, weak](auto observable, auto assign) {
        observable
            .subscribe([weak, assign](auto const& value) {
                if (auto self = weak.lock()) {
                    assign(*self, value);
                    self->update();
                }
            })
            .disposedBy(m_disposeBag);
    };
    keep(totalVisibleDuration, [](ProjectAndTimeHeaderView& self, TotalVisibleDuration const& total) { self.m_total = total.first; });
    keep(selectedProjects, [](ProjectAndTimeHeaderView& self, GroupingListElement::Elements const& elements) { self.m_selectedProjects = elements; });
    keep(dateRange, [](ProjectAndTimeHeaderView& self, DateRangeHolder const& range) { self.m_dateRange = range; });
    keep(timeFilter, [](ProjectAndTimeHeaderView& self, std::optional<DateRangeHolder> const& span) { self.m_timeFilter = span; });
    keep(batchCreateTaskPreviewEnabledObservable, [](ProjectAndTimeHeaderView& self, bool enabled) { self.m_previewEnabled = enabled; });
    keep(batchCreateTaskPreviewObservable,
        [](ProjectAndTimeHeaderView& self, BatchTaskSuggestionViewController::Preview const& preview) { self.m_preview = preview; });
    keep(accessoryViewObservable, [](ProjectAndTimeHeaderView& self, std::shared_ptr<kit::View> const& accessory) {
        if (self.m_accessory == accessory)
            return;
        if (self.m_accessory)
            self.m_accessory->removeFromSuperview();
        self.m_accessory = accessory;
        if (accessory)
            self.addSubview(accessory);
    });
}

void ProjectAndTimeHeaderView::update()
{
    std::string projects;
    for (auto const& element : m_selectedProjects) {
        if (!element)
            continue;
        if (!projects.empty())
            projects += ", ";
        projects += element->title().value_or(kit::localized("Untitled", "Title of a project without a title."));
    }
    m_projects->setStringValue(projects.empty() ? kit::localized("All Projects", "Header above the dashboard when no project is selected.") : projects);

    std::string time;
    if (m_timeFilter)
        time = formatted(m_timeFilter->start, "Hm") + " – " + formatted(m_timeFilter->end, "Hm");
    else if (m_dateRange)
        time = formatted(m_dateRange->start, "EEEdMMM");
    if (m_total)
        time += (time.empty() ? "" : " · ") + durationText(*m_total);
    m_time->setStringValue(time);

    auto const count = m_preview.proposedTaskActivities.size();
    auto const showsPreview = m_previewEnabled && count > 0;
    m_previewButton->setTitle(kit::localized("Create Time Entries", "Button of the header that offers the proposed entries.") + " ("
        + std::to_string(count) + ", " + durationText(m_preview.totalDuration) + ")");
    m_previewButton->setHidden(!showsPreview);

    auto const accessoryHeight = m_accessory ? m_accessory->frame().size.height : 0.0;
    auto const height = std::max(kBaseHeight, accessoryHeight) + (showsPreview ? kPreviewHeight : 0);
    auto const width = frame().size.width;
    m_projects->setFrame({ 8, height - 24, width * 0.6, 20 });
    m_time->setFrame({ 8, height - 44, width * 0.6, 18 });
    m_previewButton->setFrame({ 8, 2, 260, kPreviewHeight - 4 });
    if (m_accessory)
        m_accessory->setFrameOrigin({ width - m_accessory->frame().size.width - 8, height - accessoryHeight });
    if (height == m_height)
        return;
    m_height = height;
    setFrameSize({ width, height });
    invalidateIntrinsicContentSize();
    kit::NotificationCenter::defaultCenter().post(sizeChangedNotification, this);
}

void ProjectAndTimeHeaderView::createPreviewedTasks()
{
    auto host = m_host.lock();
    if (!host || !m_db || m_preview.proposedTaskActivities.empty())
        return;
    BatchCreateTasksBehavior::presentSheet(m_db, m_preview.proposedTaskActivities, host);
}
