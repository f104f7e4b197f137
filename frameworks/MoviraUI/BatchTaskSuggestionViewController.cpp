#include "frameworks/MoviraUI/BatchTaskSuggestionViewController.h"

#include <cmath>

#include "kit/foundation/Localization.h"

std::shared_ptr<BatchTaskSuggestionViewController> BatchTaskSuggestionViewController::make(Preview preview,
    std::function<void(std::vector<TaskActivityDescriptor> const&)> onCreate)
{
    return std::make_shared<BatchTaskSuggestionViewController>(std::move(preview), std::move(onCreate));
}

BatchTaskSuggestionViewController::BatchTaskSuggestionViewController(Preview preview,
    std::function<void(std::vector<TaskActivityDescriptor> const&)> onCreate)
    : m_preview(std::move(preview))
    , m_onCreate(std::move(onCreate))
{
    addAction(kCreateAction, &BatchTaskSuggestionViewController::create);
    addAction(kCancelAction, &BatchTaskSuggestionViewController::close);
}

std::vector<std::string> BatchTaskSuggestionViewController::proposalLines() const
{
    std::vector<std::string> lines;
    for (auto const& proposal : m_preview.proposedTaskActivities) {
        auto const minutes = proposal.end ? std::lround(proposal.end->timeIntervalSince(proposal.start) / 60) : 0L;
        auto title = proposal.title.value_or(kit::localized("Untitled", "Title of a proposed time entry without a title."));
        lines.push_back(title + " (" + std::to_string(minutes) + " min)");
    }
    return lines;
}

void BatchTaskSuggestionViewController::loadView()
{
    constexpr double kLineHeight = 20;
    auto const lines = proposalLines();
    auto const height = 60 + kLineHeight * static_cast<double>(lines.size());
    auto root = kit::View::make({ 0, 0, 420, height });
    auto y = height - 10 - kLineHeight;
    for (auto const& line : lines) {
        auto label = kit::TextField::make(line);
        label->setFrame({ 20, y, 380, kLineHeight });
        root->addSubview(label);
        y -= kLineHeight;
    }
    auto target = weakAs<kit::Object>();
    m_cancelButton = kit::Button::make(kit::localized("Cancel", "Button of the batch-creation sheet that closes it without creating entries."),
        kCancelAction, target);
    m_cancelButton->setFrame({ 200, 10, 90, 30 });
    m_createButton = kit::Button::make(kit::localized("Create Time Entries", "Button of the batch-creation sheet that creates the proposed entries."),
        kCreateAction, target);
    m_createButton->setFrame({ 300, 10, 110, 30 });
    m_createButton->setEnabled(!lines.empty());
    root->addSubview(m_cancelButton);
    root->addSubview(m_createButton);
    setView(root);
}

void BatchTaskSuggestionViewController::create()
{
    if (m_preview.proposedTaskActivities.empty())
        return;
    auto onCreate = std::exchange(m_onCreate, {});
    close();
    if (onCreate)
        onCreate(m_preview.proposedTaskActivities);
}

void BatchTaskSuggestionViewController::close()
{
    m_onCreate = {};
    if (presentingViewController())
        dismiss();
}
