#include "frameworks/MoviraUI/StackedElementsViewController.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/StackView.h"

namespace {

constexpr double kTitleFontSize = 22;
constexpr double kDefaultPageWidth = 560;

// A view of a fixed size in a stack: a spacer, or the holder of a custom view given a size,
// which the custom view fills.
class FixedSizeView final : public kit::View {
public:
    explicit FixedSizeView(kit::Size size)
        : kit::View({ {}, size })
        , m_size(size)
    {
    }
    kit::Size intrinsicContentSize() const override { return m_size; }

private:
    kit::Size m_size;
};

}

CustomViewElement::CustomViewElement(std::shared_ptr<kit::View> view, std::optional<double> width, std::optional<double> height)
    : m_view(std::move(view))
    , m_width(width)
    , m_height(height)
{
}

std::shared_ptr<kit::View> CustomViewElement::makeView() const
{
    if (!m_view)
        return kit::View::make();
    if (!m_width && !m_height)
        return m_view;
    auto fitting = m_view->fittingSize();
    auto holder = std::make_shared<FixedSizeView>(kit::Size { m_width.value_or(fitting.width), m_height.value_or(fitting.height) });
    m_view->removeFromSuperview();
    m_view->setFrame(holder->bounds());
    m_view->setAutoresizingMask(kit::AutoresizingMask::WidthSizable | kit::AutoresizingMask::HeightSizable);
    holder->addSubview(m_view);
    return holder;
}

TextElement::TextElement(std::string text, Style style, std::optional<double> maximumWidth)
    : m_text(std::move(text))
    , m_style(style)
    , m_maximumWidth(maximumWidth)
{
}

std::shared_ptr<kit::View> TextElement::makeView() const
{
    auto label = kit::Label::wrapping(m_text);
    if (m_style == Style::title)
        label->setFont(kit::Font::boldSystemFont(kTitleFontSize));
    label->setFrameSize({ m_maximumWidth.value_or(kDefaultPageWidth), label->frame().size.height });
    return label;
}

SpacerElement const& SpacerElement::viewSpacing()
{
    static SpacerElement const spacer(8);
    return spacer;
}

SpacerElement const& SpacerElement::outerViewSpacing()
{
    static SpacerElement const spacer(20);
    return spacer;
}

SpacerElement::SpacerElement(double height)
    : m_height(height)
{
}

std::shared_ptr<kit::View> SpacerElement::makeView() const
{
    return std::make_shared<FixedSizeView>(kit::Size { 1, m_height });
}

StackedElementsViewController::StackedElementsViewController(Elements elements, bool animationsEnabled)
    : m_elements(std::move(elements))
    , m_animationsEnabled(animationsEnabled)
{
}

StackedElementsViewController::~StackedElementsViewController() = default;

std::shared_ptr<kit::StackView> const& StackedElementsViewController::stackView()
{
    (void)view();
    return m_stackView;
}

void StackedElementsViewController::loadView()
{
    m_stackView = kit::StackView::make();
    m_stackView->setOrientation(kit::UserInterfaceLayoutOrientation::Vertical);
    m_stackView->setAlignment(kit::StackViewAlignment::Left);
    m_stackView->setSpacing(0);
    m_stackView->setFrameSize({ kDefaultPageWidth, 0 });
    auto root = kit::View::make({ 0, 0, kDefaultPageWidth, 0 });
    root->addSubview(m_stackView);
    setView(root);
    rebuild();
}

void StackedElementsViewController::buildViews(std::optional<double>)
{
    (void)view();
    rebuild();
}

void StackedElementsViewController::rebuild()
{
    for (auto const& old : std::vector(m_stackView->arrangedSubviews())) {
        m_stackView->removeArrangedSubview(old);
        old->removeFromSuperview();
    }
    for (auto const& element : m_elements) {
        if (element)
            m_stackView->addArrangedSubview(element->makeView());
    }
    // The page is as tall as its elements need.
    double height = m_stackView->fittingSize().height;
    m_stackView->setFrameSize({ m_stackView->frame().size.width, height });
    view()->setFrameSize({ view()->frame().size.width, height });
}
