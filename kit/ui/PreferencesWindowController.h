#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Image.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/WindowController.h"

namespace kit {

class ViewController;

// What a pane shows of itself in the preferences window's toolbar. Asked afresh every time
// the window needs it; the window keeps none of it.
class PreferencePane {
public:
    virtual ~PreferencePane() = default;
    // The pane's toolbar item identifier: unique among the window's panes, never changing.
    virtual std::string preferencePaneIdentifier() const = 0;
    virtual std::string preferencePaneTitle() const = 0;
    // None shows the item without an image.
    virtual std::optional<Image> toolbarItemIcon() const = 0;
};

// Whether switching panes animates the window's resize (the desktop layer plays it; the
// state here changes at once either way).
enum class PaneTransition { Animated, Immediate };

// A preferences window whose toolbar switches between panes: one selectable item per pane, in
// the order the panes were handed over, each labelled with the pane's title and icon. Choosing
// an item shows its pane as the window's content, sized to the pane, with the pane's title as
// the window title. The pane list is set once; the controller owns the panes through it.
class PreferencesWindowController : public WindowController, public ToolbarDelegate {
public:
    static constexpr auto kToolbarIdentifier = "PreferencesWindowToolbar";
    static constexpr auto kSelectPaneAction = "selectPreferencePane:";

    // Makes its own window: titled, closable, not resizable.
    PreferencesWindowController();
    // Uses the given window (none: the controller has no window).
    explicit PreferencesWindowController(std::shared_ptr<Window> window);
    ~PreferencesWindowController() override;

    std::vector<std::shared_ptr<ViewController>> const& panes() const { return m_panes; }
    // Hands over the panes, once; the toolbar is rebuilt from them and the first one shown.
    void setPanes(std::vector<std::shared_ptr<ViewController>> panes);

    // Flanks the pane items with flexible spaces, so the toolbar shows them in the middle.
    bool centersToolbarItems() const { return m_centersToolbarItems; }
    void setCentersToolbarItems(bool centers);

    // Brings the window on screen, showing the active pane.
    void show();
    // Makes `pane` (one of panes()) the shown pane and selects its toolbar item; another
    // controller changes nothing.
    void activatePane(std::shared_ptr<ViewController> const& pane, PaneTransition transition);
    std::shared_ptr<ViewController> activePane() const { return m_activePane.lock(); }
    // How the latest switch of panes was made; none before the first.
    std::optional<PaneTransition> lastTransition() const { return m_lastTransition; }

    // The pane's identifier, none for a controller that is no PreferencePane.
    static std::optional<std::string> identifierOfPane(ViewController const& pane);

    std::shared_ptr<ToolbarItem> itemForItemIdentifier(Toolbar&, std::string const& identifier, bool willBeInserted) override;
    std::vector<std::string> defaultItemIdentifiers(Toolbar&) override;
    std::vector<std::string> allowedItemIdentifiers(Toolbar&) override;
    std::vector<std::string> selectableItemIdentifiers(Toolbar&) override;

private:
    void paneItemChosen(std::shared_ptr<Object> const& sender);
    void rebuildToolbar();
    std::shared_ptr<ViewController> paneWithIdentifier(std::string const& identifier) const;

    std::vector<std::shared_ptr<ViewController>> m_panes;
    bool m_panesWereSet = false;
    bool m_centersToolbarItems = false;
    std::weak_ptr<ViewController> m_activePane;
    std::optional<PaneTransition> m_lastTransition;
};

}
