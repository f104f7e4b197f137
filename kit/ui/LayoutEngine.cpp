#include "kit/ui/LayoutEngine.h"

#include <algorithm>
#include <vector>

#include "kit/ui/View.h"

namespace kit::layout {

namespace {

struct Term {
    LayoutAttribute attribute;
    LayoutRelation relation;
    double value;
    float priority;
};

double valueOf(Span const& span, LayoutAttribute attribute)
{
    switch (attribute) {
    case LayoutAttribute::Leading:
    case LayoutAttribute::Top:
        return span.start;
    case LayoutAttribute::Trailing:
    case LayoutAttribute::Bottom:
        return span.start + span.length;
    case LayoutAttribute::CenterX:
    case LayoutAttribute::CenterY:
        return span.start + span.length / 2;
    case LayoutAttribute::Width:
    case LayoutAttribute::Height:
        return span.length;
    }
    return 0;
}

LayoutRelation inverted(LayoutRelation relation)
{
    return static_cast<LayoutRelation>(-static_cast<long>(relation));
}

// Whether `other` is placed after `view` when `container` lays out: it is inside `view`, or
// inside a sibling that comes later among the container's subviews. A relation between two
// siblings is applied by the later one, from the earlier one's frame.
bool isPlacedAfter(View const& other, View const& view, View const& container)
{
    std::shared_ptr<View const> branch = other.sharedAs<View>();
    while (branch && branch->superview().get() != &container)
        branch = branch->superview();
    if (!branch)
        return false;
    if (branch.get() == &view)
        return true;
    auto const& siblings = container.subviews();
    auto position = [&](View const* v) {
        return std::find_if(siblings.begin(), siblings.end(), [v](auto const& s) { return s.get() == v; }) - siblings.begin();
    };
    return position(branch.get()) > position(&view);
}

// What the constraints on `view` say about its own attributes, each as "attribute relation value".
std::vector<Term> termsFor(View const& view, View const& container)
{
    std::vector<Term> terms;
    for (auto const& c : view.constraintsAffectingLayout()) {
        auto first = c->firstItem();
        auto second = c->secondItem();
        if (first.get() == &view && second.get() == &view)
            continue;
        auto other = first.get() == &view ? second : first;
        if (other && isPlacedAfter(*other, view, container))
            continue;
        if (first.get() == &view) {
            double value = c->constant();
            if (c->hasSecondItem()) {
                if (!second)
                    continue;
                auto span = spanIn(container, *second, axisOf(c->secondAttribute()));
                if (!span)
                    continue;
                value += valueOf(*span, c->secondAttribute()) * c->multiplier();
            }
            terms.push_back({ c->firstAttribute(), c->relation(), value, c->priority() });
        } else if (second.get() == &view && first) {
            if (c->multiplier() == 0)
                continue;
            auto span = spanIn(container, *first, axisOf(c->firstAttribute()));
            if (!span)
                continue;
            double value = (valueOf(*span, c->firstAttribute()) - c->constant()) / c->multiplier();
            auto relation = c->multiplier() > 0 ? inverted(c->relation()) : c->relation();
            terms.push_back({ c->secondAttribute(), relation, value, c->priority() });
        }
    }
    return terms;
}

struct AxisAttributes {
    LayoutAttribute start, end, center, size;
};

AxisAttributes attributesOf(Axis axis)
{
    if (axis == Axis::Horizontal)
        return { LayoutAttribute::Leading, LayoutAttribute::Trailing, LayoutAttribute::CenterX, LayoutAttribute::Width };
    return { LayoutAttribute::Top, LayoutAttribute::Bottom, LayoutAttribute::CenterY, LayoutAttribute::Height };
}

double intrinsicLength(View const& view, Axis axis)
{
    auto size = view.intrinsicContentSize();
    return axis == Axis::Horizontal ? size.width : size.height;
}

// The length the subviews pinned to both edges of `view` along `axis` need.
std::optional<double> contentLength(View const& view, Axis axis)
{
    auto names = attributesOf(axis);
    std::optional<double> best;
    for (auto const& sub : view.subviews()) {
        if (sub->translatesAutoresizingMaskIntoConstraints())
            continue;
        std::optional<double> startInset, endInset;
        for (auto const& c : sub->constraintsAffectingLayout()) {
            if (c->relation() != LayoutRelation::Equal || c->multiplier() != 1.0)
                continue;
            auto first = c->firstItem();
            auto second = c->secondItem();
            bool subFirst = first == sub && second.get() == &view;
            bool subSecond = second == sub && first.get() == &view;
            if ((!subFirst && !subSecond) || c->firstAttribute() != c->secondAttribute())
                continue;
            double offset = subFirst ? c->constant() : -c->constant();
            if (c->firstAttribute() == names.start)
                startInset = offset;
            else if (c->firstAttribute() == names.end)
                endInset = offset;
        }
        if (!startInset || !endInset)
            continue;
        auto fit = fittingSize(*sub);
        double need = *startInset + (axis == Axis::Horizontal ? fit.width : fit.height) - *endInset;
        best = std::max(best.value_or(need), need);
    }
    return best;
}

// The view's own size constraints (to constants) applied to `length`.
double applyOwnSizeConstraints(View const& view, Axis axis, double length)
{
    auto sizeAttribute = attributesOf(axis).size;
    std::vector<std::shared_ptr<LayoutConstraint>> own;
    for (auto const& c : view.constraintsAffectingLayout()) {
        if (c->firstItem().get() == &view && !c->hasSecondItem() && c->firstAttribute() == sizeAttribute)
            own.push_back(c);
    }
    std::stable_sort(own.begin(), own.end(), [](auto const& a, auto const& b) { return a->priority() < b->priority(); });
    for (auto const& c : own) {
        if (c->relation() == LayoutRelation::Equal)
            length = c->constant();
    }
    for (auto const& c : own) {
        if (c->relation() == LayoutRelation::LessThanOrEqual)
            length = std::min(length, c->constant());
        else if (c->relation() == LayoutRelation::GreaterThanOrEqual)
            length = std::max(length, c->constant());
    }
    return std::max(0.0, length);
}

Span resolveAxis(View const& view, std::vector<Term> const& allTerms, Axis axis, Span current)
{
    auto names = attributesOf(axis);
    std::vector<Term> terms;
    for (auto const& t : allTerms) {
        if (axisOf(t.attribute) == axis || t.attribute == names.size)
            terms.push_back(t);
    }
    std::erase_if(terms, [&](Term const& t) {
        return t.attribute != names.start && t.attribute != names.end && t.attribute != names.center && t.attribute != names.size;
    });

    std::vector<Term> equalities, inequalities;
    for (auto const& t : terms)
        (t.relation == LayoutRelation::Equal ? equalities : inequalities).push_back(t);
    std::stable_sort(equalities.begin(), equalities.end(), [](Term const& a, Term const& b) { return a.priority > b.priority; });
    std::stable_sort(inequalities.begin(), inequalities.end(), [](Term const& a, Term const& b) { return a.priority < b.priority; });

    std::optional<double> start, end, center, size;
    float startPriority = 0, endPriority = 0, centerPriority = 0, sizePriority = 0;
    for (auto const& t : equalities) {
        bool isStart = t.attribute == names.start, isEnd = t.attribute == names.end, isCenter = t.attribute == names.center;
        auto& slot = isStart ? start : isEnd ? end : isCenter ? center : size;
        auto& priority = isStart ? startPriority : isEnd ? endPriority : isCenter ? centerPriority : sizePriority;
        if (!slot) {
            slot = t.value;
            priority = t.priority;
        }
    }

    double intrinsic = intrinsicLength(view, axis);
    // What decided the length, and how strongly; the intrinsic size wins over a weaker rule
    // when the view resists compression or hugs its content more.
    std::optional<float> decidedBy;
    double length;
    if (start && end) {
        length = *end - *start;
        decidedBy = std::min(startPriority, endPriority);
    } else if (size) {
        length = *size;
        decidedBy = sizePriority;
    } else if (start && center) {
        length = 2 * (*center - *start);
        decidedBy = std::min(startPriority, centerPriority);
    } else if (end && center) {
        length = 2 * (*end - *center);
        decidedBy = std::min(endPriority, centerPriority);
    } else if (intrinsic >= 0)
        length = intrinsic;
    else if (auto content = contentLength(view, axis))
        length = *content;
    else
        length = current.length;

    if (decidedBy && intrinsic >= 0) {
        auto orientation = axis == Axis::Horizontal ? UserInterfaceLayoutOrientation::Horizontal : UserInterfaceLayoutOrientation::Vertical;
        if (length < intrinsic && view.contentCompressionResistancePriority(orientation) > *decidedBy)
            length = intrinsic;
        else if (length > intrinsic && view.contentHuggingPriority(orientation) > *decidedBy)
            length = intrinsic;
    }

    for (auto const& t : inequalities) {
        if (t.attribute != names.size)
            continue;
        length = t.relation == LayoutRelation::LessThanOrEqual ? std::min(length, t.value) : std::max(length, t.value);
    }
    length = std::max(0.0, length);

    double position;
    if (start)
        position = *start;
    else if (end)
        position = *end - length;
    else if (center)
        position = *center - length / 2;
    else
        position = current.start;

    for (auto const& t : inequalities) {
        bool less = t.relation == LayoutRelation::LessThanOrEqual;
        if (t.attribute == names.start) {
            position = less ? std::min(position, t.value) : std::max(position, t.value);
        } else if (t.attribute == names.end) {
            double edge = position + length;
            bool violates = less ? edge > t.value : edge < t.value;
            if (!violates)
                continue;
            if (start)
                length = std::max(0.0, t.value - position);
            else
                position = t.value - length;
        }
    }
    return { position, length };
}

}

Axis axisOf(LayoutAttribute attribute)
{
    switch (attribute) {
    case LayoutAttribute::Leading:
    case LayoutAttribute::Trailing:
    case LayoutAttribute::CenterX:
    case LayoutAttribute::Width:
        return Axis::Horizontal;
    default:
        return Axis::Vertical;
    }
}

std::optional<Span> spanIn(View const& container, View const& view, Axis axis)
{
    Rect rect;
    if (&view == &container) {
        rect = container.bounds();
    } else {
        if (!view.sharesTreeWith(container))
            return std::nullopt;
        rect = container.convertRectFromView(view.bounds(), &view);
    }
    if (axis == Axis::Horizontal)
        return Span { rect.minX(), rect.width() };
    if (container.isFlipped())
        return Span { rect.minY(), rect.height() };
    return Span { -rect.maxY(), rect.height() };
}

Rect frameFromConstraints(View const& view)
{
    auto container = view.superview();
    if (!container)
        return view.frame();
    auto terms = termsFor(view, *container);
    auto currentX = spanIn(*container, view, Axis::Horizontal).value_or(Span {});
    auto currentY = spanIn(*container, view, Axis::Vertical).value_or(Span {});
    auto x = resolveAxis(view, terms, Axis::Horizontal, currentX);
    auto y = resolveAxis(view, terms, Axis::Vertical, currentY);
    double originY = container->isFlipped() ? y.start : -y.start - y.length;
    return { x.start, originY, x.length, y.length };
}

Size fittingSize(View const& view)
{
    auto intrinsic = view.intrinsicContentSize();
    double width = intrinsic.width >= 0 ? intrinsic.width : contentLength(view, Axis::Horizontal).value_or(0);
    double height = intrinsic.height >= 0 ? intrinsic.height : contentLength(view, Axis::Vertical).value_or(0);
    return { applyOwnSizeConstraints(view, Axis::Horizontal, width), applyOwnSizeConstraints(view, Axis::Vertical, height) };
}

Size applyOwnSizeConstraints(View const& view, Size size)
{
    return { applyOwnSizeConstraints(view, Axis::Horizontal, size.width), applyOwnSizeConstraints(view, Axis::Vertical, size.height) };
}

void placeSubviews(View& view)
{
    auto subviews = view.subviews();
    for (auto const& sub : subviews) {
        if (sub->translatesAutoresizingMaskIntoConstraints() || sub->superview().get() != &view)
            continue;
        sub->setFrame(frameFromConstraints(*sub));
    }
}

}
