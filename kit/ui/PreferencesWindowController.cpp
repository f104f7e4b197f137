#include "kit/ui/PreferencesWindowController.h"

#include <algorithm>

#include "kit/foundation/Fatal.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

Rect const kInitialContentRect { { 0, 0 }, { 480, 270 } };
constexpr WindowStyleMask kStyle = WindowStyleMask::Titled | WindowStyleMask::Closable | WindowStyleMask::Miniaturizable;

}

PreferencesWindowController::PreferencesWindowController() : PreferencesWindowController(Window::make(kInitialContentRect, kStyle))
{
}

PreferencesWindowController::PreferencesWindowController(std::shared_ptr<Window> window) : WindowController(window)
{
    if (window)
        window->setToolbar(Toolbar::make(kToolbarIdentifier));
    addAction(kSelectPaneAction, &PreferencesWindowController::paneItemChosen);
}

PreferencesWindowController::~PreferencesWindowController() = default;

std::optional<std::string> PreferencesWindowController::identifierOfPane(ViewController const& pane)
{
    auto const* identity = dynamic_cast<PreferencePane const*>(&pane);
    if (!identity)
        return std::nullopt;
    return identity->preferencePaneIdentifier();
}

void PreferencesWindowController::setPanes(std::vector<std::shared_ptr<ViewController>> panes)
{
    KIT_ASSERT(!m_panesWereSet, "the preferences window's panes are set once");
    m_panesWereSet = true;
    m_panes = std::move(panes);
    rebuildToolbar();
    if (!m_panes.empty())
        activatePane(m_panes.front(), PaneTransition::Immediate);
}

void PreferencesWindowController::setCentersToolbarItems(bool centers)
{
    if (m_centersToolbarItems == centers)
        return;
    m_centersToolbarItems = centers;
    rebuildToolbar();
}

void PreferencesWindowController::rebuildToolbar()
{
    auto window = this->window();
    if (!window || !window->toolbar())
        return;
    auto const& toolbar = window->toolbar();
    toolbar->setDelegate(std::shared_ptr<ToolbarDelegate>(sharedAs<PreferencesWindowController>()));
    auto selected = toolbar->selectedItemIdentifier();
    toolbar->loadDefaultItems();
    toolbar->setSelectedItemIdentifier(selected);
}

void PreferencesWindowController::show()
{
    showWindow();
}

void PreferencesWindowController::activatePane(std::shared_ptr<ViewController> const& pane, PaneTransition transition)
{
    if (!pane || std::find(m_panes.begin(), m_panes.end(), pane) == m_panes.end())
        return;
    m_activePane = pane;
    m_lastTransition = transition;
    auto window = this->window();
    if (!window)
        return;
    // Panes differ in height: the window grows or shrinks downwards, its top edge stays put.
    double top = window->frame().maxY();
    window->setContentViewController(pane);
    window->setFrameOrigin({ window->frame().minX(), top - window->frame().height() });
    if (auto const* identity = dynamic_cast<PreferencePane const*>(pane.get()))
        window->setTitle(identity->preferencePaneTitle());
    if (auto const& toolbar = window->toolbar())
        toolbar->setSelectedItemIdentifier(identifierOfPane(*pane));
}

void PreferencesWindowController::paneItemChosen(std::shared_ptr<Object> const& sender)
{
    auto item = std::dynamic_pointer_cast<ToolbarItem>(sender);
    if (!item)
        return;
    activatePane(paneWithIdentifier(item->itemIdentifier()), PaneTransition::Animated);
}

std::shared_ptr<ViewController> PreferencesWindowController::paneWithIdentifier(std::string const& identifier) const
{
    for (auto const& pane : m_panes) {
        if (identifierOfPane(*pane) == identifier)
            return pane;
    }
    return nullptr;
}

std::shared_ptr<ToolbarItem> PreferencesWindowController::itemForItemIdentifier(Toolbar&, std::string const& identifier, bool)
{
    auto pane = paneWithIdentifier(identifier);
    auto const* identity = dynamic_cast<PreferencePane const*>(pane.get());
    if (!identity)
        return nullptr;
    auto item = ToolbarItem::make(identifier);
    item->setLabel(identity->preferencePaneTitle());
    item->setPaletteLabel(identity->preferencePaneTitle());
    item->setImage(identity->toolbarItemIcon());
    item->setTarget(weakAs<Object>());
    item->setAction(kSelectPaneAction);
    return item;
}

std::vector<std::string> PreferencesWindowController::selectableItemIdentifiers(Toolbar&)
{
    std::vector<std::string> identifiers;
    for (auto const& pane : m_panes) {
        if (auto identifier = identifierOfPane(*pane))
            identifiers.push_back(*identifier);
    }
    return identifiers;
}

std::vector<std::string> PreferencesWindowController::defaultItemIdentifiers(Toolbar& toolbar)
{
    auto identifiers = selectableItemIdentifiers(toolbar);
    if (m_centersToolbarItems) {
        identifiers.insert(identifiers.begin(), kToolbarFlexibleSpaceItemIdentifier);
        identifiers.push_back(kToolbarFlexibleSpaceItemIdentifier);
    }
    return identifiers;
}

std::vector<std::string> PreferencesWindowController::allowedItemIdentifiers(Toolbar& toolbar)
{
    auto identifiers = selectableItemIdentifiers(toolbar);
    identifiers.push_back(kToolbarFlexibleSpaceItemIdentifier);
    return identifiers;
}

}
