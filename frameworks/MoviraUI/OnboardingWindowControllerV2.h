#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraUI/OnboardingWindowControllerV2Element.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/ui/WindowController.h"

namespace kit {
class Button;
class Label;
class View;
class ViewController;
}

// The window of onboarding-style pages: the first-run onboarding (its default pages), the
// what's-new pages, the newsletter page and the sign-in form. It shows one page at a time
// with Back and Continue; the last page's button is Finish, which completes the window and
// closes it. However the window closes (Finish, the close button, code, or the program
// quitting), the delegate hears it exactly once. Owned by the application delegate; main thread.
class OnboardingWindowControllerV2 : public kit::WindowController {
public:
    static constexpr auto kWindowNibName = "OnboardingWindowControllerV2";
    static constexpr auto kContinueAction = "onboardingContinue:";
    static constexpr auto kBackAction = "onboardingBack:";
    // Close-report attributes: how far the user came.
    static constexpr auto kPageIndexAttribute = "pageIndex";
    static constexpr auto kPageCountAttribute = "pageCount";

    static std::shared_ptr<OnboardingWindowControllerV2> create(std::string windowNibName = kWindowNibName);
    explicit OnboardingWindowControllerV2(std::string windowNibName);
    ~OnboardingWindowControllerV2() override;

    // The pages in showing order; the default pages until others are set.
    std::vector<std::shared_ptr<kit::ViewController>> const& viewControllers() const { return m_viewControllers; }
    void setViewControllers(std::vector<std::shared_ptr<kit::ViewController>> viewControllers);
    static std::vector<std::shared_ptr<kit::ViewController>> defaultViewControllers();

    std::shared_ptr<OnboardingWindowControllerV2Delegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<OnboardingWindowControllerV2Delegate> delegate) { m_delegate = std::move(delegate); }

    std::size_t currentPageIndex() const { return m_pageIndex; }
    std::shared_ptr<kit::ViewController> currentPage() const;
    bool isCompleted() const { return m_completed; }

    // Continue: the next page, or on the last page finishing (completed, then closed).
    void continueToNextPage();
    void goBack();
    std::shared_ptr<kit::Button> const& continueButton();
    std::shared_ptr<kit::Button> const& backButton();
    // "2 of 3"; hidden for a single page.
    std::shared_ptr<kit::Label> const& pageLabel();

    void showWindow(std::shared_ptr<kit::Object> const& sender = {}) override;
    void loadWindow() override;

private:
    void showPage(std::size_t index);
    void windowWillClose();
    void observeClosing();

    std::vector<std::shared_ptr<kit::ViewController>> m_viewControllers;
    std::weak_ptr<OnboardingWindowControllerV2Delegate> m_delegate;
    std::size_t m_pageIndex = 0;
    bool m_completed = false;
    bool m_reported = false;
    std::shared_ptr<kit::View> m_pageContainer;
    std::shared_ptr<kit::Button> m_continueButton;
    std::shared_ptr<kit::Button> m_backButton;
    std::shared_ptr<kit::Label> m_pageLabel;
    kit::DisposeBag m_disposeBag;
};
