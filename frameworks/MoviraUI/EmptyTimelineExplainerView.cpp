#include "frameworks/MoviraUI/EmptyTimelineExplainerView.h"

#include "frameworks/MoviraUI/MainAppPreferencesExtensions.h"
#include "kit/foundation/Localization.h"

std::shared_ptr<EmptyTimelineExplainerView> EmptyTimelineExplainerView::make(std::shared_ptr<MainAppPreferences> preferences)
{
    auto view = std::make_shared<EmptyTimelineExplainerView>(std::move(preferences));
    view->addSubview(view->m_message);
    view->addSubview(view->m_hideButton);
    view->m_hideButton->setTarget(view->weakAs<kit::Object>());
    return view;
}

EmptyTimelineExplainerView::EmptyTimelineExplainerView(std::shared_ptr<MainAppPreferences> preferences)
    : kit::View({ 0, 0, 600, 40 })
    , m_preferences(std::move(preferences))
    , m_message(kit::TextField::make(kit::localized("The timeline is available when a single day is selected.",
          "Explainer shown in place of the timeline for ranges longer than a day.")))
    , m_hideButton(kit::Button::make(kit::localized("Don’t Show Again", "Button of the timeline explainer that hides it for good."), kHideAction))
{
    m_message->setFrame({ 12, 10, 420, 20 });
    m_hideButton->setFrame({ 450, 6, 140, 28 });
    addAction(kHideAction, &EmptyTimelineExplainerView::hide);
}

void EmptyTimelineExplainerView::hide()
{
    if (m_preferences)
        setShouldHideHintAboutMissingTimeline(*m_preferences, true);
    if (auto delegate = this->delegate.lock())
        delegate->emptyTimelineExplainerViewDidChangeVisibility(*this);
}
