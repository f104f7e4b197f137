#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the extractors learnt about the activity of one tick: the window title, the open
// document (or, for browsers, the page address), its title, where in the application the user
// is (pathComponents, outermost first: a workspace, then a channel in it) and whether the
// activity is private. Shared between the activity that owns it and the extractors that write
// into it during the tick; plain stored values, used by one thread at a time.
class MVActivityDetails {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<MVActivityDetails> create();
    explicit MVActivityDetails(Private) { }
    MVActivityDetails(MVActivityDetails const&) = delete;
    MVActivityDetails& operator=(MVActivityDetails const&) = delete;

    std::optional<std::string> const& windowTitle() const { return m_windowTitle; }
    void setWindowTitle(std::optional<std::string> title) { m_windowTitle = std::move(title); }

    std::optional<std::string> const& documentPath() const { return m_documentPath; }
    void setDocumentPath(std::optional<std::string> path) { m_documentPath = std::move(path); }

    std::optional<std::string> const& documentTitle() const { return m_documentTitle; }
    void setDocumentTitle(std::optional<std::string> title) { m_documentTitle = std::move(title); }

    std::vector<std::string> const& pathComponents() const { return m_pathComponents; }
    void setPathComponents(std::vector<std::string> components) { m_pathComponents = std::move(components); }

    // Once one extractor has found the activity private, no later one can make it public again:
    // setting false does nothing.
    bool isPrivateActivity() const { return m_privateActivity; }
    void setPrivateActivity(bool isPrivate) { m_privateActivity = m_privateActivity || isPrivate; }

private:
    std::optional<std::string> m_windowTitle;
    std::optional<std::string> m_documentPath;
    std::optional<std::string> m_documentTitle;
    std::vector<std::string> m_pathComponents;
    bool m_privateActivity = false;
};
