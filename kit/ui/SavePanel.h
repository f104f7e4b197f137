#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Alert.h"
#include "kit/ui/Object.h"

namespace kit {

class SavePanel;
class Window;

// Puts a save panel before the user and returns the path chosen, or none for Cancel. The
// desktop layer installs one with a real dialog; tests install kit::testing::ModalResponder.
class SavePanelPresenter {
public:
    virtual ~SavePanelPresenter() = default;
    virtual std::optional<std::filesystem::path> presentSavePanel(SavePanel& panel) = 0;
};

// Asks the user where to save: a proposed name in a folder, the file types allowed, whether
// new folders may be made and whether the extension is hidden. Run modally it returns the
// response at once; as a sheet on a window it returns at once, and once the sheet is attached
// (after any sheet before it) the presenter answers and the completion runs, exactly once. After OK, url() is the chosen path: a name alone lands in the panel's
// folder, and a name without an allowed extension gets the first allowed one.
class SavePanel : public Object {
public:
    static std::shared_ptr<SavePanel> make();
    SavePanel();

    std::vector<std::string> const& allowedFileTypes() const { return m_allowedFileTypes; }
    void setAllowedFileTypes(std::vector<std::string> types) { m_allowedFileTypes = std::move(types); }
    std::string const& nameFieldStringValue() const { return m_nameFieldStringValue; }
    void setNameFieldStringValue(std::string name) { m_nameFieldStringValue = std::move(name); }
    std::optional<std::filesystem::path> const& directoryURL() const { return m_directoryURL; }
    void setDirectoryURL(std::optional<std::filesystem::path> folder) { m_directoryURL = std::move(folder); }
    bool canCreateDirectories() const { return m_canCreateDirectories; }
    void setCanCreateDirectories(bool can) { m_canCreateDirectories = can; }
    bool isExtensionHidden() const { return m_extensionHidden; }
    void setExtensionHidden(bool hidden) { m_extensionHidden = hidden; }

    // The path chosen by the last OK; none before it and after Cancel.
    std::optional<std::filesystem::path> const& url() const { return m_url; }

    // kModalResponseOK or kModalResponseCancel.
    ModalResponse runModal();
    void beginSheetModalForWindow(std::shared_ptr<Window> const& window, std::function<void(ModalResponse)> completion);
    // The window the panel is a sheet on while it is shown (or waits for another sheet).
    std::shared_ptr<Window> sheetParent() const;

    static std::shared_ptr<SavePanelPresenter> setPresenter(std::shared_ptr<SavePanelPresenter> presenter);
    static std::shared_ptr<SavePanelPresenter> presenter();

private:
    std::filesystem::path completedPath(std::filesystem::path chosen) const;

    std::vector<std::string> m_allowedFileTypes;
    std::string m_nameFieldStringValue;
    std::optional<std::filesystem::path> m_directoryURL;
    bool m_canCreateDirectories = true;
    bool m_extensionHidden = true;
    std::optional<std::filesystem::path> m_url;
    std::shared_ptr<Window> m_sheetWindow;
};

}
