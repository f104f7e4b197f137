#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frameworks/MoviraUI/StackViewRow.h"
#include "kit/ui/StackView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"

// A controller whose view is a vertical stack inset by `padding`: the content of hover
// popovers and of sidebars that list titled values. The title label is made with the
// controller but shown only once a subclass puts it into the stack; rows come from
// row(withTitle:key:). The view's fitting size is the stack's plus the padding.
class StackViewController : public kit::ViewController {
public:
    static constexpr double kDefaultPadding = 8;

    StackViewController();

    std::shared_ptr<kit::StackView> const& stack() const { return m_stack; }
    std::shared_ptr<kit::TextField> const& titleLabel() const { return m_titleLabel; }
    // The room between the view's edges and the stack; a value that is not a finite,
    // non-negative number counts as 0.
    double padding() const { return m_padding; }
    void setPadding(double padding);

    // A new row with that title and key, not yet in the stack.
    std::shared_ptr<StackViewRow> row(std::string const& title, std::optional<std::string> key = std::nullopt) const;
    // Gives the title labels of the stack's rows the width of the widest, so that their
    // values line up.
    void alignRowTitleLabels();

    void loadView() override;

private:
    std::shared_ptr<kit::StackView> m_stack;
    std::shared_ptr<kit::TextField> m_titleLabel;
    double m_padding = kDefaultPadding;
};
