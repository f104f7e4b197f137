#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Object.h"

namespace kit {

class TouchBar;
class View;
class ViewController;

// One item of a touch bar: a view (custom item), or a popover item that opens another touch bar.
class TouchBarItem : public Object {
public:
    static std::shared_ptr<TouchBarItem> make(std::string identifier);
    explicit TouchBarItem(std::string identifier) : m_identifier(std::move(identifier)) { }

    std::string const& identifier() const { return m_identifier; }
    std::shared_ptr<View> const& view() const { return m_view; }
    void setView(std::shared_ptr<View> view) { m_view = std::move(view); }
    std::shared_ptr<ViewController> const& viewController() const { return m_viewController; }
    void setViewController(std::shared_ptr<ViewController> controller) { m_viewController = std::move(controller); }
    std::string const& customizationLabel() const { return m_customizationLabel; }
    void setCustomizationLabel(std::string label) { m_customizationLabel = std::move(label); }
    virtual bool isPopoverItem() const { return false; }

private:
    std::string m_identifier;
    std::shared_ptr<View> m_view;
    std::shared_ptr<ViewController> m_viewController;
    std::string m_customizationLabel;
};

// An item that shows a collapsed representation and opens its own touch bar.
class PopoverTouchBarItem : public TouchBarItem {
public:
    static std::shared_ptr<PopoverTouchBarItem> make(std::string identifier);
    explicit PopoverTouchBarItem(std::string identifier) : TouchBarItem(std::move(identifier)) { }

    std::shared_ptr<TouchBar> const& popoverTouchBar() const { return m_popoverTouchBar; }
    void setPopoverTouchBar(std::shared_ptr<TouchBar> touchBar) { m_popoverTouchBar = std::move(touchBar); }
    std::string const& collapsedRepresentationLabel() const { return m_collapsedLabel; }
    void setCollapsedRepresentationLabel(std::string label) { m_collapsedLabel = std::move(label); }
    bool showsCloseButton() const { return m_showsCloseButton; }
    void setShowsCloseButton(bool shows) { m_showsCloseButton = shows; }
    bool isPopoverItem() const override { return true; }

private:
    std::shared_ptr<TouchBar> m_popoverTouchBar;
    std::string m_collapsedLabel;
    bool m_showsCloseButton = true;
};

constexpr auto kTouchBarItemIdentifierFlexibleSpace = "NSTouchBarItemIdentifierFlexibleSpace";
constexpr auto kTouchBarItemIdentifierFixedSpaceSmall = "NSTouchBarItemIdentifierFixedSpaceSmall";
constexpr auto kTouchBarItemIdentifierOtherItemsProxy = "NSTouchBarItemIdentifierOtherItemsProxy";

// What a touch bar asks its delegate: the item for an identifier.
class TouchBarDelegate {
public:
    virtual ~TouchBarDelegate() = default;
    virtual std::shared_ptr<TouchBarItem> makeItemForIdentifier(TouchBar&, std::string const&) { return nullptr; }
};

// A touch bar as recorded state: its customisation identifier, default and allowed item
// identifiers and principal item; itemForIdentifier asks the delegate once per identifier.
class TouchBar : public Object {
public:
    static std::shared_ptr<TouchBar> make();

    std::shared_ptr<TouchBarDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TouchBarDelegate> delegate) { m_delegate = std::move(delegate); }
    std::string const& customizationIdentifier() const { return m_customizationIdentifier; }
    void setCustomizationIdentifier(std::string identifier) { m_customizationIdentifier = std::move(identifier); }
    std::vector<std::string> const& defaultItemIdentifiers() const { return m_defaultItemIdentifiers; }
    void setDefaultItemIdentifiers(std::vector<std::string> identifiers) { m_defaultItemIdentifiers = std::move(identifiers); }
    std::vector<std::string> const& customizationAllowedItemIdentifiers() const { return m_allowedItemIdentifiers; }
    void setCustomizationAllowedItemIdentifiers(std::vector<std::string> identifiers) { m_allowedItemIdentifiers = std::move(identifiers); }
    std::optional<std::string> const& principalItemIdentifier() const { return m_principalItemIdentifier; }
    void setPrincipalItemIdentifier(std::optional<std::string> identifier) { m_principalItemIdentifier = std::move(identifier); }

    // The item for an identifier (made by the delegate on first ask), none when it has none.
    std::shared_ptr<TouchBarItem> itemForIdentifier(std::string const& identifier);
    // The items of the default identifiers, in order; spaces and unsupplied ones left out.
    std::vector<std::shared_ptr<TouchBarItem>> items();

private:
    std::weak_ptr<TouchBarDelegate> m_delegate;
    std::string m_customizationIdentifier;
    std::vector<std::string> m_defaultItemIdentifiers;
    std::vector<std::string> m_allowedItemIdentifiers;
    std::optional<std::string> m_principalItemIdentifier;
    std::vector<std::pair<std::string, std::shared_ptr<TouchBarItem>>> m_made;
};

}
