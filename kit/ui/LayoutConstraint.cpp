#include "kit/ui/LayoutConstraint.h"

#include <algorithm>

#include "kit/foundation/Fatal.h"
#include "kit/ui/LayoutEngine.h"
#include "kit/ui/View.h"

namespace kit {

namespace {

std::shared_ptr<View> nearestCommonAncestor(std::shared_ptr<View> const& a, std::shared_ptr<View> const& b)
{
    if (!b || a == b)
        return a;
    std::vector<View const*> chain;
    for (auto v = a; v; v = v->superview())
        chain.push_back(v.get());
    for (auto v = b; v; v = v->superview()) {
        if (std::find(chain.begin(), chain.end(), v.get()) != chain.end())
            return v;
    }
    return nullptr;
}

bool isDimension(LayoutAttribute attribute)
{
    return attribute == LayoutAttribute::Width || attribute == LayoutAttribute::Height;
}

void eraseConstraint(std::vector<std::weak_ptr<LayoutConstraint>>& list, LayoutConstraint const* constraint)
{
    std::erase_if(list, [constraint](auto const& weak) {
        auto locked = weak.lock();
        return !locked || locked.get() == constraint;
    });
}

}

LayoutConstraint::LayoutConstraint(std::shared_ptr<View> const& first, LayoutAttribute firstAttribute, LayoutRelation relation,
    std::shared_ptr<View> const& second, LayoutAttribute secondAttribute, double multiplier, double constant)
    : m_first(first)
    , m_second(second)
    , m_hasSecond(second != nullptr)
    , m_firstAttribute(firstAttribute)
    , m_secondAttribute(secondAttribute)
    , m_relation(relation)
    , m_multiplier(multiplier)
    , m_constant(constant)
{
    KIT_ASSERT(first, "a layout constraint needs a first view");
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(std::shared_ptr<View> const& first, LayoutAttribute firstAttribute,
    LayoutRelation relation, std::shared_ptr<View> const& second, LayoutAttribute secondAttribute, double multiplier, double constant)
{
    return std::make_shared<LayoutConstraint>(first, firstAttribute, relation, second, secondAttribute, multiplier, constant);
}

void LayoutConstraint::activateWithoutLayout(std::shared_ptr<LayoutConstraint> const& constraint)
{
    auto keep = constraint;
    if (keep->m_active)
        return;
    auto first = keep->firstItem();
    auto second = keep->secondItem();
    KIT_ASSERT(first, "activating a layout constraint whose first view is gone");
    KIT_ASSERT(!keep->m_hasSecond || second, "activating a layout constraint whose second view is gone");
    auto ancestor = nearestCommonAncestor(first, second);
    KIT_ASSERT(ancestor, "activating a layout constraint between views without a common ancestor");
    ancestor->m_constraints.push_back(keep);
    keep->m_installedOn = ancestor;
    first->m_involvedConstraints.push_back(keep);
    if (second && second != first)
        second->m_involvedConstraints.push_back(keep);
    keep->m_active = true;
}

void LayoutConstraint::deactivateWithoutLayout(std::shared_ptr<LayoutConstraint> const& constraint)
{
    auto keep = constraint;
    if (!keep->m_active)
        return;
    if (auto owner = keep->m_installedOn.lock())
        std::erase(owner->m_constraints, keep);
    if (auto first = keep->firstItem())
        eraseConstraint(first->m_involvedConstraints, keep.get());
    if (auto second = keep->secondItem())
        eraseConstraint(second->m_involvedConstraints, keep.get());
    keep->m_installedOn.reset();
    keep->m_active = false;
}

void LayoutConstraint::relayoutItems() const
{
    auto first = firstItem();
    auto second = secondItem();
    // The item that contains the other is not placed by this constraint.
    if (first && !(second && second != first && second->isDescendantOf(*first)))
        first->invalidateLayoutOfContainer();
    if (second && second != first && !(first && first->isDescendantOf(*second)))
        second->invalidateLayoutOfContainer();
}

void LayoutConstraint::activate(std::vector<std::shared_ptr<LayoutConstraint>> const& constraints)
{
    for (auto const& c : constraints)
        activateWithoutLayout(c);
    for (auto const& c : constraints)
        c->relayoutItems();
}

void LayoutConstraint::deactivate(std::vector<std::shared_ptr<LayoutConstraint>> const& constraints)
{
    for (auto const& c : constraints)
        deactivateWithoutLayout(c);
    for (auto const& c : constraints)
        c->relayoutItems();
}

void LayoutConstraint::setActive(bool active)
{
    auto self = sharedAs<LayoutConstraint>();
    if (active == m_active)
        return;
    if (active)
        activateWithoutLayout(self);
    else
        deactivateWithoutLayout(self);
    relayoutItems();
}

void LayoutConstraint::setConstant(double constant)
{
    if (m_constant == constant)
        return;
    m_constant = constant;
    if (m_active)
        relayoutItems();
}

void LayoutConstraint::setPriority(float priority)
{
    if (m_priority == priority)
        return;
    m_priority = priority;
    if (m_active)
        relayoutItems();
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::make(LayoutRelation relation, LayoutAnchor const* other, double multiplier, double constant) const
{
    auto view = m_view.lock();
    KIT_ASSERT(view, "a layout anchor of a view that is gone");
    if (!other) {
        KIT_ASSERT(isDimension(m_attribute), "only a width or height can be constrained to a constant");
        return LayoutConstraint::make(view, m_attribute, relation, nullptr, m_attribute, 0.0, constant);
    }
    auto otherView = other->m_view.lock();
    KIT_ASSERT(otherView, "a layout anchor of a view that is gone");
    bool compatible = isDimension(m_attribute) ? isDimension(other->m_attribute)
                                               : (!isDimension(other->m_attribute) && layout::axisOf(m_attribute) == layout::axisOf(other->m_attribute));
    KIT_ASSERT(compatible, "a layout constraint between anchors of different kinds");
    return LayoutConstraint::make(view, m_attribute, relation, otherView, other->m_attribute, multiplier, constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualTo(LayoutAnchor const& other, double constant) const
{
    return make(LayoutRelation::Equal, &other, 1.0, constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintLessThanOrEqualTo(LayoutAnchor const& other, double constant) const
{
    return make(LayoutRelation::LessThanOrEqual, &other, 1.0, constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintGreaterThanOrEqualTo(LayoutAnchor const& other, double constant) const
{
    return make(LayoutRelation::GreaterThanOrEqual, &other, 1.0, constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualTo(LayoutAnchor const& other, double multiplier, double constant) const
{
    KIT_ASSERT(isDimension(m_attribute), "a multiplier applies to widths and heights");
    return make(LayoutRelation::Equal, &other, multiplier, constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualToConstant(double constant) const
{
    return make(LayoutRelation::Equal, nullptr, 0.0, constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintLessThanOrEqualToConstant(double constant) const
{
    return make(LayoutRelation::LessThanOrEqual, nullptr, 0.0, constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintGreaterThanOrEqualToConstant(double constant) const
{
    return make(LayoutRelation::GreaterThanOrEqual, nullptr, 0.0, constant);
}

std::vector<std::shared_ptr<LayoutConstraint>> constrainToSuperviewEdges(std::shared_ptr<View> const& view, Edges edges, EdgeInsets insets)
{
    KIT_ASSERT(view, "constrainToSuperviewEdges needs a view");
    auto superview = view->superview();
    KIT_ASSERT(superview, "constrainToSuperviewEdges needs a view that has a superview");
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    std::vector<std::shared_ptr<LayoutConstraint>> constraints;
    if (hasFlags(edges, Edges::Leading))
        constraints.push_back(view->leadingAnchor().constraintEqualTo(superview->leadingAnchor(), insets.left));
    if (hasFlags(edges, Edges::Trailing))
        constraints.push_back(view->trailingAnchor().constraintEqualTo(superview->trailingAnchor(), -insets.right));
    if (hasFlags(edges, Edges::Top))
        constraints.push_back(view->topAnchor().constraintEqualTo(superview->topAnchor(), insets.top));
    if (hasFlags(edges, Edges::Bottom))
        constraints.push_back(view->bottomAnchor().constraintEqualTo(superview->bottomAnchor(), -insets.bottom));
    LayoutConstraint::activate(constraints);
    return constraints;
}

}
