#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Result.h"
#include "kit/ui/Flags.h"
#include "kit/ui/Object.h"
#include "kit/ui/PrintInfo.h"
#include "kit/ui/PrintRenderer.h"
#include "kit/ui/Selector.h"

namespace kit {

class PrintOperation;
class Window;

// What the print panel offers, with the platform's raw bits.
enum class PrintPanelOptions : long {
    None = 0,
    ShowsCopies = 0x1,
    ShowsPageRange = 0x2,
    ShowsPaperSize = 0x4,
    ShowsOrientation = 0x8,
    ShowsScaling = 0x10,
    ShowsPrintSelection = 0x20,
    ShowsPageSetupAccessory = 0x100,
    ShowsPreview = 0x20000,
};
template<>
struct IsFlagEnum<PrintPanelOptions> : std::true_type { };

class PrintPanel {
public:
    PrintPanelOptions options() const { return m_options; }
    void setOptions(PrintPanelOptions options) { m_options = options; }

private:
    PrintPanelOptions m_options = PrintPanelOptions::ShowsCopies | PrintPanelOptions::ShowsPageRange;
};

// Puts a print panel before the user: the PDF's destination, or none for Cancel. The desktop
// layer installs one; tests install kit::testing::ModalResponder.
class PrintPanelPresenter {
public:
    virtual ~PrintPanelPresenter() = default;
    virtual std::optional<std::filesystem::path> presentPrintPanel(PrintOperation& operation) = 0;
};

// Prints an HTML document: the print panel (when shown) chooses where the PDF goes, the
// installed PrintRenderer makes it with the print info's page. Run modally it returns at once
// with the outcome; as a sheet it returns at once and, once the sheet is attached and answered,
// performs the did-run selector on the delegate with the operation as sender (succeeded() and error() tell
// how it went, contextInfo() what the caller passed).
class PrintOperation : public Object {
public:
    static std::shared_ptr<PrintOperation> make(PrintJob job, std::shared_ptr<PrintInfo> printInfo);
    PrintOperation(PrintJob job, std::shared_ptr<PrintInfo> printInfo);

    PrintPanel& printPanel() { return m_printPanel; }
    std::shared_ptr<PrintInfo> const& printInfo() const { return m_printInfo; }
    std::string const& jobTitle() const { return m_jobTitle; }
    void setJobTitle(std::string title) { m_jobTitle = std::move(title); }
    bool showsPrintPanel() const { return m_showsPrintPanel; }
    void setShowsPrintPanel(bool shows) { m_showsPrintPanel = shows; }
    // The document and page as they will be rendered.
    PrintJob job() const;

    // True when printed, false when cancelled, an error when rendering or writing failed.
    Result<bool> runOperation();
    void runOperationModalForWindow(std::shared_ptr<Window> const& window, std::weak_ptr<Object> delegate,
        Selector didRunSelector, void* contextInfo = nullptr);

    bool succeeded() const { return m_succeeded; }
    std::optional<Error> const& error() const { return m_error; }
    void* contextInfo() const { return m_contextInfo; }
    // The window the print panel is a sheet on while it is shown (or waits for another sheet).
    std::shared_ptr<Window> sheetParent() const;

    static std::shared_ptr<PrintPanelPresenter> setPresenter(std::shared_ptr<PrintPanelPresenter> presenter);
    static std::shared_ptr<PrintPanelPresenter> presenter();

private:
    PrintJob m_job;
    std::shared_ptr<PrintInfo> m_printInfo;
    PrintPanel m_printPanel;
    std::string m_jobTitle;
    bool m_showsPrintPanel = true;
    bool m_succeeded = false;
    std::optional<Error> m_error;
    void* m_contextInfo = nullptr;
    std::shared_ptr<Window> m_sheetWindow;
};

}
