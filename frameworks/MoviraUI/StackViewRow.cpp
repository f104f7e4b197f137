#include "frameworks/MoviraUI/StackViewRow.h"

#include <algorithm>
#include <cmath>

#include "frameworks/MoviraUI/TextFieldWithLinkSupport.h"

namespace {

std::shared_ptr<kit::TextField> makeLabel()
{
    auto label = kit::TextField::make();
    convertToLabelStyle(*label);
    return label;
}

double widthOf(kit::View const& view)
{
    auto width = view.intrinsicContentSize().width;
    return width == kit::View::kNoIntrinsicMetric || !std::isfinite(width) ? 0 : width;
}

double heightOf(kit::View const& view)
{
    auto height = view.intrinsicContentSize().height;
    return height == kit::View::kNoIntrinsicMetric || !std::isfinite(height) ? 0 : height;
}

}

std::shared_ptr<StackViewRow> StackViewRow::make(kit::Rect frame)
{
    auto row = std::make_shared<StackViewRow>(frame);
    row->addSubview(row->m_titleLabel);
    row->addSubview(row->m_valueLabel);
    return row;
}

StackViewRow::StackViewRow(kit::Rect frame)
    : kit::View(frame)
    , m_titleLabel(makeLabel())
    , m_valueLabel(makeLabel())
{
}

void StackViewRow::setValue(std::string text, std::vector<kit::Image> const& images, double spacing)
{
    m_valueLabel->setStringValue(std::move(text));
    for (auto const& view : m_imageViews)
        view->removeFromSuperview();
    m_imageViews.clear();
    for (auto const& image : images) {
        auto view = kit::ImageView::make(image);
        m_imageViews.push_back(view);
        addSubview(view);
    }
    m_valueSpacing = std::isfinite(spacing) && spacing > 0 ? spacing : 0;
    invalidateIntrinsicContentSize();
}

double StackViewRow::ownTitleWidth() const
{
    return widthOf(*m_titleLabel);
}

double StackViewRow::titleWidth() const
{
    return m_fixedTitleWidth.value_or(ownTitleWidth());
}

void StackViewRow::setFixedTitleWidth(std::optional<double> width)
{
    m_fixedTitleWidth = width;
    invalidateIntrinsicContentSize();
}

kit::Size StackViewRow::intrinsicContentSize() const
{
    double width = titleWidth() + kTitleSpacing;
    double height = std::max(heightOf(*m_titleLabel), heightOf(*m_valueLabel));
    for (auto const& view : m_imageViews) {
        auto size = view->image() ? view->image()->size() : kit::Size {};
        width += size.width + m_valueSpacing;
        height = std::max(height, size.height);
    }
    width += widthOf(*m_valueLabel);
    return { width, height };
}

void StackViewRow::layout()
{
    double height = bounds().size.height;
    auto place = [&](kit::View& view, double x, kit::Size size) {
        view.setFrame({ x, (height - size.height) / 2, size.width, size.height });
    };
    double x = 0;
    place(*m_titleLabel, x, { titleWidth(), heightOf(*m_titleLabel) });
    x += titleWidth() + kTitleSpacing;
    for (auto const& view : m_imageViews) {
        auto size = view->image() ? view->image()->size() : kit::Size {};
        place(*view, x, size);
        x += size.width + m_valueSpacing;
    }
    place(*m_valueLabel, x, { std::max(0.0, bounds().size.width - x), heightOf(*m_valueLabel) });
}
