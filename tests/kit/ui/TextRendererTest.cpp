#include "kit/ui/TextRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/ui/GraphicsContext.h"
#include "kit/ui/Image.h"

namespace {

using kit::AttributedString;
using kit::Color;
using kit::Font;
using kit::FontWeight;
using kit::GraphicsContext;
using kit::Image;
using kit::LineBreakMode;
using kit::ParagraphStyle;
using kit::Rect;
using kit::TextAttributes;
using kit::TextRenderer;

TextAttributes attributesWith(Font font, std::optional<ParagraphStyle> style = std::nullopt)
{
    TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = Color::black();
    attributes.paragraphStyle = style;
    return attributes;
}

// Where ink lies in an image: the box around every pixel that is not clear.
struct Ink {
    int minX = std::numeric_limits<int>::max(), minY = std::numeric_limits<int>::max(), maxX = -1, maxY = -1;
    bool any() const { return maxX >= 0; }
};

Ink inkOf(Image const& image)
{
    Ink ink;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            if (image.pixelAt(x, y).alpha == 0)
                continue;
            ink.minX = std::min(ink.minX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxX = std::max(ink.maxX, x);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

Image drawnText(AttributedString const& text, kit::Size size, Rect rect, kit::Appearance appearance = kit::Appearance::aqua())
{
    auto image = Image::drawn(size, 1, [&](GraphicsContext& context) {
        context.setAppearance(appearance);
        context.drawAttributedString(text, rect);
    });
    EXPECT_TRUE(image.ok());
    return image.ok() ? *image : Image::make("none", {});
}

TEST(TextRendererTest, WidthsComeFromTheGlyphsOfTheFontAndGrowWithItsSize)
{
    Font font = Font::systemFont(13);
    double narrow = TextRenderer::widthOf("iiii", font);
    double wide = TextRenderer::widthOf("WWWW", font);
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, 2 * narrow);
    EXPECT_NEAR(TextRenderer::widthOf("WWWW", Font::systemFont(26)), 2 * wide, 0.5);
    EXPECT_GT(TextRenderer::widthOf("WWWW", Font::boldSystemFont(13)), wide);
    // Monospaced: every character advances alike.
    Font mono = Font::monospacedSystemFont(13);
    EXPECT_NEAR(TextRenderer::widthOf("iiii", mono), TextRenderer::widthOf("WWWW", mono), 0.01);
    EXPECT_EQ(TextRenderer::widthOf("", font), 0);
    EXPECT_GT(TextRenderer::lineHeightOf(font), 13);
    EXPECT_LT(TextRenderer::lineHeightOf(font), 20);
}

TEST(TextRendererTest, TheSystemFontNamesAreSetInDejaVuAndUnknownNamesFallBackToIt)
{
    EXPECT_EQ(TextRenderer::familyFor(Font::systemFont()), "DejaVu Sans");
    EXPECT_EQ(TextRenderer::familyFor(Font::monospacedSystemFont(12)), "DejaVu Sans Mono");
    Font unknown = Font::named("Helvetica Neue", 13);
    EXPECT_NEAR(TextRenderer::widthOf("Hello, world", unknown), TextRenderer::widthOf("Hello, world", Font::systemFont(13)), 0.01);
}

TEST(TextRendererTest, WrappingModesBreakIntoLinesWithinTheWidth)
{
    std::string words = "one two three four five six seven eight nine ten";
    AttributedString text(words, attributesWith(Font::systemFont(13)));
    auto unlimited = TextRenderer::sizeOf(text);
    auto wrapped = TextRenderer::sizeOf(text, 80);
    EXPECT_LE(wrapped.width, 80);
    EXPECT_GT(wrapped.height, 3 * unlimited.height);
    AttributedString truncated(words, attributesWith(Font::systemFont(13), ParagraphStyle { .lineBreakMode = LineBreakMode::ByTruncatingTail }));
    auto oneLine = TextRenderer::sizeOf(truncated, 80);
    EXPECT_LE(oneLine.width, 80);
    EXPECT_DOUBLE_EQ(oneLine.height, unlimited.height);
}

TEST(TextRendererTest, TextDrawsFromTheTopOfItsRectangleAndStaysInside)
{
    AttributedString text("A long line of text that cannot fit", attributesWith(Font::systemFont(13)));
    text.modifyAttributesOfWholeString([](TextAttributes& a) { a.paragraphStyle = ParagraphStyle { .lineBreakMode = LineBreakMode::ByClipping }; });
    Image image = drawnText(text, { 100, 60 }, { 10, 10, 50, 30 });
    Ink ink = inkOf(image);
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.minX, 10);
    EXPECT_LT(ink.maxX, 60);
    // The rectangle's top is 20 pixels from the image's top; the first line starts there.
    EXPECT_GE(ink.minY, 20);
    EXPECT_LT(ink.minY, 26);

    auto flipped = Image::drawn({ 100, 60 }, 1, [&](GraphicsContext& context) {
        context.flip(60);
        context.drawAttributedString(text, { 10, 10, 50, 30 });
    });
    ASSERT_TRUE(flipped.ok());
    EXPECT_EQ(inkOf(*flipped).minY - 10, ink.minY - 20);
}

TEST(TextRendererTest, ColoursResolveInTheContextsAppearanceAndLinksAreUnderlined)
{
    AttributedString text("Label", {});
    Image light = drawnText(text, { 60, 20 }, { 0, 0, 60, 20 });
    Image dark = drawnText(text, { 60, 20 }, { 0, 0, 60, 20 }, kit::Appearance::darkAqua());
    Ink ink = inkOf(light);
    ASSERT_TRUE(ink.any());
    auto darkest = [](Image const& image) {
        int best = 255;
        for (int y = 0; y < image.pixelHeight(); ++y)
            for (int x = 0; x < image.pixelWidth(); ++x)
                if (image.pixelAt(x, y).alpha > 200)
                    best = std::min<int>(best, image.pixelAt(x, y).red * 255 / image.pixelAt(x, y).alpha);
        return best;
    };
    EXPECT_LT(darkest(light), 20);
    EXPECT_GT(darkest(dark), 230);

    TextAttributes link;
    link.link = "https://example.com";
    Image linked = drawnText(AttributedString("Label", link), { 60, 20 }, { 0, 0, 60, 20 });
    Ink linkInk = inkOf(linked);
    // The underline runs below the letters, across the whole word, in the link colour.
    auto coverOfLowestRow = [](Image const& image, Ink const& box) {
        int covered = 0;
        for (int x = box.minX; x <= box.maxX; ++x)
            covered += image.pixelAt(x, box.maxY).alpha > 0;
        return double(covered) / (box.maxX - box.minX + 1);
    };
    EXPECT_GT(coverOfLowestRow(linked, linkInk), 0.9);
    EXPECT_LT(coverOfLowestRow(light, ink), 0.9);
    auto under = linked.pixelAt((linkInk.minX + linkInk.maxX) / 2, linkInk.maxY);
    EXPECT_GT(under.blue, under.red);
}

TEST(TextRendererTest, ABaselineOffsetRaisesTheRun)
{
    AttributedString text("x", attributesWith(Font::systemFont(13)));
    TextAttributes raised = attributesWith(Font::systemFont(13));
    raised.baselineOffset = 5;
    text.append("x", raised);
    Image image = drawnText(text, { 40, 30 }, { 0, 0, 40, 30 });
    double split = TextRenderer::widthOf("x", Font::systemFont(13));
    auto topInColumns = [&](int from, int to) {
        for (int y = 0; y < image.pixelHeight(); ++y)
            for (int x = from; x < to; ++x)
                if (image.pixelAt(x, y).alpha > 0)
                    return y;
        return -1;
    };
    int plainTop = topInColumns(0, static_cast<int>(split));
    int raisedTop = topInColumns(static_cast<int>(split) + 1, 40);
    ASSERT_GE(plainTop, 0);
    EXPECT_NEAR(raisedTop, plainTop - 5, 1);
}

TEST(TextRendererTest, InvalidUTF8IsReplacedNotDropped)
{
    EXPECT_EQ(TextRenderer::validUTF8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(TextRenderer::validUTF8(std::string("a\0b", 3)), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(TextRenderer::validUTF8("caf\xC3"), "caf\xEF\xBF\xBD");
    EXPECT_EQ(TextRenderer::validUTF8("\xE2\x80\xA6 ok"), "\xE2\x80\xA6 ok");
    Font font = Font::systemFont(13);
    EXPECT_NEAR(TextRenderer::widthOf("a\xFF" "b", font), TextRenderer::widthOf("a\xEF\xBF\xBD" "b", font), 0.01);
    EXPECT_GT(TextRenderer::widthOf("a\xFF" "b", font), TextRenderer::widthOf("ab", font));
    AttributedString broken("\xC0\xC1\xF5\xFF", attributesWith(font));
    EXPECT_TRUE(inkOf(drawnText(broken, { 80, 20 }, { 0, 0, 80, 20 })).any());
}

TEST(TextRendererTest, FixedMetricsCanBeChosenForLayoutArithmetic)
{
    TextRenderer::setMeasurementForTesting(kit::TextMeasurement::FixedMetrics);
    AttributedString text("abcd\nab", attributesWith(Font::systemFont(10)));
    EXPECT_EQ(TextRenderer::sizeOf(text), (kit::Size { 22, 24 }));
    TextRenderer::setMeasurementForTesting(kit::TextMeasurement::Pango);
    EXPECT_NE(TextRenderer::sizeOf(text), (kit::Size { 22, 24 }));
}

TEST(TextRendererTest, AbsurdSizesAndIndentsAreHeldToSaneValues)
{
    TextAttributes attributes = attributesWith(Font::systemFont(1e12));
    attributes.baselineOffset = std::numeric_limits<double>::quiet_NaN();
    attributes.paragraphStyle = ParagraphStyle { .firstLineHeadIndent = 1e300, .headIndent = -5, .tailIndent = std::numeric_limits<double>::infinity() };
    auto size = TextRenderer::sizeOf(AttributedString("x", attributes), 100);
    EXPECT_TRUE(std::isfinite(size.width));
    EXPECT_TRUE(std::isfinite(size.height));
    drawnText(AttributedString("x", attributes), { 20, 20 }, { 0, 0, 20, 20 });
}

}
