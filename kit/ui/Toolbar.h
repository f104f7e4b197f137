#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Image.h"
#include "kit/ui/Object.h"
#include "kit/ui/UserInterfaceValidation.h"

namespace kit {

class SearchField;
class SplitView;
class Toolbar;
class View;

constexpr auto kToolbarFlexibleSpaceItemIdentifier = "NSToolbarFlexibleSpaceItem";
constexpr auto kToolbarSpaceItemIdentifier = "NSToolbarSpaceItem";
constexpr auto kToolbarToggleSidebarItemIdentifier = "NSToolbarToggleSidebarItem";
constexpr auto kToolbarSidebarTrackingSeparatorItemIdentifier = "NSToolbarSidebarTrackingSeparatorItemIdentifier";

enum class ToolbarDisplayMode : unsigned long { Default = 0, IconAndLabel = 1, IconOnly = 2, LabelOnly = 3 };
enum class ToolbarItemVisibilityPriority : long { Standard = 0, Low = -1000, High = 1000, User = 2000 };

// One item of a toolbar: identifier, label, tool tip, image or view, target and action,
// visibility priority. Kept as state; the desktop layer draws it.
class ToolbarItem : public Object, public ValidatedUserInterfaceItem {
public:
    static std::shared_ptr<ToolbarItem> make(std::string identifier);
    explicit ToolbarItem(std::string identifier) : m_identifier(std::move(identifier)) { }

    std::string const& itemIdentifier() const { return m_identifier; }
    std::string const& label() const { return m_label; }
    void setLabel(std::string label) { m_label = std::move(label); }
    std::string const& paletteLabel() const { return m_paletteLabel; }
    void setPaletteLabel(std::string label) { m_paletteLabel = std::move(label); }
    std::string const& toolTip() const { return m_toolTip; }
    void setToolTip(std::string toolTip) { m_toolTip = std::move(toolTip); }
    std::optional<Image> const& image() const { return m_image; }
    void setImage(std::optional<Image> image) { m_image = std::move(image); }
    std::shared_ptr<View> const& view() const { return m_view; }
    void setView(std::shared_ptr<View> view) { m_view = std::move(view); }
    std::shared_ptr<Object> target() const { return m_target.lock(); }
    void setTarget(std::weak_ptr<Object> target) { m_target = std::move(target); }
    Selector action() const override { return m_action; }
    void setAction(Selector action) { m_action = action; }
    long tag() const override { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    long visibilityPriority() const { return m_visibilityPriority; }
    void setVisibilityPriority(long priority) { m_visibilityPriority = priority; }
    bool isBordered() const { return m_bordered; }
    void setBordered(bool bordered) { m_bordered = bordered; }
    std::shared_ptr<Toolbar> toolbar() const { return m_toolbar.lock(); }

    virtual std::string kindName() const { return "ToolbarItem"; }

private:
    friend class Toolbar;
    std::string m_identifier;
    std::string m_label;
    std::string m_paletteLabel;
    std::string m_toolTip;
    std::optional<Image> m_image;
    std::shared_ptr<View> m_view;
    std::weak_ptr<Object> m_target;
    Selector m_action;
    long m_tag = 0;
    bool m_enabled = true;
    long m_visibilityPriority = 0;
    bool m_bordered = false;
    std::weak_ptr<Toolbar> m_toolbar;
};

// The separator that lines up with a split view's divider.
class TrackingSeparatorToolbarItem : public ToolbarItem {
public:
    static std::shared_ptr<TrackingSeparatorToolbarItem> make(std::string identifier, std::shared_ptr<SplitView> const& splitView, long dividerIndex);
    TrackingSeparatorToolbarItem(std::string identifier, std::shared_ptr<SplitView> const& splitView, long dividerIndex);

    std::shared_ptr<SplitView> splitView() const { return m_splitView.lock(); }
    long dividerIndex() const { return m_dividerIndex; }
    std::string kindName() const override { return "TrackingSeparatorToolbarItem"; }

private:
    std::weak_ptr<SplitView> m_splitView;
    long m_dividerIndex;
};

// An item holding a search field of a preferred width.
class SearchToolbarItem : public ToolbarItem {
public:
    static std::shared_ptr<SearchToolbarItem> make(std::string identifier);
    explicit SearchToolbarItem(std::string identifier);

    std::shared_ptr<SearchField> const& searchField() const { return m_searchField; }
    void setSearchField(std::shared_ptr<SearchField> field);
    double preferredWidthForSearchField() const { return m_preferredWidth; }
    void setPreferredWidthForSearchField(double width) { m_preferredWidth = width; }
    std::string kindName() const override { return "SearchToolbarItem"; }

private:
    std::shared_ptr<SearchField> m_searchField;
    double m_preferredWidth = 0;
};

// What a toolbar asks its delegate: the item for an identifier, and the identifiers it offers.
class ToolbarDelegate {
public:
    virtual ~ToolbarDelegate() = default;
    virtual std::shared_ptr<ToolbarItem> itemForItemIdentifier(Toolbar&, std::string const& /*identifier*/, bool /*willBeInserted*/)
    {
        return nullptr;
    }
    virtual std::vector<std::string> defaultItemIdentifiers(Toolbar&) { return {}; }
    virtual std::vector<std::string> allowedItemIdentifiers(Toolbar&) { return {}; }
    virtual std::vector<std::string> selectableItemIdentifiers(Toolbar&) { return {}; }
};

// A window's toolbar as recorded state: items in order (standard identifiers make their own
// items; the others come from the delegate, and one it does not supply adds nothing),
// the selected item, display mode and visibility. Its items' actions go through the
// application like a control's.
class Toolbar : public Object {
public:
    static constexpr double kHeight = 24;

    static std::shared_ptr<Toolbar> make(std::string identifier = {});
    explicit Toolbar(std::string identifier) : m_identifier(std::move(identifier)) { }

    std::string const& identifier() const { return m_identifier; }
    std::shared_ptr<ToolbarDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ToolbarDelegate> delegate) { m_delegate = std::move(delegate); }

    std::vector<std::shared_ptr<ToolbarItem>> const& items() const { return m_items; }
    // Fills the items from the delegate's default identifiers.
    void loadDefaultItems();
    void insertItemWithItemIdentifier(std::string const& identifier, std::size_t index);
    // Places an item the toolbar was built with (a storyboard scene's own items) without
    // asking the delegate.
    void insertItem(std::shared_ptr<ToolbarItem> const& item, std::size_t index);
    void removeItemAtIndex(std::size_t index);

    std::optional<std::string> const& selectedItemIdentifier() const { return m_selectedItemIdentifier; }
    void setSelectedItemIdentifier(std::optional<std::string> identifier);
    ToolbarDisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(ToolbarDisplayMode mode) { m_displayMode = mode; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool allowsUserCustomization() const { return m_allowsUserCustomization; }
    void setAllowsUserCustomization(bool allows) { m_allowsUserCustomization = allows; }
    bool autosavesConfiguration() const { return m_autosavesConfiguration; }
    void setAutosavesConfiguration(bool autosaves) { m_autosavesConfiguration = autosaves; }
    bool showsBaselineSeparator() const { return m_showsBaselineSeparator; }
    void setShowsBaselineSeparator(bool shows) { m_showsBaselineSeparator = shows; }
    std::optional<std::string> const& centeredItemIdentifier() const { return m_centeredItemIdentifier; }
    void setCenteredItemIdentifier(std::optional<std::string> identifier) { m_centeredItemIdentifier = std::move(identifier); }

    // What a click on an item does: sends its action when it is enabled.
    bool clickItem(std::shared_ptr<ToolbarItem> const& item);

private:
    std::shared_ptr<ToolbarItem> makeItem(std::string const& identifier);

    std::string m_identifier;
    std::weak_ptr<ToolbarDelegate> m_delegate;
    std::vector<std::shared_ptr<ToolbarItem>> m_items;
    std::optional<std::string> m_selectedItemIdentifier;
    std::optional<std::string> m_centeredItemIdentifier;
    ToolbarDisplayMode m_displayMode = ToolbarDisplayMode::Default;
    bool m_visible = true;
    bool m_allowsUserCustomization = false;
    bool m_autosavesConfiguration = false;
    bool m_showsBaselineSeparator = true;
};

}
