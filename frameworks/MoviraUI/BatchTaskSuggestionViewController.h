#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "frameworks/MoviraUI/BatchCreateTaskPreviewFactory.h"
#include "frameworks/MoviraUI/TaskActivityDescriptor.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"

// The sheet that offers the proposed time entries: one line each, Create and Cancel. Create
// hands the proposals to `onCreate` and closes; Cancel closes and creates nothing.
class BatchTaskSuggestionViewController : public kit::ViewController {
public:
    // The factory's preview, as the header and the sheet show it.
    struct Preview {
        std::vector<TaskActivityDescriptor> proposedTaskActivities {};
        double totalDuration = 0;
        bool operator==(Preview const&) const = default;
        static Preview from(BatchCreateTaskPreviewFactory::BackgroundPreview const& preview)
        {
            return { preview.proposedTaskActivities, preview.totalDuration };
        }
    };

    static constexpr auto kCreateAction = "createTasks:";
    static constexpr auto kCancelAction = "cancel:";

    static std::shared_ptr<BatchTaskSuggestionViewController> make(Preview preview,
        std::function<void(std::vector<TaskActivityDescriptor> const&)> onCreate);
    BatchTaskSuggestionViewController(Preview preview, std::function<void(std::vector<TaskActivityDescriptor> const&)> onCreate);

    Preview const& preview() const { return m_preview; }
    void loadView() override;
    // The line shown for each proposal.
    std::vector<std::string> proposalLines() const;
    std::shared_ptr<kit::Button> const& createButton() { return (view(), m_createButton); }
    std::shared_ptr<kit::Button> const& cancelButton() { return (view(), m_cancelButton); }

private:
    void create();
    void close();

    Preview m_preview;
    std::function<void(std::vector<TaskActivityDescriptor> const&)> m_onCreate;
    std::shared_ptr<kit::Button> m_createButton;
    std::shared_ptr<kit::Button> m_cancelButton;
};
