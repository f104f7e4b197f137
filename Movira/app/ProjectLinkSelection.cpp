#include "Movira/app/ProjectLinkSelection.h"

#include <algorithm>

#include "Movira/lists/GroupingListViewController.h"
#include "frameworks/MoviraDatabase/DatabaseHolders.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/ProjectsHolder.h"
#include "frameworks/MoviraUI/CombinedGroupingListViewModel.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/EditTimeEntryFromURLCommand.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/URL.h"
#include "kit/ui/OutlineView.h"

namespace {

std::string asciiLowercased(std::string_view text)
{
    std::string lowered(text);
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return lowered;
}

bool isProjectLinkHost(std::string_view host)
{
    return asciiLowercased(host) == asciiLowercased(kProjectLinkHost);
}

}

std::vector<std::int64_t> selectedProjectIDs(GroupingListElement::Elements const& elements)
{
    std::vector<std::int64_t> identifiers;
    for (auto const& element : elements) {
        if (!element)
            continue;
        auto wrapper = element->projectWrapper();
        if (wrapper && wrapper->backingEntity)
            identifiers.push_back(wrapper->backingEntity->id);
    }
    return identifiers;
}

std::vector<std::string> projectLinkPathComponents(std::vector<std::int64_t> const& identifiers)
{
    std::vector<std::string> pieces;
    pieces.reserve(identifiers.size());
    for (auto identifier : identifiers)
        pieces.push_back("/" + std::to_string(identifier));
    return pieces;
}

std::string projectLink(GroupingListElement::Elements const& elements)
{
    auto identifiers = selectedProjectIDs(elements);
    std::ranges::sort(identifiers);
    std::string link = kProjectLinkPrefix;
    for (auto const& piece : projectLinkPathComponents(identifiers))
        link += piece;
    return link;
}

std::span<std::string const> trimLeadingSlashComponents(std::span<std::string const> components)
{
    auto first = std::ranges::find_if(components, [](std::string const& component) { return component != "/"; });
    return components.subspan(static_cast<std::size_t>(first - components.begin()));
}

std::optional<ProjectWrapper> projectWithIDOrName(CombinedProjectsHolder const& holder, std::string_view component)
{
    if (auto identifier = EditTimeEntryFromURLCommand::parseIdentifier(component)) {
        if (auto found = holder.find(*identifier))
            return found;
    }
    for (auto const& [identifier, wrapper] : holder.wrappersByID()) {
        if (wrapper.backingEntity && wrapper.backingEntity->title == component)
            return wrapper;
    }
    return std::nullopt;
}

ProjectLinkSelection::ProjectLinkSelection(ProjectListProvider projectList) : m_projectList(std::move(projectList)) { }

ProjectLinkSelection::~ProjectLinkSelection()
{
    if (m_pendingAttempt)
        m_pendingAttempt->cancel();
}

bool ProjectLinkSelection::selectProjectsFromLink(std::string const& text)
{
    // A newer link replaces the one still waiting for the list.
    if (m_pendingAttempt) {
        m_pendingAttempt->cancel();
        m_pendingAttempt.reset();
    }
    return attempt(text, 0);
}

void ProjectLinkSelection::scheduleRetry(std::string const& text, int retriesSoFar)
{
    if (retriesSoFar >= kMaximumRetries)
        return;
    m_pendingAttempt = kit::MainQueue::asyncAfter(kRetryInterval, [weak = weak_from_this(), text, retriesSoFar] {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_pendingAttempt.reset();
        self->attempt(text, retriesSoFar + 1);
    });
}

bool ProjectLinkSelection::attempt(std::string const& text, int retriesSoFar)
{
    auto url = kit::URL::parse(text);
    if (!url)
        return false;
    auto host = url->host();
    if (!host || !isProjectLinkHost(*host))
        return false;
    auto const pathComponents = url->pathComponents();
    auto components = trimLeadingSlashComponents(pathComponents);

    auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper || !wrapper->db())
        return true;
    auto projects = wrapper->db()->holders().combinedProjectsHolder.value();
    if (!projects)
        return true;
    auto list = m_projectList ? m_projectList() : nullptr;
    if (!list)
        return true;
    if (auto const& outline = list->outlineView(); outline && outline->numberOfRows() == 0) {
        scheduleRetry(text, retriesSoFar);
        return true;
    }

    GroupingListElement::Elements found;
    for (auto const& component : components) {
        if (auto project = projectWithIDOrName(*projects, component))
            found.push_back(std::make_shared<ProjectGroupingListElement>(*project));
    }
    if (!found.empty()) {
        list->selectGroupingListItems(found, true);
        return true;
    }
    GroupingListElement::Elements allActivities;
    if (auto const& model = list->model(); model && model->allActivitiesElement())
        allActivities.push_back(model->allActivitiesElement());
    list->selectGroupingListItems(allActivities, false);
    return true;
}
