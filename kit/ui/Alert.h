#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Image.h"
#include "kit/ui/Object.h"

namespace kit {

class Alert;
class Button;
class View;
class Window;

enum class AlertStyle : unsigned long { Warning = 0, Informational = 1, Critical = 2 };

// The answer of a modal session, with the platform's raw values: the alert's buttons answer
// 1000, 1001, ... in the order they were added.
using ModalResponse = long;
inline constexpr ModalResponse kModalResponseOK = 1;
inline constexpr ModalResponse kModalResponseCancel = 0;
inline constexpr ModalResponse kModalResponseStop = -1000;
inline constexpr ModalResponse kModalResponseAbort = -1001;
inline constexpr ModalResponse kModalResponseContinue = -1002;
inline constexpr ModalResponse kAlertFirstButtonReturn = 1000;
inline constexpr ModalResponse kAlertSecondButtonReturn = 1001;
inline constexpr ModalResponse kAlertThirdButtonReturn = 1002;

// Puts an alert before the user and waits for the answer: which button was pressed (as its
// response) and, when it has one, the state of the suppression checkbox, which the presenter
// sets on the alert's suppression button. The desktop layer installs one that shows real
// dialogs; tests install kit::testing::ModalResponder; a program without a user can install
// one that takes the defaults.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual ModalResponse presentModally(Alert& alert) = 0;
};

// A modal alert: style, message and informative text, buttons in order, an optional
// suppression checkbox and accessory view. runModal hands it to the installed presenter and
// returns the response; with none installed, running an alert is a programming error and
// stops the program.
class Alert : public Object {
public:
    static std::shared_ptr<Alert> make();
    Alert();
    ~Alert() override;

    AlertStyle alertStyle() const { return m_style; }
    void setAlertStyle(AlertStyle style) { m_style = style; }
    std::string const& messageText() const { return m_messageText; }
    void setMessageText(std::string text) { m_messageText = std::move(text); }
    std::string const& informativeText() const { return m_informativeText; }
    void setInformativeText(std::string text) { m_informativeText = std::move(text); }
    std::optional<Image> const& icon() const { return m_icon; }
    void setIcon(std::optional<Image> icon) { m_icon = std::move(icon); }

    // Adds a button on the right of those already there; its tag is its response. The first
    // button answers Return; one titled "Cancel" answers Escape.
    std::shared_ptr<Button> addButton(std::string title);
    std::vector<std::shared_ptr<Button>> const& buttons() const { return m_buttons; }

    bool showsSuppressionButton() const { return m_showsSuppressionButton; }
    void setShowsSuppressionButton(bool shows) { m_showsSuppressionButton = shows; }
    // The checkbox ("Do not show this message again"), created on first use, off at first.
    std::shared_ptr<Button> const& suppressionButton();

    std::shared_ptr<View> const& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(std::shared_ptr<View> view) { m_accessoryView = std::move(view); }

    // Shows the alert and waits for the answer. An alert without buttons gets an "OK" button.
    ModalResponse runModal();
    // Shows the alert as a sheet on `window` and returns at once; the presenter answers once the
    // sheet is attached (after any sheet before it), and `completion` runs once with the answer.
    void beginSheetModal(std::shared_ptr<Window> const& window, std::function<void(ModalResponse)> completion = {});
    // The window of the sheet while it is shown (or waits).
    std::shared_ptr<Window> const& window() const { return m_sheetWindow; }

    // The alert laid out as the platform shows it, in a window of its own for drawing: the icon
    // on the left (the style's symbol when none is set), the message in bold and the
    // informative text to its right, the accessory view below them, then the suppression
    // checkbox and, at the bottom right, the buttons (the first rightmost). The buttons, the
    // checkbox and the accessory view are the alert's own; each call lays them out again.
    std::shared_ptr<Window> makePanel();

    // Installs the presenter for every alert that runs from now on; returns the one it replaces.
    static std::shared_ptr<AlertPresenter> setPresenter(std::shared_ptr<AlertPresenter> presenter);
    static std::shared_ptr<AlertPresenter> presenter();

private:
    AlertStyle m_style = AlertStyle::Warning;
    std::string m_messageText;
    std::string m_informativeText;
    std::optional<Image> m_icon;
    std::vector<std::shared_ptr<Button>> m_buttons;
    bool m_showsSuppressionButton = false;
    std::shared_ptr<Button> m_suppressionButton;
    std::shared_ptr<View> m_accessoryView;
    std::shared_ptr<Window> m_sheetWindow;
};

}
