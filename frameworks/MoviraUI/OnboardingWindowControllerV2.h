#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/ui/WindowController.h"

class OnboardingWindowControllerV2;

namespace kit {
class Button;
class Label;
class View;
class ViewController;
}

// What a page of the onboarding window may tell the window. Pages are view controllers that
// also derive from this; a plain view controller is a page with the defaults.
class OnboardingWindowControllerV2Element {
public:
    virtual ~OnboardingWindowControllerV2Element() = default;
    // The title of the button that leaves the page forwards; none for the window's own.
    virtual std::optional<std::string> onboardingContinueButtonTitle() const { return std::nullopt; }
    // What the page adds to the close report of the window.
    virtual AnalyticsWrapper::Attributes onboardingAnalyticsAttributes() const { return {}; }

    // The window that shows the page, set while it shows it; a page that finishes by itself
    // (a sign-in form, say) moves the window on through it.
    std::shared_ptr<OnboardingWindowControllerV2> onboardingWindowController() const { return m_window.lock(); }
    void setOnboardingWindowController(std::weak_ptr<OnboardingWindowControllerV2> window) { m_window = std::move(window); }

private:
    std::weak_ptr<OnboardingWindowControllerV2> m_window;
};

class OnboardingWindowControllerV2Delegate {
public:
    virtual ~OnboardingWindowControllerV2Delegate() = default;
    // Once per window, however it closed. `completed` when the user went through to the end.
    virtual void onboardingWindowDidClose(OnboardingWindowControllerV2& controller, bool completed,
        std::optional<AnalyticsWrapper::Attributes> analyticsAttributes)
        = 0;
};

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
