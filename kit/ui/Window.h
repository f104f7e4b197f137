#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Geometry.h"
#include "kit/foundation/Result.h"
#include "kit/ui/Alert.h"
#include "kit/ui/Appearance.h"
#include "kit/ui/Color.h"
#include "kit/ui/UserInterfaceValidation.h"
#include "kit/ui/Flags.h"
#include "kit/ui/Responder.h"

namespace kit {

class Button;
class Event;
class Screen;
class GraphicsContext;
class Image;
class Toolbar;
class ToolbarItem;
class TouchBar;
class UndoManager;
class View;
class ViewController;
class Window;
class WindowController;

enum class WindowStyleMask : std::uint64_t {
    Borderless = 0,
    Titled = 1 << 0,
    Closable = 1 << 1,
    Miniaturizable = 1 << 2,
    Resizable = 1 << 3,
    UtilityWindow = 1 << 4,
    DocModalWindow = 1 << 6,
    NonactivatingPanel = 1 << 7,
    UnifiedTitleAndToolbar = 1 << 12,
    HUDWindow = 1 << 13,
    FullScreen = 1 << 14,
    FullSizeContentView = 1 << 15,
};
template<>
struct IsFlagEnum<WindowStyleMask> : std::true_type { };

// Window levels with the platform's raw values; any other number is a level too.
enum class WindowLevel : int {
    Normal = 0,
    Floating = 3,
    ModalPanel = 8,
    MainMenu = 24,
    StatusBar = 25,
    PopUpMenu = 101,
    ScreenSaver = 1000,
};

enum class WindowCollectionBehavior : std::uint64_t {
    Default = 0,
    CanJoinAllSpaces = 1 << 0,
    MoveToActiveSpace = 1 << 1,
    Managed = 1 << 2,
    Transient = 1 << 3,
    Stationary = 1 << 4,
    ParticipatesInCycle = 1 << 5,
    IgnoresCycle = 1 << 6,
    FullScreenPrimary = 1 << 7,
    FullScreenAuxiliary = 1 << 8,
    FullScreenNone = 1 << 9,
    FullScreenAllowsTiling = 1 << 11,
    FullScreenDisallowsTiling = 1 << 12,
};
template<>
struct IsFlagEnum<WindowCollectionBehavior> : std::true_type { };

enum class WindowButton { Close = 0, Miniaturize = 1, Zoom = 2 };
enum class WindowOrderingMode : long { Below = -1, Out = 0, Above = 1 };
enum class WindowTitleVisibility : long { Visible = 0, Hidden = 1 };
enum class WindowToolbarStyle : long { Automatic = 0, Expanded = 1, Preference = 2, Unified = 3, UnifiedCompact = 4 };

// Answers the sheets that come up on windows: the desktop layer shows them to the user; tests
// install kit::testing::ModalResponder. It is asked on the main queue once a sheet is
// attached; none leaves the sheet to whoever ends it (its own buttons).
class SheetPresenter {
public:
    virtual ~SheetPresenter() = default;
    virtual std::optional<ModalResponse> answerSheet(Window& parent, Window& sheet) = 0;
};

// The area of a window's content that its title bar and toolbar leave free, as a view that
// constraints can name; it draws nothing and describe leaves it out.
class LayoutGuide;

// What a window tells its delegate (all optional).
class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    virtual bool windowShouldClose(Window&) { return true; }
    virtual void windowWillClose(Window&) { }
    virtual void windowDidBecomeKey(Window&) { }
    virtual void windowDidResignKey(Window&) { }
    virtual void windowDidBecomeMain(Window&) { }
    virtual void windowDidResignMain(Window&) { }
    virtual void windowDidResize(Window&) { }
    virtual void windowDidMove(Window&) { }
    virtual std::shared_ptr<UndoManager> windowWillReturnUndoManager(Window&) { return nullptr; }
};

// A window: its frame on the screens (bottom-left coordinates), title, level, collection
// behaviour, style, content view and the key and main status, which the application hands
// from window to window. It posts the platform's window notifications on the default centre
// with itself as sender and tells its delegate. A window joins the application's windows list
// when it gets content or is first ordered front; closing orders it out and, once the close
// callbacks have run, lets the application check whether that was the last window.
class Window : public Responder, public MenuItemValidation {
public:
    static constexpr auto kDidBecomeKeyNotification = "NSWindowDidBecomeKeyNotification";
    static constexpr auto kDidResignKeyNotification = "NSWindowDidResignKeyNotification";
    static constexpr auto kDidBecomeMainNotification = "NSWindowDidBecomeMainNotification";
    static constexpr auto kDidResignMainNotification = "NSWindowDidResignMainNotification";
    static constexpr auto kWillCloseNotification = "NSWindowWillCloseNotification";
    static constexpr auto kDidResizeNotification = "NSWindowDidResizeNotification";
    static constexpr auto kDidMoveNotification = "NSWindowDidMoveNotification";
    // The title bar's height, above the content of a titled window without a full-size content view.
    static constexpr double kTitleBarHeight = 28;
    static constexpr WindowStyleMask kDefaultStyle
        = WindowStyleMask::Titled | WindowStyleMask::Closable | WindowStyleMask::Miniaturizable | WindowStyleMask::Resizable;

    static std::shared_ptr<Window> make(Rect contentRect, WindowStyleMask style = kDefaultStyle);
    Window(Rect contentRect, WindowStyleMask style);
    ~Window() override;

    // Geometry.
    Rect frame() const { return m_frame; }
    void setFrame(Rect frame);
    void setFrameOrigin(Point origin) { setFrame({ origin, m_frame.size }); }
    void setContentSize(Size size);
    Rect contentRectForFrameRect(Rect frame) const;
    Rect frameRectForContentRect(Rect content) const;
    // Centres the window in the visible frame of its screen (the main screen when it is on none).
    void center();
    std::shared_ptr<Screen> screen() const;
    Point convertPointToScreen(Point point) const;
    Point convertPointFromScreen(Point point) const;
    Rect convertRectToScreen(Rect rect) const;

    std::string const& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    WindowStyleMask styleMask() const { return m_styleMask; }
    void setStyleMask(WindowStyleMask mask);
    WindowLevel level() const { return m_level; }
    void setLevel(WindowLevel level) { m_level = level; }
    WindowCollectionBehavior collectionBehavior() const { return m_collectionBehavior; }
    void setCollectionBehavior(WindowCollectionBehavior behavior) { m_collectionBehavior = behavior; }
    std::string const& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }

    std::shared_ptr<WindowDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<WindowDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<WindowController> windowController() const { return m_windowController.lock(); }

    // Content.
    std::shared_ptr<View> contentView();
    // The content view when one exists, without making the default one.
    std::shared_ptr<View> const& contentViewIfCreated() const { return m_contentView; }
    void setContentView(std::shared_ptr<View> view);
    std::shared_ptr<ViewController> contentViewController() const { return m_contentViewController; }
    // Sizes the window to the controller's preferred size (or its view's size) and shows its view.
    void setContentViewController(std::shared_ptr<ViewController> controller);
    // The title bar's close, minimise and zoom buttons; none for a window without a title bar.
    std::shared_ptr<Button> standardWindowButton(WindowButton which);

    // Ordering and status.
    bool isVisible() const { return m_visible; }
    void orderFront(std::shared_ptr<Object> const& sender = {});
    void orderFrontRegardless() { orderFront(); }
    void orderOut(std::shared_ptr<Object> const& sender = {});
    void makeKeyAndOrderFront(std::shared_ptr<Object> const& sender = {});
    void makeKeyWindow();
    void makeMainWindow();
    bool isKeyWindow() const;
    bool isMainWindow() const;
    virtual bool canBecomeKeyWindow() const;
    virtual bool canBecomeMainWindow() const;
    // Closes at once: the delegate and the will-close observers hear of it first.
    void close();
    // What the close button does: asks the delegate, then closes; does nothing without a close button.
    void performClose(std::shared_ptr<Object> const& sender = {});

    // The first responder: a view of this window, or the window itself.
    std::shared_ptr<Responder> firstResponder() const;
    bool makeFirstResponder(std::shared_ptr<Responder> const& responder);

    // The frame is kept in the standard user defaults under "NSWindow Frame <name>" and restored
    // from there when the name is set; false when another window already uses the name.
    std::string const& frameAutosaveName() const { return m_autosaveName; }
    bool setFrameAutosaveName(std::string name);

    // The undo manager the delegate supplies, else the window's own; "undo:" and "redo:" go to
    // it and are enabled while it can undo or redo.
    std::shared_ptr<UndoManager> undoManager();
    bool validateMenuItem(MenuItem& item) override;

    // Input: a mouse event goes to the view under the pointer (drags and the release to the
    // view that took the press, which becomes first responder when it accepts); moves and
    // drags update the tracking areas of the window's views.
    void sendEvent(Event const& event);
    bool acceptsMouseMovedEvents() const { return m_acceptsMouseMovedEvents; }
    void setAcceptsMouseMovedEvents(bool accepts) { m_acceptsMouseMovedEvents = accepts; }
    bool ignoresMouseEvents() const { return m_ignoresMouseEvents; }
    void setIgnoresMouseEvents(bool ignores) { m_ignoresMouseEvents = ignores; }

    // Sheets: beginSheet returns at once; the sheet shows when no other sheet is attached (a
    // second one waits for the first), and its completion runs once, when it ends, with the
    // response endSheet gives.
    void beginSheet(std::shared_ptr<Window> const& sheet, std::function<void(ModalResponse)> completion = {});
    void endSheet(std::shared_ptr<Window> const& sheet, ModalResponse response = kModalResponseStop);
    std::shared_ptr<Window> attachedSheet() const { return m_attachedSheet; }
    std::shared_ptr<Window> sheetParent() const { return m_sheetParent.lock(); }
    bool isSheet() const { return !m_sheetParent.expired(); }
    // Sheets waiting for the attached one to end.
    std::size_t pendingSheetCount() const { return m_pendingSheets.size(); }
    static std::shared_ptr<SheetPresenter> setSheetPresenter(std::shared_ptr<SheetPresenter> presenter);
    static std::shared_ptr<SheetPresenter> sheetPresenter();
    // How this window, shown as a sheet on `parent`, gets its answer: from the sheet presenter
    // (an alert's sheet asks the alert presenter).
    virtual std::optional<ModalResponse> answerAsSheet(Window& parent);
    // While this window is shown as a sheet, the application refuses to terminate when set.
    bool preventsApplicationTerminationWhenModal() const { return m_preventsApplicationTerminationWhenModal; }
    void setPreventsApplicationTerminationWhenModal(bool prevents) { m_preventsApplicationTerminationWhenModal = prevents; }

    // Child windows move with their parent.
    void addChildWindow(std::shared_ptr<Window> const& child, WindowOrderingMode ordering);
    void removeChildWindow(std::shared_ptr<Window> const& child);
    std::vector<std::shared_ptr<Window>> childWindows() const;
    std::shared_ptr<Window> parentWindow() const { return m_parentWindow.lock(); }

    // Toolbar and touch bar slots.
    std::shared_ptr<Toolbar> const& toolbar() const { return m_toolbar; }
    void setToolbar(std::shared_ptr<Toolbar> toolbar);
    std::shared_ptr<TouchBar> const& touchBar() const { return m_touchBar; }
    void setTouchBar(std::shared_ptr<TouchBar> touchBar) { m_touchBar = std::move(touchBar); }
    WindowTitleVisibility titleVisibility() const { return m_titleVisibility; }
    void setTitleVisibility(WindowTitleVisibility visibility) { m_titleVisibility = visibility; }
    bool titlebarAppearsTransparent() const { return m_titlebarAppearsTransparent; }
    void setTitlebarAppearsTransparent(bool transparent) { m_titlebarAppearsTransparent = transparent; }
    WindowToolbarStyle toolbarStyle() const { return m_toolbarStyle; }
    void setToolbarStyle(WindowToolbarStyle style) { m_toolbarStyle = style; }

    // The content area below the title bar and toolbar, which a full-size content view
    // reaches under; constraints can name it.
    std::shared_ptr<View> contentLayoutGuide();
    // The height the title bar (and a shown toolbar) takes from the top of the content.
    double titlebarAndToolbarHeight() const;
    // Where the shown toolbar draws the item whose view this is, in the window's coordinates
    // (the view at its own size, centred in the item's slot); none when it shows no such item.
    std::optional<Rect> frameOfToolbarItemView(View const& view) const;

    std::optional<Appearance> const& appearance() const { return m_appearance; }
    void setAppearance(std::optional<Appearance> appearance);
    Appearance effectiveAppearance() const;

    // Drawing. The window draws its background colour, its content view and, when titled, its
    // title bar (the three buttons and the title), a shown toolbar's band and an attached
    // sheet hanging below them, into `context`, whose user space is taken to be the frame
    // moved to the origin (lower left, y upwards, one unit a point). A frame that is empty or
    // not finite draws nothing.
    void displayInContext(GraphicsContext& context);
    // The whole window drawn into an image of its frame's size at `scale` pixels a point, by
    // default the backing scale of its screen (else the main screen's, else 1); a scale that
    // is not a positive finite number, or an empty frame, gives an error.
    Result<Image> renderedImage(std::optional<double> scale = std::nullopt);
    double backingScaleFactor() const;
    Color const& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(Color color) { m_backgroundColor = std::move(color); }
    // Set when a view of the window asked to be drawn again; drawing the window clears it.
    bool viewsNeedDisplay() const { return m_viewsNeedDisplay; }
    void setViewsNeedDisplay(bool needsDisplay) { m_viewsNeedDisplay = needsDisplay; }

    bool performKeyEquivalent(Event const& event) override;
    std::shared_ptr<Responder> nextResponder() const override;
    // "firstResponder", "frame" and "title" can be observed.
    std::any valueForKey(std::string const& key) const override;

    // Whether windows may be merged into tabs by the system; a process-wide setting.
    static void setAllowsAutomaticWindowTabbing(bool allows);
    static bool allowsAutomaticWindowTabbing();

    // False for helper windows (a popover's) that the application does not list.
    bool countsAsApplicationWindow() const { return m_countsAsApplicationWindow; }

    virtual std::string kindName() const { return "Window"; }

protected:
    void setCountsAsApplicationWindow(bool counts) { m_countsAsApplicationWindow = counts; }

private:
    friend class Application;
    friend class Popover;
    friend class WindowController;

    void drawTitleBar(GraphicsContext& context);
    void drawToolbar(GraphicsContext& context, Rect band);
    // The band below the title bar where the toolbar's items go, in the window's coordinates.
    Rect toolbarBand() const;
    struct ToolbarSlot {
        std::shared_ptr<ToolbarItem> item;
        Rect slot;
    };
    // Each shown item with its slot in `band`, left to right, up to the first that no longer fits.
    std::vector<ToolbarSlot> toolbarSlots(Rect band) const;
    void drawAttachedSheet(GraphicsContext& context);

    void didBecomeKey();
    void didResignKey();
    void didBecomeMain();
    void didResignMain();
    void saveFrame();
    void attachContentView(std::shared_ptr<View> const& view);
    void detachContentView(std::shared_ptr<View> const& view);
    void attachNextSheet();
    void updateTrackingAreas(Event const& event);
    void placeContentLayoutGuide();

    struct PendingSheet {
        std::shared_ptr<Window> sheet;
        std::function<void(ModalResponse)> completion;
    };

    Rect m_frame;
    std::string m_title;
    std::string m_identifier;
    WindowStyleMask m_styleMask;
    WindowLevel m_level = WindowLevel::Normal;
    WindowCollectionBehavior m_collectionBehavior = WindowCollectionBehavior::Default;
    std::weak_ptr<WindowDelegate> m_delegate;
    std::weak_ptr<WindowController> m_windowController;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<ViewController> m_contentViewController;
    std::shared_ptr<Button> m_standardButtons[3];
    std::weak_ptr<Responder> m_firstResponder;
    std::optional<Appearance> m_appearance;
    Color m_backgroundColor = Color::windowBackgroundColor();
    bool m_viewsNeedDisplay = true;
    std::string m_autosaveName;
    std::shared_ptr<UndoManager> m_undoManager;
    bool m_visible = false;
    bool m_closing = false;
    bool m_restoringFrame = false;
    bool m_countsAsApplicationWindow = true;
    bool m_acceptsMouseMovedEvents = false;
    bool m_ignoresMouseEvents = false;
    std::weak_ptr<View> m_mouseDownView;
    std::shared_ptr<Window> m_attachedSheet;
    std::function<void(ModalResponse)> m_sheetCompletion;
    std::deque<PendingSheet> m_pendingSheets;
    std::weak_ptr<Window> m_sheetParent;
    std::vector<std::weak_ptr<Window>> m_childWindows;
    std::weak_ptr<Window> m_parentWindow;
    std::shared_ptr<Toolbar> m_toolbar;
    std::shared_ptr<TouchBar> m_touchBar;
    WindowTitleVisibility m_titleVisibility = WindowTitleVisibility::Visible;
    bool m_titlebarAppearsTransparent = false;
    bool m_preventsApplicationTerminationWhenModal = false;
    WindowToolbarStyle m_toolbarStyle = WindowToolbarStyle::Automatic;
    std::shared_ptr<View> m_contentLayoutGuide;
};

}
