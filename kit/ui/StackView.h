#pragma once

#include <map>
#include <memory>
#include <vector>

#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/View.h"

namespace kit {

// How a stack spreads its views along its axis, with the platform's raw values.
enum class StackViewDistribution : long {
    GravityAreas = -1,
    Fill = 0,
    FillEqually = 1,
    FillProportionally = 2,
    EqualSpacing = 3,
    EqualCentering = 4,
};
// The three areas of a stack's axis: leading (top), centre, trailing (bottom).
enum class StackViewGravity : long { Leading = 1, Top = 1, Center = 2, Trailing = 3, Bottom = 3 };
// How a stack lines its views up across its axis: layout attributes with their raw values.
enum class StackViewAlignment : long {
    None = 0,
    Left = 1,
    Right = 2,
    Top = 3,
    Bottom = 4,
    Leading = 5,
    Trailing = 6,
    Width = 7,
    Height = 8,
    CenterX = 9,
    CenterY = 10,
    LastBaseline = 11,
    FirstBaseline = 12,
};

// Lays its arranged views out in a row or a column: each as long as its fitting size along
// the axis, spacing (or the custom spacing after a view) between them, inside the edge insets;
// across the axis aligned as asked, or stretched to the inner width or height. Hidden arranged
// views take no room while detachesHiddenViews is on. With the fill distribution the room
// left over goes to the view that hugs least along the axis (the later one on a tie), and room
// missing is taken from the one that resists compression least; the gravity areas keep the
// views at their own size, leading ones first, centred ones in the middle, trailing ones last.
// The stack's own fitting size is what its views need.
class StackView : public View {
public:
    static std::shared_ptr<StackView> make(std::vector<std::shared_ptr<View>> views = {});
    explicit StackView(Rect frame = {});

    UserInterfaceLayoutOrientation orientation() const { return m_orientation; }
    void setOrientation(UserInterfaceLayoutOrientation orientation);
    StackViewAlignment alignment() const { return m_alignment; }
    void setAlignment(StackViewAlignment alignment);
    StackViewDistribution distribution() const { return m_distribution; }
    void setDistribution(StackViewDistribution distribution);
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing);
    EdgeInsets edgeInsets() const { return m_edgeInsets; }
    void setEdgeInsets(EdgeInsets insets);
    bool detachesHiddenViews() const { return m_detachesHiddenViews; }
    void setDetachesHiddenViews(bool detaches);
    // The stack's own priorities, kept for whoever lays the stack out.
    float huggingPriority(UserInterfaceLayoutOrientation orientation) const { return contentHuggingPriority(orientation); }
    void setHuggingPriority(float priority, UserInterfaceLayoutOrientation orientation) { setContentHuggingPriority(priority, orientation); }
    float clippingResistancePriority(UserInterfaceLayoutOrientation orientation) const;
    void setClippingResistancePriority(float priority, UserInterfaceLayoutOrientation orientation);

    std::vector<std::shared_ptr<View>> const& arrangedSubviews() const { return m_arranged; }
    void addArrangedSubview(std::shared_ptr<View> const& view);
    void insertArrangedSubview(std::shared_ptr<View> const& view, std::size_t index);
    // Stops arranging the view; it stays a subview.
    void removeArrangedSubview(std::shared_ptr<View> const& view);
    // Puts `views` in a gravity area, in place of the views that were there.
    void setViews(std::vector<std::shared_ptr<View>> const& views, StackViewGravity gravity);
    std::vector<std::shared_ptr<View>> viewsInGravity(StackViewGravity gravity) const;
    void addView(std::shared_ptr<View> const& view, StackViewGravity gravity);
    // The room after `view` in place of the spacing; kUseDefaultSpacing puts the spacing back.
    static constexpr double kUseDefaultSpacing = -1e300;
    void setCustomSpacing(double spacing, std::shared_ptr<View> const& afterView);
    double customSpacingAfterView(std::shared_ptr<View> const& view) const;

    Size intrinsicContentSize() const override;
    Size fittingSize() const override;
    void layout() override;
    std::string kindName() const override { return "StackView"; }
    void describeProperties(std::vector<std::string>& parts) const override;

private:
    std::vector<std::shared_ptr<View>> shownViews() const;
    double spacingAfter(View const* view) const;
    StackViewGravity gravityOf(View const* view) const;
    void arrange();

    UserInterfaceLayoutOrientation m_orientation = UserInterfaceLayoutOrientation::Horizontal;
    StackViewAlignment m_alignment = StackViewAlignment::CenterY;
    StackViewDistribution m_distribution = StackViewDistribution::GravityAreas;
    double m_spacing = 8;
    EdgeInsets m_edgeInsets;
    bool m_detachesHiddenViews = true;
    float m_clippingResistance[2] = { 1000, 1000 };
    std::vector<std::shared_ptr<View>> m_arranged;
    std::vector<std::pair<std::weak_ptr<View>, double>> m_customSpacing;
    std::vector<std::pair<std::weak_ptr<View>, StackViewGravity>> m_gravity;
    bool m_arranging = false;
};

}
