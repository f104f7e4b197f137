#pragma once

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/ui/Alert.h"
#include "kit/ui/Button.h"
#include "kit/ui/PrintOperation.h"
#include "kit/ui/SavePanel.h"
#include "kit/ui/Window.h"

namespace kit::testing {

// What a test saw of one alert, and how it was answered.
struct PresentedAlert {
    std::string messageText;
    std::string informativeText;
    kit::AlertStyle style = kit::AlertStyle::Warning;
    std::vector<std::string> buttonTitles;
    bool showsSuppressionButton = false;
    // The checkbox as the alert came up, and after the answer.
    bool suppressionInitiallyOn = false;
    bool suppressionOn = false;
    kit::ModalResponse response = 0;
};

// How to answer an alert: which button (by position or title), and, when the alert shows the
// suppression checkbox, whether it is ticked (left as it came up unless given).
class AlertAnswer {
public:
    static AlertAnswer button(std::size_t index)
    {
        AlertAnswer answer;
        answer.m_index = index;
        return answer;
    }
    static AlertAnswer buttonTitled(std::string title)
    {
        AlertAnswer answer;
        answer.m_title = std::move(title);
        return answer;
    }
    AlertAnswer withSuppression(bool ticked) const
    {
        AlertAnswer copy = *this;
        copy.m_suppression = ticked;
        return copy;
    }

    std::optional<std::size_t> const& index() const { return m_index; }
    std::optional<std::string> const& title() const { return m_title; }
    std::optional<bool> const& suppression() const { return m_suppression; }

private:
    std::optional<std::size_t> m_index;
    std::optional<std::string> m_title;
    std::optional<bool> m_suppression;
};

// Answers the alerts a test brings up, as the user would. Installed for its lifetime (the
// presenter it replaced comes back afterwards). Answers are used in the order given; with
// none left the default answer is used, and without one the test fails and the first button
// is pressed. Answers left unused when it goes fail the test too.
class ModalResponder {
public:
    ModalResponder() : m_presenter(std::make_shared<Presenter>()), m_sheets(std::make_shared<SheetAnswers>())
    {
        m_previous = kit::Alert::setPresenter(m_presenter);
        m_previousSheets = kit::Window::setSheetPresenter(m_sheets);
    }
    ~ModalResponder()
    {
        kit::Alert::setPresenter(m_previous);
        kit::Window::setSheetPresenter(m_previousSheets);
        if (!m_presenter->answers.empty())
            ADD_FAILURE() << m_presenter->answers.size() << " alert answer(s) were never used";
        if (!m_sheets->answers.empty())
            ADD_FAILURE() << m_sheets->answers.size() << " sheet answer(s) were never used";
    }
    ModalResponder(ModalResponder const&) = delete;
    ModalResponder& operator=(ModalResponder const&) = delete;

    void answer(AlertAnswer answer) { m_presenter->answers.push_back(std::move(answer)); }

    // Window sheets. Alerts shown as sheets are answered like other alerts (above); a window
    // sheet takes the next sheet answer once it is attached, or, with none queued, is left to
    // the program's own buttons. The titles of the window sheets that came up, in order.
    void answerSheet(kit::ModalResponse response) { m_sheets->answers.push_back(response); }
    std::vector<std::string> const& presentedSheets() const { return m_sheets->presented; }
    void setDefaultAnswer(std::optional<AlertAnswer> answer) { m_presenter->defaultAnswer = std::move(answer); }

    std::vector<PresentedAlert> const& presented() const { return m_presenter->presented; }
    std::size_t count() const { return m_presenter->presented.size(); }
    PresentedAlert const& last() const
    {
        static PresentedAlert const none;
        if (m_presenter->presented.empty()) {
            ADD_FAILURE() << "no alert was presented";
            return none;
        }
        return m_presenter->presented.back();
    }

private:
    struct Presenter : kit::AlertPresenter {
        std::deque<AlertAnswer> answers;
        std::optional<AlertAnswer> defaultAnswer;
        std::vector<PresentedAlert> presented;

        kit::ModalResponse presentModally(kit::Alert& alert) override
        {
            PresentedAlert record;
            record.messageText = alert.messageText();
            record.informativeText = alert.informativeText();
            record.style = alert.alertStyle();
            for (auto const& button : alert.buttons())
                record.buttonTitles.push_back(button->title());
            record.showsSuppressionButton = alert.showsSuppressionButton();
            record.suppressionInitiallyOn = alert.suppressionButton()->state() == kit::ControlStateValue::On;

            std::optional<AlertAnswer> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            } else if (defaultAnswer) {
                answer = defaultAnswer;
            } else {
                ADD_FAILURE() << "an alert came up that the test did not answer: \"" << record.messageText << "\"";
            }

            std::size_t index = 0;
            if (answer && answer->index())
                index = *answer->index();
            if (answer && answer->title()) {
                auto const& titles = record.buttonTitles;
                auto it = std::find(titles.begin(), titles.end(), *answer->title());
                if (it == titles.end())
                    ADD_FAILURE() << "the alert \"" << record.messageText << "\" has no button \"" << *answer->title() << "\"";
                else
                    index = static_cast<std::size_t>(it - titles.begin());
            }
            if (index >= record.buttonTitles.size()) {
                ADD_FAILURE() << "the alert \"" << record.messageText << "\" has no button " << index;
                index = 0;
            }
            if (answer && answer->suppression()) {
                if (!record.showsSuppressionButton)
                    ADD_FAILURE() << "the alert \"" << record.messageText << "\" shows no suppression checkbox";
                else
                    alert.suppressionButton()->setState(*answer->suppression() ? kit::ControlStateValue::On : kit::ControlStateValue::Off);
            }
            record.suppressionOn = alert.suppressionButton()->state() == kit::ControlStateValue::On;
            record.response = kit::kAlertFirstButtonReturn + static_cast<kit::ModalResponse>(index);
            presented.push_back(record);
            return record.response;
        }
    };

    struct SheetAnswers : kit::SheetPresenter {
        std::deque<kit::ModalResponse> answers;
        std::vector<std::string> presented;

        std::optional<kit::ModalResponse> answerSheet(kit::Window&, kit::Window& sheet) override
        {
            presented.push_back(sheet.title());
            if (answers.empty())
                return std::nullopt;
            auto response = answers.front();
            answers.pop_front();
            return response;
        }
    };

    std::shared_ptr<Presenter> m_presenter;
    std::shared_ptr<kit::AlertPresenter> m_previous;
    std::shared_ptr<SheetAnswers> m_sheets;
    std::shared_ptr<kit::SheetPresenter> m_previousSheets;
    // Save panels and print panels, answered in the order given: a path chooses it (a name
    // alone lands in the save panel's folder; for a print panel it is the PDF's destination),
    // none cancels. A panel without an answer fails the test and is cancelled; answers left
    // unused when the responder goes fail it too.
public:
    struct PresentedSavePanel {
        std::string nameFieldStringValue;
        std::vector<std::string> allowedFileTypes;
        std::optional<std::filesystem::path> directory;
        bool asSheet = false;
        std::optional<std::filesystem::path> answer;
    };
    struct PresentedPrintPanel {
        std::string jobTitle;
        kit::PrintPanelOptions options = kit::PrintPanelOptions::None;
        bool asSheet = false;
        std::optional<std::filesystem::path> answer;
    };
    void answerSavePanel(std::optional<std::filesystem::path> path) { m_panels->saveAnswers.push_back(std::move(path)); }
    void answerPrintPanel(std::optional<std::filesystem::path> path) { m_panels->printAnswers.push_back(std::move(path)); }
    std::vector<PresentedSavePanel> const& presentedSavePanels() const { return m_panels->savePanels; }
    std::vector<PresentedPrintPanel> const& presentedPrintPanels() const { return m_panels->printPanels; }

private:
    struct PanelPresenters : kit::SavePanelPresenter, kit::PrintPanelPresenter {
        std::deque<std::optional<std::filesystem::path>> saveAnswers;
        std::deque<std::optional<std::filesystem::path>> printAnswers;
        std::vector<PresentedSavePanel> savePanels;
        std::vector<PresentedPrintPanel> printPanels;

        static std::optional<std::filesystem::path> next(std::deque<std::optional<std::filesystem::path>>& answers, char const* kind)
        {
            if (answers.empty()) {
                ADD_FAILURE() << "a " << kind << " came up that the test did not answer";
                return std::nullopt;
            }
            auto answer = answers.front();
            answers.pop_front();
            return answer;
        }
        std::optional<std::filesystem::path> presentSavePanel(kit::SavePanel& panel) override
        {
            auto answer = next(saveAnswers, "save panel");
            savePanels.push_back({ panel.nameFieldStringValue(), panel.allowedFileTypes(), panel.directoryURL(),
                panel.sheetParent() != nullptr, answer });
            return answer;
        }
        std::optional<std::filesystem::path> presentPrintPanel(kit::PrintOperation& operation) override
        {
            auto answer = next(printAnswers, "print panel");
            printPanels.push_back({ operation.jobTitle(), operation.printPanel().options(), operation.sheetParent() != nullptr, answer });
            return answer;
        }
    };
    struct PanelInstallation {
        std::shared_ptr<PanelPresenters> presenters;
        std::shared_ptr<kit::SavePanelPresenter> previousSave;
        std::shared_ptr<kit::PrintPanelPresenter> previousPrint;
        explicit PanelInstallation(std::shared_ptr<PanelPresenters> installed)
            : presenters(std::move(installed))
            , previousSave(kit::SavePanel::setPresenter(presenters))
            , previousPrint(kit::PrintOperation::setPresenter(presenters))
        {
        }
        ~PanelInstallation()
        {
            kit::SavePanel::setPresenter(previousSave);
            kit::PrintOperation::setPresenter(previousPrint);
            if (!presenters->saveAnswers.empty() || !presenters->printAnswers.empty())
                ADD_FAILURE() << presenters->saveAnswers.size() + presenters->printAnswers.size() << " panel answer(s) were never used";
        }
        PanelInstallation(PanelInstallation const&) = delete;
        PanelInstallation& operator=(PanelInstallation const&) = delete;
    };
    std::shared_ptr<PanelPresenters> m_panels = std::make_shared<PanelPresenters>();
    PanelInstallation m_panelInstallation { m_panels };
};

}
