#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/ViewController.h"

namespace kit {
class StackView;
class View;
}

// One entry of a stacked page: it makes the view that shows it. Elements are values that a
// page describes afresh whenever its content changes.
class StackedElement {
public:
    virtual ~StackedElement() = default;
    virtual std::shared_ptr<kit::View> makeView() const = 0;
};

// Shows a view the page made itself, at a given width or height when one is given.
class CustomViewElement final : public StackedElement {
public:
    explicit CustomViewElement(std::shared_ptr<kit::View> view, std::optional<double> width = std::nullopt,
        std::optional<double> height = std::nullopt);
    std::shared_ptr<kit::View> makeView() const override;

private:
    std::shared_ptr<kit::View> m_view;
    std::optional<double> m_width;
    std::optional<double> m_height;
};

// A wrapping text, at most `maximumWidth` wide when one is given; the title style sets it
// large and bold as the heading of a page.
class TextElement final : public StackedElement {
public:
    enum class Style { body, title };
    explicit TextElement(std::string text, Style style = Style::body, std::optional<double> maximumWidth = std::nullopt);
    std::shared_ptr<kit::View> makeView() const override;
    std::string const& text() const { return m_text; }

private:
    std::string m_text;
    Style m_style;
    std::optional<double> m_maximumWidth;
};

// Empty room between two elements.
class SpacerElement final : public StackedElement {
public:
    // Between the elements of one group, and between groups.
    static SpacerElement const& viewSpacing();
    static SpacerElement const& outerViewSpacing();

    explicit SpacerElement(double height);
    std::shared_ptr<kit::View> makeView() const override;
    double height() const { return m_height; }

private:
    double m_height;
};

// A page that shows an ordered list of elements in a vertical stack. Setting `elements` only
// stores the list; buildViews replaces the stack's views by views for exactly the listed
// elements, in order. Onboarding pages and the preference panes built in code derive from it.
// Main thread.
class StackedElementsViewController : public kit::ViewController {
public:
    using Elements = std::vector<std::shared_ptr<StackedElement const>>;

    explicit StackedElementsViewController(Elements elements = {}, bool animationsEnabled = false);
    ~StackedElementsViewController() override;

    Elements const& elements() const { return m_elements; }
    void setElements(Elements elements) { m_elements = std::move(elements); }
    bool animationsEnabled() const { return m_animationsEnabled; }

    // The vertical stack of the element views (the view is loaded first).
    std::shared_ptr<kit::StackView> const& stackView();

    // Rebuilds the element views. Without a start time nothing animates; with one, the
    // elements would fade in from that moment when animations are enabled, which this
    // headless layer shows at once.
    void buildViews(std::optional<double> animationStartTime = std::nullopt);

    void loadView() override;

private:
    void rebuild();

    Elements m_elements;
    bool m_animationsEnabled;
    std::shared_ptr<kit::StackView> m_stackView;
};
