#pragma once

#include "kit/ui/TextField.h"

namespace kit {

// A text field that only shows text: not editable, not bezeled, without background.
class Label : public TextField {
public:
    static std::shared_ptr<Label> make(std::string text = {});
    // A label that wraps onto as many lines as it needs.
    static std::shared_ptr<Label> wrapping(std::string text = {});

    explicit Label(std::string text = {});

    std::string kindName() const override { return "Label"; }
    void describeProperties(std::vector<std::string>& parts) const override;
};

}
