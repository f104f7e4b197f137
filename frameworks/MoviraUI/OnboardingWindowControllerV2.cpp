#include "frameworks/MoviraUI/OnboardingWindowControllerV2.h"

#include "frameworks/MoviraUI/NewsletterOnboardingController.h"
#include "frameworks/MoviraUI/StackedElementsViewController.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {

constexpr double kWindowWidth = 700;
constexpr double kWindowHeight = 500;
constexpr double kButtonBarHeight = 60;
constexpr double kMargin = 20;

OnboardingWindowControllerV2Element* elementOf(std::shared_ptr<kit::ViewController> const& page)
{
    return dynamic_cast<OnboardingWindowControllerV2Element*>(page.get());
}

std::shared_ptr<kit::ViewController> welcomePage()
{
    return std::make_shared<StackedElementsViewController>(StackedElementsViewController::Elements {
        std::make_shared<TextElement>(kit::localized("Welcome to Movira", "Title of the first onboarding page."), TextElement::Style::title),
        std::make_shared<SpacerElement>(SpacerElement::outerViewSpacing()),
        std::make_shared<TextElement>(kit::localized(
            "Movira records which apps, documents and web sites you use, on this computer only. Later you sort that time into projects, or let rules do it for you.",
            "Text of the first onboarding page.")),
        std::make_shared<SpacerElement>(SpacerElement::viewSpacing()),
        std::make_shared<TextElement>(kit::localized(
            "Timers and time entries you create yourself appear next to the recorded activities.",
            "Second text of the first onboarding page.")),
    });
}

}

std::shared_ptr<OnboardingWindowControllerV2> OnboardingWindowControllerV2::create(std::string windowNibName)
{
    return std::make_shared<OnboardingWindowControllerV2>(std::move(windowNibName));
}

OnboardingWindowControllerV2::OnboardingWindowControllerV2(std::string windowNibName)
    : kit::WindowController(std::move(windowNibName))
    , m_viewControllers(defaultViewControllers())
{
    addAction(kContinueAction, [this](std::shared_ptr<kit::Object> const&) { continueToNextPage(); });
    addAction(kBackAction, [this](std::shared_ptr<kit::Object> const&) { goBack(); });
}

OnboardingWindowControllerV2::~OnboardingWindowControllerV2() = default;

std::vector<std::shared_ptr<kit::ViewController>> OnboardingWindowControllerV2::defaultViewControllers()
{
    return { welcomePage(), std::make_shared<NewsletterOnboardingController>() };
}

void OnboardingWindowControllerV2::setViewControllers(std::vector<std::shared_ptr<kit::ViewController>> viewControllers)
{
    for (auto const& page : m_viewControllers) {
        if (auto element = elementOf(page))
            element->setOnboardingWindowController({});
    }
    m_viewControllers = std::move(viewControllers);
    std::erase(m_viewControllers, nullptr);
    if (isWindowLoaded())
        showPage(0);
}

std::shared_ptr<kit::ViewController> OnboardingWindowControllerV2::currentPage() const
{
    if (m_pageIndex >= m_viewControllers.size())
        return nullptr;
    return m_viewControllers[m_pageIndex];
}

void OnboardingWindowControllerV2::loadWindow()
{
    auto window = kit::Window::make({ 0, 0, kWindowWidth, kWindowHeight },
        kit::WindowStyleMask::Titled | kit::WindowStyleMask::Closable);
    window->setTitle(kit::localized("Welcome", "Title of the onboarding window."));
    auto content = window->contentView();
    m_pageContainer = kit::View::make({ kMargin, kButtonBarHeight, kWindowWidth - 2 * kMargin, kWindowHeight - kButtonBarHeight - kMargin });
    content->addSubview(m_pageContainer);
    auto target = weakAs<kit::Object>();
    m_backButton = kit::Button::make(kit::localized("Back", "Button of the onboarding window that shows the previous page."), kBackAction, target);
    m_backButton->setFrame({ kMargin, kMargin, 100, 24 });
    m_continueButton = kit::Button::make(std::string(), kContinueAction, target);
    m_continueButton->setFrame({ kWindowWidth - kMargin - 140, kMargin, 140, 24 });
    m_continueButton->setKeyEquivalent("\r");
    m_pageLabel = kit::Label::make();
    m_pageLabel->setFrame({ kWindowWidth / 2 - 50, kMargin, 100, 24 });
    content->addSubview(m_backButton);
    content->addSubview(m_pageLabel);
    content->addSubview(m_continueButton);
    setWindow(window);
    observeClosing();
    showPage(0);
}

void OnboardingWindowControllerV2::observeClosing()
{
    auto window = this->window();
    std::weak_ptr<OnboardingWindowControllerV2> weak = weakAs<OnboardingWindowControllerV2>();
    kit::NotificationCenter::defaultCenter()
        .addObserver(kit::Window::kWillCloseNotification,
            [weak](kit::Notification const&) {
                if (auto self = weak.lock())
                    self->windowWillClose();
            },
            window.get())
        .disposedBy(m_disposeBag);
    // Quitting closes no window by itself; the report must still go out.
    kit::NotificationCenter::defaultCenter()
        .addObserver(kit::Application::kWillTerminateNotification, [weak](kit::Notification const&) {
            if (auto self = weak.lock())
                self->close();
        })
        .disposedBy(m_disposeBag);
}

void OnboardingWindowControllerV2::showWindow(std::shared_ptr<kit::Object> const& sender)
{
    auto window = this->window();
    if (!window)
        return;
    window->center();
    kit::WindowController::showWindow(sender);
}

void OnboardingWindowControllerV2::showPage(std::size_t index)
{
    if (auto previous = currentPage()) {
        if (previous->isViewLoaded())
            previous->view()->removeFromSuperview();
    }
    m_pageIndex = m_viewControllers.empty() ? 0 : std::min(index, m_viewControllers.size() - 1);
    auto page = currentPage();
    bool isLast = m_viewControllers.empty() || m_pageIndex + 1 == m_viewControllers.size();
    std::optional<std::string> title;
    if (page) {
        auto view = page->view();
        view->setFrameOrigin({ 0, std::max(0.0, m_pageContainer->frame().size.height - view->frame().size.height) });
        m_pageContainer->addSubview(view);
        if (auto element = elementOf(page)) {
            element->setOnboardingWindowController(weakAs<OnboardingWindowControllerV2>());
            title = element->onboardingContinueButtonTitle();
        }
    }
    m_continueButton->setTitle(title.value_or(isLast ? kit::localized("Finish", "Button on the last page of the onboarding window.")
                                                     : kit::localized("Continue", "Button of the onboarding window that shows the next page.")));
    m_backButton->setHidden(m_pageIndex == 0);
    m_pageLabel->setHidden(m_viewControllers.size() < 2);
    m_pageLabel->setStringValue(kit::localizedFormat(kit::localized("%@ of %@", "Page number in the onboarding window: page and page count."),
        std::to_string(m_pageIndex + 1), std::to_string(m_viewControllers.size())));
}

std::shared_ptr<kit::Button> const& OnboardingWindowControllerV2::continueButton()
{
    (void)window();
    return m_continueButton;
}

std::shared_ptr<kit::Button> const& OnboardingWindowControllerV2::backButton()
{
    (void)window();
    return m_backButton;
}

std::shared_ptr<kit::Label> const& OnboardingWindowControllerV2::pageLabel()
{
    (void)window();
    return m_pageLabel;
}

void OnboardingWindowControllerV2::continueToNextPage()
{
    if (m_reported)
        return;
    if (m_pageIndex + 1 < m_viewControllers.size()) {
        showPage(m_pageIndex + 1);
        return;
    }
    m_completed = true;
    close();
}

void OnboardingWindowControllerV2::goBack()
{
    if (m_pageIndex > 0 && !m_reported)
        showPage(m_pageIndex - 1);
}

void OnboardingWindowControllerV2::windowWillClose()
{
    if (m_reported)
        return;
    m_reported = true;
    auto keep = sharedAs<OnboardingWindowControllerV2>();
    AnalyticsWrapper::Attributes attributes;
    if (auto element = elementOf(currentPage()))
        attributes = element->onboardingAnalyticsAttributes();
    attributes[kPageIndexAttribute] = static_cast<long long>(m_pageIndex);
    attributes[kPageCountAttribute] = static_cast<long long>(m_viewControllers.size());
    if (auto delegate = this->delegate())
        delegate->onboardingWindowDidClose(*this, m_completed, attributes);
}
