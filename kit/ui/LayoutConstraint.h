#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Flags.h"
#include "kit/ui/Object.h"

namespace kit {

class View;

enum class LayoutAttribute { Leading, Trailing, Top, Bottom, Width, Height, CenterX, CenterY };
enum class UserInterfaceLayoutOrientation : long { Horizontal = 0, Vertical = 1 };
enum class LayoutRelation : long { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

struct LayoutPriority {
    static constexpr float kRequired = 1000;
    static constexpr float kDefaultHigh = 750;
    static constexpr float kDefaultLow = 250;
};

// One linear relation between two views' edges or sizes, or between a size and a constant:
// first.attribute (=, ≤, ≥) second.attribute × multiplier + constant. Top and bottom are
// measured downwards, as layout anchors measure them whether or not a view is flipped.
//
// There is no general solver. When a view lays out, it places each subview that does not
// translate its autoresizing mask from the active constraints on it: per axis the strongest
// equality for each edge, centre and size wins; two edges give the size; otherwise the size
// comes from a size constraint, the intrinsic size, the size its own pinned subviews need, or
// the current size; inequalities then clamp the size, the required ones last. A relation
// between two siblings places the later one (in subview order) from the earlier one's frame;
// relations to other views read those views' frames as they stand. Layout runs at once: when
// a view's size changes and when a constraint is activated, deactivated or changed.
class LayoutConstraint : public Object {
public:
    static std::shared_ptr<LayoutConstraint> make(std::shared_ptr<View> const& first, LayoutAttribute firstAttribute,
        LayoutRelation relation, std::shared_ptr<View> const& second, LayoutAttribute secondAttribute,
        double multiplier = 1.0, double constant = 0.0);
    // Activates several constraints and lays out once.
    static void activate(std::vector<std::shared_ptr<LayoutConstraint>> const& constraints);
    static void deactivate(std::vector<std::shared_ptr<LayoutConstraint>> const& constraints);

    LayoutConstraint(std::shared_ptr<View> const& first, LayoutAttribute firstAttribute, LayoutRelation relation,
        std::shared_ptr<View> const& second, LayoutAttribute secondAttribute, double multiplier, double constant);

    std::shared_ptr<View> firstItem() const { return m_first.lock(); }
    std::shared_ptr<View> secondItem() const { return m_second.lock(); }
    bool hasSecondItem() const { return m_hasSecond; }
    LayoutAttribute firstAttribute() const { return m_firstAttribute; }
    LayoutAttribute secondAttribute() const { return m_secondAttribute; }
    LayoutRelation relation() const { return m_relation; }
    double multiplier() const { return m_multiplier; }

    double constant() const { return m_constant; }
    void setConstant(double constant);
    float priority() const { return m_priority; }
    void setPriority(float priority);
    std::string const& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }

    bool isActive() const { return m_active; }
    // Activating installs the constraint on the nearest common ancestor of its views, which
    // keeps it; both views must be in one view tree.
    void setActive(bool active);

private:
    friend class View;
    static void activateWithoutLayout(std::shared_ptr<LayoutConstraint> const& constraint);
    static void deactivateWithoutLayout(std::shared_ptr<LayoutConstraint> const& constraint);
    void relayoutItems() const;

    std::weak_ptr<View> m_first;
    std::weak_ptr<View> m_second;
    bool m_hasSecond = false;
    LayoutAttribute m_firstAttribute;
    LayoutAttribute m_secondAttribute;
    LayoutRelation m_relation;
    double m_multiplier = 1.0;
    double m_constant = 0.0;
    float m_priority = LayoutPriority::kRequired;
    bool m_active = false;
    std::weak_ptr<View> m_installedOn;
    std::string m_identifier;
};

// An edge, centre or size of a view, from which constraints are made in code.
class LayoutAnchor {
public:
    LayoutAnchor(std::weak_ptr<View> view, LayoutAttribute attribute) : m_view(std::move(view)), m_attribute(attribute) { }

    std::shared_ptr<LayoutConstraint> constraintEqualTo(LayoutAnchor const& other, double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualTo(LayoutAnchor const& other, double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualTo(LayoutAnchor const& other, double constant = 0) const;
    // For sizes: this = other × multiplier + constant.
    std::shared_ptr<LayoutConstraint> constraintEqualTo(LayoutAnchor const& other, double multiplier, double constant) const;
    std::shared_ptr<LayoutConstraint> constraintEqualToConstant(double constant) const;
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToConstant(double constant) const;
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToConstant(double constant) const;

    LayoutAttribute attribute() const { return m_attribute; }

private:
    std::shared_ptr<LayoutConstraint> make(LayoutRelation relation, LayoutAnchor const* other, double multiplier, double constant) const;

    std::weak_ptr<View> m_view;
    LayoutAttribute m_attribute;
};

// The edges of the superview a view is pinned to: leading 1, trailing 2, top 4, bottom 8.
enum class Edges : unsigned { None = 0, Leading = 1, Trailing = 2, Top = 4, Bottom = 8, All = 15 };
template<>
struct IsFlagEnum<Edges> : std::true_type { };

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(EdgeInsets const&) const = default;
};

// Pins `view` to the chosen edges of its superview, inset by `insets` (left for leading,
// right for trailing), turns off its autoresizing-mask translation and activates the
// constraints, which it returns in the order leading, trailing, top, bottom.
std::vector<std::shared_ptr<LayoutConstraint>> constrainToSuperviewEdges(std::shared_ptr<View> const& view,
    Edges edges = Edges::All, EdgeInsets insets = {});

}
