#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

// One line of a StackViewController's stack: a title label, then the value's images (colour
// dots, icons) and its text, laid out left to right on one line. The title's width can be
// fixed so that the values of several rows start at one x (alignRowTitleLabels).
class StackViewRow : public kit::View {
public:
    // The gap between the title and the value.
    static constexpr double kTitleSpacing = 6;

    // Rows are made with make, which puts the labels in.
    static std::shared_ptr<StackViewRow> make(kit::Rect frame = {});
    explicit StackViewRow(kit::Rect frame = {});

    std::shared_ptr<kit::TextField> const& titleLabel() const { return m_titleLabel; }
    std::shared_ptr<kit::TextField> const& valueLabel() const { return m_valueLabel; }
    std::vector<std::shared_ptr<kit::ImageView>> const& imageViews() const { return m_imageViews; }

    // Which value the row shows, for whoever looks rows up again; none for a row without one.
    std::optional<std::string> const& key() const { return m_key; }
    void setKey(std::optional<std::string> key) { m_key = std::move(key); }

    // The value: its text after its images, `spacing` points between the images and the text
    // and between two images. A spacing that is not a finite, non-negative number counts as 0.
    void setValue(std::string text, std::vector<kit::Image> const& images, double spacing);

    // The title's own width, or a fixed one (none: its own).
    double titleWidth() const;
    void setFixedTitleWidth(std::optional<double> width);

    kit::Size intrinsicContentSize() const override;
    kit::Size fittingSize() const override { return intrinsicContentSize(); }
    void layout() override;
    std::string kindName() const override { return "StackViewRow"; }

private:
    double ownTitleWidth() const;

    std::shared_ptr<kit::TextField> m_titleLabel;
    std::shared_ptr<kit::TextField> m_valueLabel;
    std::vector<std::shared_ptr<kit::ImageView>> m_imageViews;
    std::optional<std::string> m_key;
    std::optional<double> m_fixedTitleWidth;
    double m_valueSpacing = 0;
};
