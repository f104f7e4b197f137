#pragma once

#include <memory>

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

class EmptyTimelineExplainerView;

// Told when the explainer was dismissed for good, so that the area above the dashboard is laid
// out again.
class EmptyTimelineExplainerViewDelegate {
public:
    virtual ~EmptyTimelineExplainerViewDelegate() = default;
    virtual void emptyTimelineExplainerViewDidChangeVisibility(EmptyTimelineExplainerView& view) = 0;
};

// Says, in place of the timeline, that the timeline shows single days; its button hides the
// explainer from then on (a setting) and tells the delegate.
class EmptyTimelineExplainerView : public kit::View {
public:
    static constexpr auto kHideAction = "hideExplainer:";

    static std::shared_ptr<EmptyTimelineExplainerView> make(std::shared_ptr<MainAppPreferences> preferences = MainAppPreferences::sharedInstance());
    explicit EmptyTimelineExplainerView(std::shared_ptr<MainAppPreferences> preferences);

    std::weak_ptr<EmptyTimelineExplainerViewDelegate> delegate;
    std::shared_ptr<kit::TextField> const& messageField() const { return m_message; }
    std::shared_ptr<kit::Button> const& hideButton() const { return m_hideButton; }

private:
    void hide();

    std::shared_ptr<MainAppPreferences> m_preferences;
    std::shared_ptr<kit::TextField> m_message;
    std::shared_ptr<kit::Button> m_hideButton;
};
