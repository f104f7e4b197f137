#include "frameworks/MoviraUI/StackViewController.h"

#include <algorithm>
#include <cmath>

#include "frameworks/MoviraUI/TextFieldWithLinkSupport.h"

namespace {

// Holds the stack at the padding from its edges.
class PaddedContainerView final : public kit::View {
public:
    PaddedContainerView(std::shared_ptr<kit::StackView> stack, double padding)
        : m_stack(std::move(stack))
        , m_padding(padding)
    {
    }

    void setPadding(double padding)
    {
        m_padding = padding;
        layout();
    }

    kit::Size fittingSize() const override
    {
        auto inner = m_stack->fittingSize();
        double padding = m_padding;
        return { inner.width + 2 * padding, inner.height + 2 * padding };
    }
    void layout() override
    {
        double padding = m_padding;
        auto size = bounds().size;
        m_stack->setFrame({ padding, padding, std::max(0.0, size.width - 2 * padding), std::max(0.0, size.height - 2 * padding) });
    }

private:
    std::shared_ptr<kit::StackView> m_stack;
    double m_padding;
};

}

StackViewController::StackViewController()
    : m_stack(kit::StackView::make())
    , m_titleLabel(kit::TextField::make())
{
    m_stack->setOrientation(kit::UserInterfaceLayoutOrientation::Vertical);
    m_stack->setAlignment(kit::StackViewAlignment::Leading);
    convertToLabelStyle(*m_titleLabel);
}

void StackViewController::setPadding(double padding)
{
    m_padding = std::isfinite(padding) && padding > 0 ? padding : 0;
    if (auto container = isViewLoaded() ? std::dynamic_pointer_cast<PaddedContainerView>(view()) : nullptr)
        container->setPadding(m_padding);
}

void StackViewController::loadView()
{
    auto container = std::make_shared<PaddedContainerView>(m_stack, m_padding);
    container->addSubview(m_stack);
    setView(container);
    container->setFrameSize(container->fittingSize());
}

std::shared_ptr<StackViewRow> StackViewController::row(std::string const& title, std::optional<std::string> key) const
{
    auto row = StackViewRow::make();
    row->titleLabel()->setStringValue(title);
    row->setKey(std::move(key));
    return row;
}

void StackViewController::alignRowTitleLabels()
{
    std::vector<std::shared_ptr<StackViewRow>> rows;
    for (auto const& view : m_stack->arrangedSubviews()) {
        if (auto row = std::dynamic_pointer_cast<StackViewRow>(view))
            rows.push_back(row);
    }
    double widest = 0;
    for (auto const& row : rows) {
        row->setFixedTitleWidth(std::nullopt);
        widest = std::max(widest, row->titleWidth());
    }
    for (auto const& row : rows)
        row->setFixedTitleWidth(widest);
}
