#pragma once

#include <vector>

#include "kit/ui/View.h"

namespace kit {

// The view behind one row of a table: it holds the row's cell views and knows whether the
// row is selected or a group row. Drawing hooks are called each time the row would draw,
// and the rectangles they were given are kept, so a subclass that skips its superclass
// shows in tests; the base class records the separator it would draw.
class TableRowView : public View {
public:
    // How many of the latest hook calls the drawn...Rects records keep.
    static constexpr std::size_t kRecordedDrawings = 64;

    static std::shared_ptr<TableRowView> make(Rect frame = {});
    explicit TableRowView(Rect frame = {}) : View(frame) { }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected)
    {
        m_selected = selected;
        setNeedsDisplay();
    }
    bool isGroupRowStyle() const { return m_groupRowStyle; }
    void setGroupRowStyle(bool group) { m_groupRowStyle = group; }
    bool isEmphasized() const { return m_emphasized; }
    void setEmphasized(bool emphasized) { m_emphasized = emphasized; }
    bool isFloating() const { return m_floating; }
    void setFloating(bool floating) { m_floating = floating; }

    // The separator below the row; the base records `rect` in drawnSeparatorRects and, in a
    // drawing, fills it in the table's grid colour when the table has horizontal grid lines.
    virtual void drawSeparatorInRect(Rect rect);
    // The selection (emphasized or not) or group-row background, the table's decorations of
    // the row, then the separator hook.
    void draw(Rect dirtyRect) override;
    // Whether what the row's cells show sits on an emphasized selection (drawn light on it).
    bool showsEmphasizedSelection() const { return m_selected && m_emphasized; }
    // What the table calls when it draws the row.
    void display();
    std::vector<Rect> const& drawnSeparatorRects() const { return m_drawnSeparators; }

    bool isFlipped() const override { return true; }
    std::string kindName() const override { return "TableRowView"; }
    void describeProperties(std::vector<std::string>& parts) const override;

private:
    bool m_selected = false;
    bool m_groupRowStyle = false;
    bool m_emphasized = true;
    bool m_floating = false;
    std::vector<Rect> m_drawnSeparators;
};

}
