#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Geometry.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextLayout.h"

namespace kit {

// How lines of a paragraph are set: alignment, where lines break, spacing between lines and
// after the paragraph, and indents (points; a tail indent of 0 or less counts from the right).
struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::ByWordWrapping;
    double lineSpacing = 0;
    double paragraphSpacing = 0;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    double tailIndent = 0;
    bool operator==(ParagraphStyle const&) const = default;
};

// Underlines with the platform's raw values.
enum class UnderlineStyle : long { None = 0, Single = 1, Thick = 2, Double = 9 };

// The attributes of a run of text.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    double baselineOffset = 0;
    // Where a click on the run leads (an address as written; the one who opens it decides).
    std::optional<std::string> link = std::nullopt;
    UnderlineStyle underlineStyle = UnderlineStyle::None;
    std::optional<Color> underlineColor = std::nullopt;
    std::optional<ParagraphStyle> paragraphStyle = std::nullopt;
    // Slanted type, the font's italic.
    bool italic = false;
    bool operator==(TextAttributes const&) const = default;
};

// Text with runs of attributes over ranges of its bytes, as a value. Only what views show is
// kept; drawing is left to whoever renders them.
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
    // The text of one run.
    std::string textOf(Run const& run) const;

    // Appends `text` as a new run with `attributes`.
    void append(std::string const& text, Attributes attributes = {});
    void append(AttributedString const& other);

    // The attributes at a byte of the text (none past its end).
    std::optional<Attributes> attributesAt(std::size_t index) const;
    // Changes the attributes over a range of bytes (cut to the text), splitting runs at its
    // ends; neighbours that end up alike merge again.
    void modifyAttributes(Range range, std::function<void(Attributes&)> const& change);
    void modifyAttributesOfWholeString(std::function<void(Attributes&)> const& change);
    // The first occurrence of `text`, as a range of bytes.
    std::optional<Range> rangeOf(std::string const& text) const;

    // The links in order, each with the range it covers.
    struct Link {
        Range range;
        std::string target;
        bool operator==(Link const&) const = default;
    };
    std::vector<Link> links() const;

    bool operator==(AttributedString const&) const = default;

private:
    void mergeRuns();

    std::string m_string;
    std::vector<Run> m_runs;
};

}
