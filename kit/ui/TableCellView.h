#pragma once

#include <any>
#include <memory>

#include "kit/ui/View.h"

namespace kit {

class ImageView;
class TextField;

// The usual cell of a view-based table: an object value and, when the cell has them, its
// text field and image view (outlets; the cell's subviews own them).
class TableCellView : public View {
public:
    static std::shared_ptr<TableCellView> make(Rect frame = {});
    explicit TableCellView(Rect frame = {}) : View(frame) { }

    std::any const& objectValue() const { return m_objectValue; }
    virtual void setObjectValue(std::any value) { m_objectValue = std::move(value); }
    std::shared_ptr<TextField> textField() const { return m_textField.lock(); }
    void setTextField(std::weak_ptr<TextField> field) { m_textField = std::move(field); }
    std::shared_ptr<ImageView> imageView() const { return m_imageView.lock(); }
    void setImageView(std::weak_ptr<ImageView> view) { m_imageView = std::move(view); }

    std::string kindName() const override { return "TableCellView"; }

private:
    std::any m_objectValue;
    std::weak_ptr<TextField> m_textField;
    std::weak_ptr<ImageView> m_imageView;
};

}
