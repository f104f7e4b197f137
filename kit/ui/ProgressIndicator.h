#pragma once

#include "kit/ui/View.h"

namespace kit {

enum class ProgressIndicatorStyle : unsigned long { Bar = 0, Spinning = 1 };

// A bar or spinner showing progress: a value between a minimum and a maximum, or, when
// indeterminate, only that something is going on while it animates.
class ProgressIndicator : public View {
public:
    static std::shared_ptr<ProgressIndicator> make(ProgressIndicatorStyle style = ProgressIndicatorStyle::Bar);
    explicit ProgressIndicator(ProgressIndicatorStyle style = ProgressIndicatorStyle::Bar);

    ProgressIndicatorStyle style() const { return m_style; }
    void setStyle(ProgressIndicatorStyle style) { m_style = style; }
    bool isIndeterminate() const { return m_indeterminate; }
    void setIndeterminate(bool indeterminate) { m_indeterminate = indeterminate; }
    double minValue() const { return m_min; }
    void setMinValue(double value) { m_min = value; }
    double maxValue() const { return m_max; }
    void setMaxValue(double value) { m_max = value; }
    double doubleValue() const { return m_value; }
    // Kept between the minimum and the maximum.
    void setDoubleValue(double value);
    void incrementBy(double delta) { setDoubleValue(m_value + delta); }

    bool isAnimating() const { return m_animating; }
    void startAnimation(std::shared_ptr<Object> const& sender = {});
    void stopAnimation(std::shared_ptr<Object> const& sender = {});
    // Whether the platform animates the indicator on a thread of its own.
    bool usesThreadedAnimation() const { return m_usesThreadedAnimation; }
    void setUsesThreadedAnimation(bool threaded) { m_usesThreadedAnimation = threaded; }
    bool isDisplayedWhenStopped() const { return m_displayedWhenStopped; }
    void setDisplayedWhenStopped(bool displayed) { m_displayedWhenStopped = displayed; }
    // Whether the indicator can be seen: not hidden, and animating or shown when stopped.
    bool isShowing() const;

    Size intrinsicContentSize() const override;
    // A bar filled to the value (striped when indeterminate) or a spinner's spokes; nothing
    // when it is not showing.
    void draw(Rect dirtyRect) override;
    std::string kindName() const override { return "ProgressIndicator"; }
    void describeProperties(std::vector<std::string>& parts) const override;

private:
    ProgressIndicatorStyle m_style;
    bool m_indeterminate = true;
    double m_min = 0;
    double m_max = 100;
    double m_value = 0;
    bool m_animating = false;
    bool m_usesThreadedAnimation = true;
    bool m_displayedWhenStopped = true;
};

}
