#pragma once

#include <optional>
#include <string>

#include "kit/ui/AttributedString.h"
#include "kit/ui/Control.h"
#include "kit/ui/ControlStateValue.h"
#include "kit/ui/Event.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"

namespace kit {

enum class ButtonType : unsigned long {
    MomentaryLight = 0,
    PushOnPushOff = 1,
    Toggle = 2,
    Switch = 3,
    Radio = 4,
    MomentaryChange = 5,
    OnOff = 6,
    MomentaryPushIn = 7,
    Accelerator = 8,
    MultiLevelAccelerator = 9,
};

enum class BezelStyle : unsigned long {
    Rounded = 1,
    RegularSquare = 2,
    Disclosure = 5,
    ShadowlessSquare = 6,
    Circular = 7,
    TexturedSquare = 8,
    HelpButton = 9,
    SmallSquare = 10,
    TexturedRounded = 11,
    RoundRect = 12,
    Recessed = 13,
    RoundedDisclosure = 14,
    Inline = 15,
};

enum class ImagePosition : unsigned long {
    NoImage = 0,
    ImageOnly = 1,
    ImageLeft = 2,
    ImageRight = 3,
    ImageBelow = 4,
    ImageAbove = 5,
    ImageOverlaps = 6,
    ImageLeading = 7,
    ImageTrailing = 8,
};

// A push button, checkbox (ButtonType::Switch) or radio button. A click on a checkbox or a
// toggling type moves its state on (off → on → off; a mixed state goes to on); a click on a
// radio button turns it on and turns off the radio buttons beside it (same superview, same
// action). The click then sends the action. A key equivalent ("\r" for the default button)
// clicks it when pressed in its window.
class Button : public Control {
public:
    static std::shared_ptr<Button> make(std::string title, Selector action = {}, std::weak_ptr<Object> target = {});
    static std::shared_ptr<Button> checkbox(std::string title, Selector action = {}, std::weak_ptr<Object> target = {});
    static std::shared_ptr<Button> radio(std::string title, Selector action = {}, std::weak_ptr<Object> target = {});

    explicit Button(std::string title = {}, ButtonType type = ButtonType::MomentaryPushIn);

    ButtonType buttonType() const { return m_type; }
    void setButtonType(ButtonType type) { m_type = type; }
    BezelStyle bezelStyle() const { return m_bezelStyle; }
    void setBezelStyle(BezelStyle style) { m_bezelStyle = style; }
    bool isBordered() const { return m_bordered; }
    void setBordered(bool bordered) { m_bordered = bordered; }

    // The title; an attributed title, when set, is shown instead and gives the title its text.
    std::string title() const;
    void setTitle(std::string title);
    std::optional<AttributedString> const& attributedTitle() const { return m_attributedTitle; }
    void setAttributedTitle(std::optional<AttributedString> title);

    std::optional<Image> const& image() const { return m_image; }
    void setImage(std::optional<Image> image);
    ImagePosition imagePosition() const { return m_imagePosition; }
    void setImagePosition(ImagePosition position);
    ImageScaling imageScaling() const { return m_imageScaling; }
    void setImageScaling(ImageScaling scaling) { m_imageScaling = scaling; }

    std::string const& keyEquivalent() const { return m_keyEquivalent; }
    void setKeyEquivalent(std::string key) { m_keyEquivalent = std::move(key); }
    ModifierFlags keyEquivalentModifierMask() const { return m_keyEquivalentModifierMask; }
    void setKeyEquivalentModifierMask(ModifierFlags mask) { m_keyEquivalentModifierMask = mask; }

    ControlStateValue state() const { return m_state; }
    void setState(ControlStateValue state);
    bool allowsMixedState() const { return m_allowsMixedState; }
    void setAllowsMixedState(bool allows) { m_allowsMixedState = allows; }

    // The clicks as a stream (the control's events), and the state as a property that
    // announces each click that moved it.
    rx::ControlEvent<rx::Unit> tap() { return controlEvent(); }
    rx::ControlProperty<ControlStateValue> stateProperty();

    bool isHighlighted() const { return m_highlighted; }
    void highlight(bool highlighted)
    {
        m_highlighted = highlighted;
        setNeedsDisplay();
    }

    std::string stringValue() const override { return title(); }
    void setStringValue(std::string value) override { setTitle(std::move(value)); }

    void performClick() override;
    bool performKeyEquivalent(Event const& event) override;
    Size intrinsicContentSize() const override;
    // The face for its type, bezel and state (pressed, on, default, disabled), the image where
    // its position puts it and the title, in the control's appearance.
    void draw(Rect dirtyRect) override;

    std::string kindName() const override;
    void describeProperties(std::vector<std::string>& parts) const override;

protected:
    double textWidth() const override;
    std::string displayedText() const override { return title(); }
    bool togglesState() const;
    // The image and title inside `content`, in `textColor`.
    void drawContent(Rect content, Color const& textColor);
    // The title's alignment: the control's own, else leading for checkboxes, centred otherwise.
    TextAlignment titleAlignment(bool leading) const;

private:
    std::string m_title;
    std::optional<AttributedString> m_attributedTitle;
    ButtonType m_type;
    BezelStyle m_bezelStyle = BezelStyle::Rounded;
    bool m_bordered = true;
    std::optional<Image> m_image;
    ImagePosition m_imagePosition = ImagePosition::NoImage;
    ImageScaling m_imageScaling = ImageScaling::ProportionallyDown;
    std::string m_keyEquivalent;
    ModifierFlags m_keyEquivalentModifierMask = ModifierFlags::None;
    ControlStateValue m_state = ControlStateValue::Off;
    bool m_allowsMixedState = false;
    bool m_highlighted = false;
};

// The state as describe() writes it: "off", "on", "mixed".
std::string stateDescription(ControlStateValue state);

}
