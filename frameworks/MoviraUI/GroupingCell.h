#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Image.h"
#include "kit/ui/TableCellView.h"

class GroupingListElement;

namespace kit {
class TableView;
}

// The cell of a project, filter or heading row in the grouping lists and the rule-order list:
// an icon and a one-line title (a main text and an optional extra text in a fainter colour,
// truncated in the middle). The lists make it through GroupingCell::identifier; the icon's
// leading offset is the list's, so headings can put their title where an icon would be.
class GroupingCell : public kit::TableCellView {
public:
    static constexpr auto identifier = "GroupingCell";
    static constexpr double kImageSize = 16;
    static constexpr double kImageToTextSpacing = 4;

    // Registers the nib named "GroupingCell", and the cell factory of `table`.
    static void registerNib();
    static void registerIn(kit::TableView& table);
    static std::shared_ptr<GroupingCell> make(kit::Rect frame = { 0, 0, 200, 24 });
    explicit GroupingCell(kit::Rect frame);

    // `dimmed` shows the main text as the extra text is (an archived project).
    enum class Emphasis { normal, dimmed };
    void show(std::string const& mainText, std::optional<std::string> const& extraText, std::optional<kit::Image> icon,
        Emphasis emphasis = Emphasis::normal);

    // Shows a row of the grouping lists: its title, dimmed while it is archived.
    void setElement(GroupingListElement const& element);

    double imageViewLeading() const { return m_imageViewLeading; }
    void setImageViewLeading(double leading);

    std::string kindName() const override { return "GroupingCell"; }
    void layout() override;

private:
    void build();

    double m_imageViewLeading = 2;
    bool m_built = false;
};
