#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Geometry.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"

namespace kit {

// The attributes of a run of text.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    double baselineOffset = 0;
    bool operator==(TextAttributes const&) const = default;
};

// Text with runs of attributes (font, colour, baseline offset) over ranges of its bytes, as a
// value. Only what views show is kept; drawing is left to whoever renders them.
class AttributedString {
public:
    using Attributes = TextAttributes;
    struct Run {
        Range range;
        Attributes attributes;
        bool operator==(Run const&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string string, Attributes attributes = {});

    std::string const& string() const { return m_string; }
    std::vector<Run> const& runs() const { return m_runs; }
    std::size_t length() const { return m_string.size(); }

    // Appends `text` as a new run with `attributes`.
    void append(std::string const& text, Attributes attributes = {});
    void append(AttributedString const& other);

    bool operator==(AttributedString const&) const = default;

private:
    std::string m_string;
    std::vector<Run> m_runs;
};

}
