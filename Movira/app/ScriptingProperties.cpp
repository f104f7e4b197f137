#include "Movira/app/ScriptingProperties.h"

#include <memory>
#include <optional>

#include "Movira/app/AppDelegate.h"
#include "Movira/app/GetURLCommand.h"
#include "Movira/app/ProjectLinkSelection.h"
#include "Movira/lists/GroupingListViewController.h"
#include "frameworks/MoviraUI/DescribeProjects.h"
#include "kit/desktop/ScriptCommandRegistry.h"
#include "kit/foundation/Localization.h"

namespace {

// The elements the main window's project list acts on; none without a main window or content.
std::optional<GroupingListElement::Elements> currentSelection()
{
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(kit::Application::shared()->delegate());
    if (!delegate)
        return std::nullopt;
    auto list = delegate->currentProjectListController();
    if (!list)
        return std::nullopt;
    return list->clickedItems();
}

}

std::string titleOfCurrentSelection()
{
    if (auto selection = currentSelection()) {
        if (auto description = describeProjects(*selection, true))
            return *description;
    }
    return kit::localized("(Unknown)", "Title of the current selection when no projects could be identified.");
}

std::string linkToCurrentSelection()
{
    return projectLink(currentSelection().value_or(GroupingListElement::Elements {}));
}

void registerMainProgramScripting()
{
    auto& registry = kit::ScriptCommandRegistry::shared();
    registry.registerCommand<GetURLCommand>(GetURLCommand::kCommandClassName);
    registry.registerProperty(kTitleOfCurrentSelectionKey, [] { return kit::Value(titleOfCurrentSelection()); });
    registry.registerProperty(kLinkToCurrentSelectionKey, [] { return kit::Value(linkToCurrentSelection()); });
}
