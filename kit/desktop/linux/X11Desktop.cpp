#include "kit/desktop/linux/X11Desktop.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <unistd.h>

#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/screensaver.h>
#include <xcb/xcb_icccm.h>

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Log.h"

namespace kit {

namespace {

template<typename Reply>
using ReplyPointer = XConnection::ReplyPointer<Reply>;

template<typename Reply>
ReplyPointer<Reply> owned(Reply* reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
constexpr int kDockLayer = 20;
constexpr int kDesktopElementLayer = -1;

std::string processKey(std::int32_t pid) { return "pid:" + std::to_string(pid); }

std::string localHostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::optional<std::filesystem::path> executableOfProcess(std::int32_t pid)
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    if (error)
        return std::nullopt;
    return path;
}

// The program an executable name or path stands for, searched on $PATH as a shell would.
std::optional<std::filesystem::path> findExecutable(std::string const& name)
{
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? std::optional<std::filesystem::path>(name) : std::nullopt;
    auto const* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        auto end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        auto candidate = std::filesystem::path(folders.substr(start, end - start)) / name;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

Result<std::shared_ptr<Process>> launchDetached(std::vector<std::string> commandLine)
{
    if (commandLine.empty())
        return Error("the command line is empty");
    auto executable = findExecutable(commandLine.front());
    if (!executable)
        return Error("no program " + commandLine.front() + " on the search path");
    commandLine.erase(commandLine.begin());
    return Process::launch({ .executable = *executable, .arguments = std::move(commandLine),
        .standardOutput = Process::Stream::Discard, .standardError = Process::Stream::Discard });
}

}

Result<std::shared_ptr<X11Desktop>> X11Desktop::open(std::optional<std::string> const& display, DesktopEntries entries)
{
    auto connection = XConnection::open(display);
    if (!connection.ok())
        return connection.error();
    return std::make_shared<X11Desktop>(Private(), std::move(connection).value(), std::move(entries));
}

X11Desktop::X11Desktop(Private, std::unique_ptr<XConnection> connection, DesktopEntries entries)
    : m_x(std::move(connection))
    , m_entries(std::move(entries))
    , m_hostName(localHostName())
{
    auto* c = m_x->connection();
    if (auto const* randr = xcb_get_extension_data(c, &xcb_randr_id); randr && randr->present) {
        auto version = owned(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
        m_hasRandr = version && (version->major_version > 1 || version->minor_version >= 5);
        m_randrFirstEvent = randr->first_event;
    }
    if (auto const* res = xcb_get_extension_data(c, &xcb_res_id); res && res->present) {
        auto version = owned(xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr));
        m_hasXRes = version && (version->server_major > 1 || version->server_minor >= 2);
    }
    if (auto const* saver = xcb_get_extension_data(c, &xcb_screensaver_id); saver && saver->present)
        m_hasScreenSaver = true;
    selectRootEvents();
}

X11Desktop::~X11Desktop() = default;

void X11Desktop::selectRootEvents()
{
    auto* c = m_x->connection();
    std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(c, m_x->root(), XCB_CW_EVENT_MASK, &mask);
    if (m_hasRandr)
        xcb_randr_select_input(c, m_x->root(), XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE);
    xcb_flush(c);
}

void X11Desktop::install()
{
    auto self = shared_from_this();
    WorkspaceBackend::install(self);
    WindowListBackend::install(self);
    ScreenBackend::install(self);
    UserInputBackend::install(self);
}

void X11Desktop::uninstall()
{
    WorkspaceBackend::install(nullptr);
    WindowListBackend::install(nullptr);
    ScreenBackend::install(nullptr);
    UserInputBackend::install(nullptr);
}

// Events

void X11Desktop::drainEvents()
{
    auto* c = m_x->connection();
    while (auto* event = xcb_poll_for_event(c)) {
        handleEvent(*event);
        std::free(event);
    }
}

void X11Desktop::handleEvent(xcb_generic_event_t const& event)
{
    auto type = event.response_type & 0x7F;
    bool synthetic = (event.response_type & 0x80) != 0;
    auto root = m_x->root();
    switch (type) {
    case 0:
        // An error: mostly a window gone between an event and the read that followed it.
        return;
    case XCB_PROPERTY_NOTIFY: {
        auto const& e = reinterpret_cast<xcb_property_notify_event_t const&>(event);
        noteWindowProperty(e.window, e.atom);
        return;
    }
    case XCB_CONFIGURE_NOTIFY: {
        auto const& e = reinterpret_cast<xcb_configure_notify_event_t const&>(event);
        if (e.event == root) {
            // Stacking order and positions of top-levels, which a window manager publishes itself.
            if (!m_windowManager)
                m_clientsDirty = true;
            return;
        }
        auto found = m_windows.find(e.window);
        if (found == m_windows.end())
            return;
        // The window manager's synthetic notice gives the place on the screen; a real one is
        // relative to the frame.
        if (synthetic)
            found->second.bounds = Rect(e.x, e.y, e.width, e.height);
        else
            found->second.geometryDirty = true;
        return;
    }
    case XCB_DESTROY_NOTIFY: {
        auto const& e = reinterpret_cast<xcb_destroy_notify_event_t const&>(event);
        if (e.window == m_windowManagerCheck)
            m_windowManagerDirty = true;
        if (m_windows.erase(e.window) > 0 || e.event == root)
            m_clientsDirty = true;
        return;
    }
    case XCB_CREATE_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_REPARENT_NOTIFY:
        if (!m_windowManager)
            m_clientsDirty = true;
        return;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
        if (!m_windowManager)
            m_activeDirty = true;
        return;
    default:
        break;
    }
    if (m_hasRandr && (type == m_randrFirstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == m_randrFirstEvent + XCB_RANDR_NOTIFY))
        m_screensDirty = true;
}

void X11Desktop::noteWindowProperty(xcb_window_t window, xcb_atom_t atom)
{
    auto& ewmh = m_x->ewmh();
    if (window == m_x->root()) {
        if (atom == ewmh._NET_ACTIVE_WINDOW)
            m_activeDirty = true;
        else if (atom == ewmh._NET_CLIENT_LIST_STACKING || atom == ewmh._NET_CLIENT_LIST)
            m_clientsDirty = true;
        else if (atom == ewmh._NET_CURRENT_DESKTOP)
            m_desktopDirty = true;
        else if (atom == ewmh._NET_SUPPORTING_WM_CHECK)
            m_windowManagerDirty = true;
        return;
    }
    auto found = m_windows.find(window);
    if (found == m_windows.end())
        return;
    auto& w = found->second;
    auto const& atoms = m_x->atoms();
    if (atom == ewmh._NET_WM_NAME || atom == XCB_ATOM_WM_NAME)
        w.nameDirty = true;
    else if (atom == ewmh._NET_WM_PID || atom == XCB_ATOM_WM_CLASS || atom == atoms.gtkApplicationId || atom == atoms.wmClientMachine)
        w.identityDirty = true;
    else if (atom == ewmh._NET_WM_STATE || atom == ewmh._NET_WM_DESKTOP || atom == ewmh._NET_WM_WINDOW_TYPE)
        w.stateDirty = true;
}

// Reading what changed

void X11Desktop::refresh()
{
    drainEvents();
    if (m_windowManagerDirty) {
        m_windowManagerDirty = false;
        bool had = m_windowManager;
        readWindowManager();
        if (had != m_windowManager) {
            m_clientsDirty = true;
            m_activeDirty = true;
        }
    }
    if (m_clientsDirty) {
        m_clientsDirty = false;
        if (m_windowManager)
            readClientList();
        else
            readTopLevels();
        forgetEndedApplications();
    }
    for (auto& [id, window] : m_windows)
        readWindow(window);
    if (m_identitiesChanged) {
        m_identitiesChanged = false;
        forgetEndedApplications();
    }
    if (m_activeDirty) {
        m_activeDirty = false;
        readActiveWindow();
    }
    if (m_desktopDirty) {
        m_desktopDirty = false;
        auto previous = m_currentDesktop;
        m_currentDesktop = m_x->cardinalProperty(m_x->root(), m_x->ewmh()._NET_CURRENT_DESKTOP);
        if (previous && previous != m_currentDesktop)
            postWorkspaceNotification(kWorkspaceActiveSpaceDidChangeNotification, nullptr);
    }
}

void X11Desktop::readWindowManager()
{
    auto& ewmh = m_x->ewmh();
    auto* c = m_x->connection();
    m_windowManager = false;
    m_windowManagerCheck = XCB_NONE;
    xcb_window_t check = XCB_NONE;
    if (!xcb_ewmh_get_supporting_wm_check_reply(&ewmh, xcb_ewmh_get_supporting_wm_check(&ewmh, m_x->root()), &check, nullptr))
        return;
    // A window manager that ended leaves its root property behind; the check window itself
    // names itself only while the manager runs.
    xcb_window_t self = XCB_NONE;
    if (!xcb_ewmh_get_supporting_wm_check_reply(&ewmh, xcb_ewmh_get_supporting_wm_check(&ewmh, check), &self, nullptr) || self != check)
        return;
    m_windowManager = true;
    m_windowManagerCheck = check;
    std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, check, XCB_CW_EVENT_MASK, &mask);
}

void X11Desktop::readClientList()
{
    auto& ewmh = m_x->ewmh();
    xcb_ewmh_get_windows_reply_t list {};
    std::vector<xcb_window_t> frontToBack;
    if (xcb_ewmh_get_client_list_stacking_reply(&ewmh, xcb_ewmh_get_client_list_stacking(&ewmh, 0), &list, nullptr)) {
        // Listed bottom first.
        frontToBack.assign(list.windows, list.windows + list.windows_len);
        std::reverse(frontToBack.begin(), frontToBack.end());
        xcb_ewmh_get_windows_reply_wipe(&list);
    } else if (xcb_ewmh_get_client_list_reply(&ewmh, xcb_ewmh_get_client_list(&ewmh, 0), &list, nullptr)) {
        frontToBack.assign(list.windows, list.windows + list.windows_len);
        std::reverse(frontToBack.begin(), frontToBack.end());
        xcb_ewmh_get_windows_reply_wipe(&list);
    }
    updateClients(std::move(frontToBack));
}

void X11Desktop::readTopLevels()
{
    auto* c = m_x->connection();
    auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, m_x->root()), nullptr));
    if (!tree) {
        updateClients({});
        return;
    }
    auto const* children = xcb_query_tree_children(tree.get());
    int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(count);
    for (int i = 0; i < count; ++i)
        cookies.push_back(xcb_get_window_attributes(c, children[i]));
    std::vector<xcb_window_t> frontToBack;
    // The tree lists the bottom window first.
    for (int i = 0; i < count; ++i) {
        auto attributes = owned(xcb_get_window_attributes_reply(c, cookies[i], nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect
            && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            frontToBack.push_back(children[i]);
    }
    std::reverse(frontToBack.begin(), frontToBack.end());
    updateClients(std::move(frontToBack));
}

void X11Desktop::updateClients(std::vector<xcb_window_t> frontToBack)
{
    auto* c = m_x->connection();
    std::map<xcb_window_t, Window> windows;
    for (auto id : frontToBack) {
        auto found = m_windows.find(id);
        if (found != m_windows.end()) {
            windows.emplace(id, std::move(found->second));
            continue;
        }
        std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;
        xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &mask);
        windows.emplace(id, Window { .id = id });
    }
    m_windows = std::move(windows);
    m_frontToBack = std::move(frontToBack);
}

void X11Desktop::readWindow(Window& window)
{
    if (window.identityDirty) {
        window.identityDirty = false;
        auto before = window.applicationKey;
        readIdentity(window);
        // A window that named its process or class only after it was first read leaves the
        // application it was taken for.
        if (!before.empty() && before != window.applicationKey)
            m_identitiesChanged = true;
    }
    if (window.nameDirty) {
        window.nameDirty = false;
        auto name = m_x->textProperty(window.id, m_x->ewmh()._NET_WM_NAME);
        window.name = name ? name : m_x->textProperty(window.id, XCB_ATOM_WM_NAME);
    }
    if (window.stateDirty) {
        window.stateDirty = false;
        readState(window);
    }
    if (window.geometryDirty) {
        window.geometryDirty = false;
        readGeometry(window);
    }
}

std::optional<std::int32_t> X11Desktop::processOfWindow(xcb_window_t window)
{
    auto* c = m_x->connection();
    // The server knows the process of a local client from its socket; that beats a property
    // any program may set.
    if (m_hasXRes) {
        xcb_res_client_id_spec_t spec { window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID };
        auto reply = owned(xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &spec), nullptr));
        if (reply) {
            for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem; xcb_res_client_id_value_next(&it)) {
                if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) || it.data->length < 4)
                    continue;
                auto pid = static_cast<std::int32_t>(*xcb_res_client_id_value_value(it.data));
                if (pid > 0)
                    return pid;
            }
        }
    }
    auto pid = m_x->cardinalProperty(window, m_x->ewmh()._NET_WM_PID);
    if (!pid || *pid == 0 || *pid > 0x7FFFFFFF)
        return std::nullopt;
    // A process number is only meaningful on the machine the program runs on.
    auto machine = m_x->textProperty(window, m_x->atoms().wmClientMachine);
    if (machine && *machine != m_hostName)
        return std::nullopt;
    X11Application probe({ .processIdentifier = static_cast<std::int32_t>(*pid) });
    if (!probe.processExists())
        return std::nullopt;
    return static_cast<std::int32_t>(*pid);
}

void X11Desktop::readIdentity(Window& window)
{
    auto* c = m_x->connection();
    auto pid = processOfWindow(window.id);
    std::string instance;
    std::string windowClass;
    xcb_icccm_get_wm_class_reply_t classes {};
    if (xcb_icccm_get_wm_class_reply(c, xcb_icccm_get_wm_class(c, window.id), &classes, nullptr)) {
        instance = utf8Prefix(classes.instance_name ? classes.instance_name : "", false).value_or("");
        windowClass = utf8Prefix(classes.class_name ? classes.class_name : "", false).value_or("");
        xcb_icccm_get_wm_class_reply_wipe(&classes);
    }
    auto machine = m_x->textProperty(window.id, m_x->atoms().wmClientMachine).value_or(m_hostName);
    window.applicationKey = pid ? processKey(*pid) : "class:" + windowClass + "@" + machine;
    if (m_applications.contains(window.applicationKey))
        return;

    X11Application::Description description;
    description.processIdentifier = pid.value_or(0);
    auto applicationId = m_x->textProperty(window.id, m_x->atoms().gtkApplicationId);
    auto entry = applicationId ? m_entries.withIdentifier(*applicationId) : std::nullopt;
    if (!entry)
        entry = m_entries.forWindowClass(windowClass);
    if (!entry && !instance.empty())
        entry = m_entries.forWindowClass(instance);
    if (applicationId && !applicationId->empty())
        description.bundleIdentifier = applicationId;
    else if (entry)
        description.bundleIdentifier = entry->identifier;
    else if (!windowClass.empty())
        description.bundleIdentifier = windowClass;
    if (entry) {
        description.name = entry->name;
        description.bundlePath = entry->path;
    } else if (!windowClass.empty()) {
        description.name = windowClass;
    }
    if (pid)
        description.executable = executableOfProcess(*pid);
    m_applications.emplace(window.applicationKey, std::make_shared<X11Application>(std::move(description)));
    m_launchOrder.push_back(window.applicationKey);
}

void X11Desktop::readState(Window& window)
{
    auto& ewmh = m_x->ewmh();
    window.desktop = m_x->cardinalProperty(window.id, ewmh._NET_WM_DESKTOP);
    auto states = m_x->cardinalListProperty(window.id, ewmh._NET_WM_STATE, XCB_ATOM_ATOM);
    window.hidden = std::find(states.begin(), states.end(), ewmh._NET_WM_STATE_HIDDEN) != states.end();
    auto types = m_x->cardinalListProperty(window.id, ewmh._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM);
    window.layer = 0;
    if (!types.empty() && types.front() == ewmh._NET_WM_WINDOW_TYPE_DOCK)
        window.layer = kDockLayer;
    if (!types.empty() && types.front() == ewmh._NET_WM_WINDOW_TYPE_DESKTOP)
        window.layer = kDesktopElementLayer;
}

void X11Desktop::readGeometry(Window& window)
{
    auto* c = m_x->connection();
    auto geometryCookie = xcb_get_geometry(c, window.id);
    auto placeCookie = xcb_translate_coordinates(c, window.id, m_x->root(), 0, 0);
    auto geometry = owned(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    auto place = owned(xcb_translate_coordinates_reply(c, placeCookie, nullptr));
    if (!geometry || !place) {
        window.bounds.reset();
        return;
    }
    window.bounds = Rect(place->dst_x, place->dst_y, geometry->width, geometry->height);
}

void X11Desktop::readActiveWindow()
{
    auto* c = m_x->connection();
    std::optional<xcb_window_t> active;
    if (m_windowManager) {
        xcb_window_t window = XCB_NONE;
        auto& ewmh = m_x->ewmh();
        if (xcb_ewmh_get_active_window_reply(&ewmh, xcb_ewmh_get_active_window(&ewmh, 0), &window, nullptr) && window != XCB_NONE)
            active = window;
    } else {
        auto focus = owned(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        if (focus && focus->focus != XCB_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT && focus->focus != m_x->root())
            active = topLevelOf(focus->focus);
    }
    m_active = active.value_or(XCB_NONE);
    if (m_active != XCB_NONE && !m_windows.contains(m_active)) {
        // Active before the window manager listed it, or outside its list: read it all the same.
        auto list = m_frontToBack;
        list.insert(list.begin(), m_active);
        updateClients(std::move(list));
        readWindow(m_windows.at(m_active));
    }
}

std::optional<xcb_window_t> X11Desktop::topLevelOf(xcb_window_t window)
{
    auto* c = m_x->connection();
    for (int depth = 0; depth < 64; ++depth) {
        auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root || tree->parent == XCB_NONE)
            return window;
        window = tree->parent;
    }
    return std::nullopt;
}

std::shared_ptr<X11Application> X11Desktop::applicationForKey(std::string const& key) const
{
    auto found = m_applications.find(key);
    return found == m_applications.end() ? nullptr : found->second;
}

void X11Desktop::forgetEndedApplications()
{
    std::set<std::string> withWindows;
    for (auto const& [id, window] : m_windows)
        withWindows.insert(window.applicationKey);
    for (auto it = m_applications.begin(); it != m_applications.end();) {
        auto const& application = it->second;
        bool launchedWithoutWindow = application->processIdentifier() > 0 && application->processExists();
        if (withWindows.contains(it->first) || it->first.empty() || launchedWithoutWindow) {
            ++it;
            continue;
        }
        application->markTerminated();
        std::erase(m_launchOrder, it->first);
        it = m_applications.erase(it);
    }
    std::erase_if(m_children, [](auto const& child) { return !child->isRunning(); });
}

void X11Desktop::postWorkspaceNotification(char const* name, std::shared_ptr<RunningApplication> application)
{
    // Posted from the main queue, after the call that noticed the change has returned.
    MainQueue::async([name = std::string(name), application] {
        Value::Dictionary userInfo;
        if (application)
            userInfo[kWorkspaceApplicationKey] = application->asValue();
        Workspace::shared().notificationCenter().post(name, nullptr, std::move(userInfo));
    });
}

bool X11Desktop::isOnScreen(Window const& window) const
{
    if (window.hidden)
        return false;
    if (!window.desktop || !m_currentDesktop || *window.desktop == kAllDesktops)
        return true;
    return *window.desktop == *m_currentDesktop;
}

// WorkspaceBackend

std::shared_ptr<RunningApplication> X11Desktop::frontmostApplication()
{
    std::lock_guard lock(m_mutex);
    refresh();
    auto found = m_windows.find(m_active);
    if (found == m_windows.end())
        return nullptr;
    auto application = applicationForKey(found->second.applicationKey);
    if (application && found->second.applicationKey != m_lastFrontmostKey) {
        bool first = m_lastFrontmostKey.empty();
        m_lastFrontmostKey = found->second.applicationKey;
        if (!first)
            postWorkspaceNotification(kWorkspaceDidActivateApplicationNotification, application);
    }
    return application;
}

std::vector<std::shared_ptr<RunningApplication>> X11Desktop::runningApplications()
{
    std::lock_guard lock(m_mutex);
    refresh();
    std::vector<std::shared_ptr<RunningApplication>> applications;
    for (auto const& key : m_launchOrder) {
        if (auto application = applicationForKey(key); application && !application->isTerminated())
            applications.push_back(application);
    }
    return applications;
}

Result<std::shared_ptr<RunningApplication>> X11Desktop::launchApplication(std::string const& bundleIdentifier)
{
    for (auto const& application : runningApplications()) {
        if (application->bundleIdentifier() == bundleIdentifier)
            return application;
    }
    auto entry = m_entries.withIdentifier(bundleIdentifier);
    if (!entry)
        return Error("no application with the bundle identifier " + bundleIdentifier + " is installed");
    auto launched = launchDetached(DesktopEntries::commandLine(entry->exec));
    if (!launched.ok())
        return Error("cannot launch " + bundleIdentifier + ": " + launched.error().message);
    auto pid = static_cast<std::int32_t>(launched.value()->processIdentifier());
    auto application = std::make_shared<X11Application>(X11Application::Description {
        .processIdentifier = pid,
        .bundleIdentifier = bundleIdentifier,
        .name = entry->name,
        .bundlePath = entry->path,
        .executable = executableOfProcess(pid),
    });
    std::lock_guard lock(m_mutex);
    m_children.push_back(std::move(launched).value());
    // Its windows, once they appear, belong to this object.
    m_applications[processKey(pid)] = application;
    m_launchOrder.push_back(processKey(pid));
    return std::shared_ptr<RunningApplication>(application);
}

void X11Desktop::handleURL(std::string url, std::function<Status()> handler)
{
    std::lock_guard lock(m_mutex);
    m_urlHandlers[std::move(url)] = std::move(handler);
}

Status X11Desktop::openURL(std::string const& url)
{
    std::function<Status()> handler;
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_urlHandlers.find(url); found != m_urlHandlers.end())
            handler = found->second;
    }
    if (handler)
        return handler();
    if (url.empty() || url.front() == '-')
        return Error("not a URL: " + url);
    auto launched = launchDetached({ "xdg-open", url });
    if (!launched.ok())
        return Error("no program can open " + url + ": " + launched.error().message);
    std::lock_guard lock(m_mutex);
    m_children.push_back(std::move(launched).value());
    return {};
}

std::optional<std::filesystem::path> X11Desktop::pathForApplication(std::string const& bundleIdentifier)
{
    if (auto entry = m_entries.withIdentifier(bundleIdentifier))
        return entry->path;
    return std::nullopt;
}

std::optional<std::filesystem::path> X11Desktop::fullPathForApplication(std::string const& name)
{
    if (auto entry = m_entries.withName(name))
        return entry->path;
    return std::nullopt;
}

// WindowListBackend

Value::Array X11Desktop::copyWindowInfo(WindowListOption options)
{
    std::lock_guard lock(m_mutex);
    refresh();
    struct Listed {
        int layer;
        Value::Dictionary entry;
    };
    std::vector<Listed> listed;
    for (auto id : m_frontToBack) {
        auto const& window = m_windows.at(id);
        bool onScreen = isOnScreen(window);
        if (hasOption(options, WindowListOption::OnScreenOnly) && !onScreen)
            continue;
        if (hasOption(options, WindowListOption::ExcludeDesktopElements) && window.layer < 0)
            continue;
        auto application = applicationForKey(window.applicationKey);
        Value::Dictionary entry {
            { kWindowOwnerPIDKey, application ? application->processIdentifier() : 0 },
            { kWindowNumberKey, static_cast<long long>(id) },
            { kWindowSharingStateKey, static_cast<int>(WindowSharingState::ReadOnly) },
            { kWindowLayerKey, window.layer },
        };
        if (application && application->localizedName())
            entry[kWindowOwnerNameKey] = *application->localizedName();
        if (onScreen)
            entry[kWindowIsOnscreenKey] = true;
        if (window.bounds) {
            entry[kWindowBoundsKey] = Value::Dictionary {
                { kWindowBoundsX, window.bounds->origin.x },
                { kWindowBoundsY, window.bounds->origin.y },
                { kWindowBoundsWidth, window.bounds->size.width },
                { kWindowBoundsHeight, window.bounds->size.height },
            };
        }
        if (window.name)
            entry[kWindowNameKey] = *window.name;
        listed.push_back({ window.layer, std::move(entry) });
    }
    std::stable_sort(listed.begin(), listed.end(), [](auto const& a, auto const& b) { return a.layer > b.layer; });
    Value::Array entries;
    for (auto& item : listed)
        entries.push_back(std::move(item.entry));
    return entries;
}

bool X11Desktop::hasWindowManager()
{
    std::lock_guard lock(m_mutex);
    refresh();
    return m_windowManager;
}

// ScreenBackend

void X11Desktop::readScreens()
{
    auto* c = m_x->connection();
    std::vector<Rect> topLeft;
    if (m_hasRandr) {
        auto reply = owned(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, m_x->root(), 1), nullptr));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
                Rect frame(it.data->x, it.data->y, it.data->width, it.data->height);
                // The primary monitor comes first: it holds the menu bar's place.
                if (it.data->primary)
                    topLeft.insert(topLeft.begin(), frame);
                else
                    topLeft.push_back(frame);
            }
        }
    }
    if (topLeft.empty()) {
        auto const* screen = m_x->screen();
        topLeft.push_back(Rect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    }
    // Bottom-left global coordinates, the first screen's origin at (0, 0).
    auto const first = topLeft.front();
    m_screens.clear();
    for (auto const& frame : topLeft) {
        double x = frame.origin.x - first.origin.x;
        double y = (first.origin.y + first.size.height) - (frame.origin.y + frame.size.height);
        m_screens.push_back({ Rect(x, y, frame.size.width, frame.size.height), 1.0 });
    }
}

std::vector<ScreenDescription> X11Desktop::screens()
{
    std::lock_guard lock(m_mutex);
    drainEvents();
    if (m_screensDirty) {
        m_screensDirty = false;
        readScreens();
    }
    return m_screens;
}

// UserInputBackend

double X11Desktop::secondsSinceLastUserInput()
{
    std::lock_guard lock(m_mutex);
    if (!m_hasScreenSaver)
        return 0;
    auto* c = m_x->connection();
    auto reply = owned(xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, m_x->root()), nullptr));
    if (!reply)
        return 0;
    return reply->ms_since_user_input / 1000.0;
}

}
