#include "kit/ui/StackView.h"

#include <algorithm>
#include <numeric>

#include "kit/foundation/Fatal.h"
#include "kit/ui/LayoutEngine.h"

namespace kit {

namespace {

bool isHorizontal(UserInterfaceLayoutOrientation orientation)
{
    return orientation == UserInterfaceLayoutOrientation::Horizontal;
}

double along(Size size, UserInterfaceLayoutOrientation orientation)
{
    return isHorizontal(orientation) ? size.width : size.height;
}

double across(Size size, UserInterfaceLayoutOrientation orientation)
{
    return isHorizontal(orientation) ? size.height : size.width;
}

}

std::shared_ptr<StackView> StackView::make(std::vector<std::shared_ptr<View>> views)
{
    auto stack = std::make_shared<StackView>();
    for (auto const& view : views)
        stack->addArrangedSubview(view);
    return stack;
}

StackView::StackView(Rect frame) : View(frame) { }

void StackView::setOrientation(UserInterfaceLayoutOrientation orientation)
{
    m_orientation = orientation;
    // The platform switches the default alignment with the axis.
    if (m_alignment == StackViewAlignment::CenterY && !isHorizontal(orientation))
        m_alignment = StackViewAlignment::CenterX;
    else if (m_alignment == StackViewAlignment::CenterX && isHorizontal(orientation))
        m_alignment = StackViewAlignment::CenterY;
    arrange();
}

void StackView::setAlignment(StackViewAlignment alignment)
{
    m_alignment = alignment;
    arrange();
}

void StackView::setDistribution(StackViewDistribution distribution)
{
    m_distribution = distribution;
    arrange();
}

void StackView::setSpacing(double spacing)
{
    m_spacing = spacing;
    arrange();
}

void StackView::setEdgeInsets(EdgeInsets insets)
{
    m_edgeInsets = insets;
    arrange();
}

void StackView::setDetachesHiddenViews(bool detaches)
{
    m_detachesHiddenViews = detaches;
    arrange();
}

float StackView::clippingResistancePriority(UserInterfaceLayoutOrientation orientation) const
{
    return m_clippingResistance[static_cast<int>(orientation)];
}

void StackView::setClippingResistancePriority(float priority, UserInterfaceLayoutOrientation orientation)
{
    m_clippingResistance[static_cast<int>(orientation)] = priority;
}

void StackView::addArrangedSubview(std::shared_ptr<View> const& view)
{
    insertArrangedSubview(view, m_arranged.size());
}

void StackView::insertArrangedSubview(std::shared_ptr<View> const& view, std::size_t index)
{
    KIT_ASSERT(view, "arranging a null view");
    std::erase(m_arranged, view);
    index = std::min(index, m_arranged.size());
    m_arranged.insert(m_arranged.begin() + static_cast<std::ptrdiff_t>(index), view);
    if (view->superview().get() != this)
        addSubview(view);
    arrange();
}

void StackView::removeArrangedSubview(std::shared_ptr<View> const& view)
{
    std::erase(m_arranged, view);
    arrange();
}

StackViewGravity StackView::gravityOf(View const* view) const
{
    for (auto const& [weak, gravity] : m_gravity) {
        if (weak.lock().get() == view)
            return gravity;
    }
    return StackViewGravity::Leading;
}

void StackView::setViews(std::vector<std::shared_ptr<View>> const& views, StackViewGravity gravity)
{
    for (auto const& old : viewsInGravity(gravity)) {
        std::erase(m_arranged, old);
        old->removeFromSuperview();
    }
    for (auto const& view : views)
        addView(view, gravity);
}

std::vector<std::shared_ptr<View>> StackView::viewsInGravity(StackViewGravity gravity) const
{
    std::vector<std::shared_ptr<View>> views;
    for (auto const& view : m_arranged) {
        if (gravityOf(view.get()) == gravity)
            views.push_back(view);
    }
    return views;
}

void StackView::addView(std::shared_ptr<View> const& view, StackViewGravity gravity)
{
    std::erase_if(m_gravity, [&](auto const& entry) { return entry.first.expired() || entry.first.lock() == view; });
    m_gravity.emplace_back(view, gravity);
    // Arranged views stay in gravity order: leading, centre, trailing.
    std::size_t index = 0;
    while (index < m_arranged.size() && static_cast<long>(gravityOf(m_arranged[index].get())) <= static_cast<long>(gravity))
        ++index;
    insertArrangedSubview(view, index);
}

void StackView::setCustomSpacing(double spacing, std::shared_ptr<View> const& afterView)
{
    std::erase_if(m_customSpacing, [&](auto const& entry) { return entry.first.expired() || entry.first.lock() == afterView; });
    if (spacing != kUseDefaultSpacing)
        m_customSpacing.emplace_back(afterView, spacing);
    arrange();
}

double StackView::customSpacingAfterView(std::shared_ptr<View> const& view) const
{
    for (auto const& [weak, spacing] : m_customSpacing) {
        if (weak.lock() == view)
            return spacing;
    }
    return kUseDefaultSpacing;
}

double StackView::spacingAfter(View const* view) const
{
    for (auto const& [weak, spacing] : m_customSpacing) {
        if (weak.lock().get() == view)
            return spacing;
    }
    return m_spacing;
}

std::vector<std::shared_ptr<View>> StackView::shownViews() const
{
    std::vector<std::shared_ptr<View>> shown;
    for (auto const& view : m_arranged) {
        if (view->superview().get() == this && !(m_detachesHiddenViews && view->isHidden()))
            shown.push_back(view);
    }
    return shown;
}

Size StackView::fittingSize() const
{
    auto shown = shownViews();
    double length = 0, thickness = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto fit = shown[i]->fittingSize();
        length += along(fit, m_orientation);
        if (i + 1 < shown.size())
            length += spacingAfter(shown[i].get());
        thickness = std::max(thickness, across(fit, m_orientation));
    }
    double insetsAlong = isHorizontal(m_orientation) ? m_edgeInsets.left + m_edgeInsets.right : m_edgeInsets.top + m_edgeInsets.bottom;
    double insetsAcross = isHorizontal(m_orientation) ? m_edgeInsets.top + m_edgeInsets.bottom : m_edgeInsets.left + m_edgeInsets.right;
    length += insetsAlong;
    thickness += insetsAcross;
    Size fit = isHorizontal(m_orientation) ? Size { length, thickness } : Size { thickness, length };
    // Size constraints of the stack's own still decide.
    return layout::applyOwnSizeConstraints(*this, fit);
}

Size StackView::intrinsicContentSize() const
{
    return fittingSize();
}

void StackView::layout()
{
    arrange();
    // Subviews that are not arranged still follow their constraints.
    for (auto const& sub : std::vector<std::shared_ptr<View>>(subviews())) {
        bool arranged = std::find(m_arranged.begin(), m_arranged.end(), sub) != m_arranged.end();
        if (!arranged && !sub->translatesAutoresizingMaskIntoConstraints())
            sub->setFrame(layout::frameFromConstraints(*sub));
    }
}

void StackView::arrange()
{
    if (m_arranging)
        return;
    m_arranging = true;
    auto shown = shownViews();
    Rect b = bounds();
    bool horizontal = isHorizontal(m_orientation);
    double start = horizontal ? m_edgeInsets.left : m_edgeInsets.top;
    double available = (horizontal ? b.width() - m_edgeInsets.left - m_edgeInsets.right : b.height() - m_edgeInsets.top - m_edgeInsets.bottom);
    double crossStart = horizontal ? m_edgeInsets.top : m_edgeInsets.left;
    double crossAvailable = horizontal ? b.height() - m_edgeInsets.top - m_edgeInsets.bottom : b.width() - m_edgeInsets.left - m_edgeInsets.right;

    std::vector<double> lengths;
    std::vector<Size> fits;
    double spacingTotal = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        fits.push_back(shown[i]->fittingSize());
        lengths.push_back(along(fits.back(), m_orientation));
        if (i + 1 < shown.size())
            spacingTotal += spacingAfter(shown[i].get());
    }
    double used = std::accumulate(lengths.begin(), lengths.end(), 0.0) + spacingTotal;
    double extra = available - used;
    std::vector<double> gaps(shown.size(), 0);
    if (!shown.empty()) {
        switch (m_distribution) {
        case StackViewDistribution::FillEqually:
            std::fill(lengths.begin(), lengths.end(), std::max(0.0, (available - spacingTotal) / static_cast<double>(shown.size())));
            break;
        case StackViewDistribution::FillProportionally: {
            double total = std::accumulate(lengths.begin(), lengths.end(), 0.0);
            for (auto& length : lengths)
                length = total > 0 ? std::max(0.0, length + extra * length / total) : (available - spacingTotal) / static_cast<double>(shown.size());
            break;
        }
        case StackViewDistribution::Fill: {
            // Extra room to the view that hugs least; missing room from the one that resists least.
            std::size_t chosen = 0;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                float mine = extra >= 0 ? shown[i]->contentHuggingPriority(m_orientation) : shown[i]->contentCompressionResistancePriority(m_orientation);
                float best = extra >= 0 ? shown[chosen]->contentHuggingPriority(m_orientation)
                                        : shown[chosen]->contentCompressionResistancePriority(m_orientation);
                if (mine <= best)
                    chosen = i;
            }
            lengths[chosen] = std::max(0.0, lengths[chosen] + extra);
            break;
        }
        case StackViewDistribution::EqualSpacing:
            if (shown.size() > 1 && extra > 0) {
                for (std::size_t i = 0; i + 1 < shown.size(); ++i)
                    gaps[i] = extra / static_cast<double>(shown.size() - 1);
            }
            break;
        case StackViewDistribution::EqualCentering:
        case StackViewDistribution::GravityAreas:
            break;
        }
    }

    // Gravity areas: the centre group in the middle, the trailing group at the end.
    std::vector<double> positions(shown.size(), 0);
    double position = start;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        positions[i] = position;
        position += lengths[i] + gaps[i] + (i + 1 < shown.size() ? spacingAfter(shown[i].get()) : 0);
    }
    if (m_distribution == StackViewDistribution::GravityAreas && extra > 0) {
        double shiftCenter = 0, shiftTrailing = extra;
        bool hasCenter = false;
        for (auto const& view : shown)
            hasCenter = hasCenter || gravityOf(view.get()) == StackViewGravity::Center;
        if (hasCenter)
            shiftCenter = extra / 2;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            auto gravity = gravityOf(shown[i].get());
            if (gravity == StackViewGravity::Center)
                positions[i] += shiftCenter;
            else if (gravity == StackViewGravity::Trailing)
                positions[i] += shiftTrailing;
        }
    }

    for (std::size_t i = 0; i < shown.size(); ++i) {
        double thickness = across(fits[i], m_orientation);
        double crossPosition = crossStart;
        switch (m_alignment) {
        case StackViewAlignment::Width:
        case StackViewAlignment::Height:
        case StackViewAlignment::None:
            thickness = crossAvailable;
            break;
        case StackViewAlignment::CenterX:
        case StackViewAlignment::CenterY:
            crossPosition = crossStart + (crossAvailable - thickness) / 2;
            break;
        case StackViewAlignment::Trailing:
        case StackViewAlignment::Right:
        case StackViewAlignment::Bottom:
            crossPosition = crossStart + crossAvailable - thickness;
            break;
        default:
            break;
        }
        // Layout space runs downwards; an unflipped stack turns it back into frames.
        Rect frame;
        if (horizontal) {
            double top = crossPosition;
            frame = { positions[i], isFlipped() ? top : b.height() - top - thickness, lengths[i], thickness };
        } else {
            double top = positions[i];
            frame = { crossPosition, isFlipped() ? top : b.height() - top - lengths[i], thickness, lengths[i] };
        }
        frame.origin.x += b.minX();
        frame.origin.y += b.minY();
        shown[i]->setFrame(frame);
    }
    m_arranging = false;
}

void StackView::describeProperties(std::vector<std::string>& parts) const
{
    parts.push_back(isHorizontal(m_orientation) ? "horizontal" : "vertical");
}

}
