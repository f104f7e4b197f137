#include "kit/ui/TextRenderer.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "kit/foundation/Fatal.h"
#include "kit/ui/GraphicsContext.h"

#if defined(__SANITIZE_ADDRESS__)
#define KIT_UI_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_UI_LEAK_CHECKED 1
#endif
#endif

#if defined(KIT_UI_LEAK_CHECKED)
// Fontconfig keeps its font sets, charsets and patterns for the life of the process through
// pointers LeakSanitizer cannot follow; they are caches, not leaks of ours. Weak, because a
// program has one list: the real desktop's (AtspiAccessibility.cpp) names these too.
extern "C" __attribute__((weak)) char const* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

namespace kit {

namespace {

std::atomic<TextMeasurement> gMeasurement { TextMeasurement::Pango };

constexpr auto kSansFamily = "DejaVu Sans";
constexpr auto kMonoFamily = "DejaVu Sans Mono";
constexpr auto kFontFolder = "/usr/share/fonts/truetype/dejavu/";
// The files of fonts-dejavu-core only: other DejaVu faces a machine may have (condensed,
// oblique, extra light) would change which face is picked.
constexpr std::array kFontFiles { "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
    "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf" };

// Our own fontconfig configuration: the platform's font names and the generic families all
// name DejaVu, and nothing of the machine's configuration is read.
constexpr auto kFontConfiguration = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same"><family>.AppleSystemUIFont</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>.AppleSystemUIFontMonospaced</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern">
    <test qual="all" name="family" compare="not_eq"><string>DejaVu Sans Mono</string></test>
    <test qual="all" name="family" compare="not_eq"><string>DejaVu Serif</string></test>
    <edit name="family" mode="append_last"><string>DejaVu Sans</string></edit>
  </match>
  <match target="font">
    <edit name="hinting" mode="assign"><bool>false</bool></edit>
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
  </match>
</fontconfig>
)";

struct FontSystem {
    PangoFontMap* fontMap = nullptr;
};

FontSystem makeFontSystem()
{
    FcConfig* config = FcConfigCreate();
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<FcChar8 const*>(kFontConfiguration), FcTrue))
        kit::fatal("The font configuration could not be read.");
    for (auto const* file : kFontFiles) {
        std::string path = std::string(kFontFolder) + file;
        FcConfigAppFontAddFile(config, reinterpret_cast<FcChar8 const*>(path.c_str()));
    }
    FontSystem system;
    system.fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!system.fontMap)
        kit::fatal("Pango has no FreeType font map.");
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(system.fontMap), config);
    FcConfigDestroy(config);
    return system;
}

FontSystem const& fontSystem()
{
    static FontSystem const system = makeFontSystem();
    return system;
}

struct ContextRelease {
    void operator()(PangoContext* context) const { g_object_unref(context); }
};

// Pango contexts are not shared between threads; each thread lays out with its own.
PangoContext* layoutContext()
{
    thread_local std::unique_ptr<PangoContext, ContextRelease> context = [] {
        std::unique_ptr<PangoContext, ContextRelease> made(pango_font_map_create_context(fontSystem().fontMap));
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(made.get(), options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(made.get(), 72);
        pango_context_set_round_glyph_positions(made.get(), FALSE);
        return made;
    }();
    return context.get();
}

struct LayoutRelease {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPointer = std::unique_ptr<PangoLayout, LayoutRelease>;

PangoWeight pangoWeight(FontWeight weight)
{
    switch (weight) {
    case FontWeight::UltraLight: return PANGO_WEIGHT_ULTRALIGHT;
    case FontWeight::Thin: return PANGO_WEIGHT_THIN;
    case FontWeight::Light: return PANGO_WEIGHT_LIGHT;
    case FontWeight::Regular: return PANGO_WEIGHT_NORMAL;
    case FontWeight::Medium: return PANGO_WEIGHT_MEDIUM;
    case FontWeight::Semibold: return PANGO_WEIGHT_SEMIBOLD;
    case FontWeight::Bold: return PANGO_WEIGHT_BOLD;
    case FontWeight::Heavy: return PANGO_WEIGHT_HEAVY;
    case FontWeight::Black: return PANGO_WEIGHT_ULTRAHEAVY;
    }
    return PANGO_WEIGHT_NORMAL;
}

double usableSize(double size)
{
    // Pango's sizes are integers of 1/1024 point; absurd sizes are held to a sane range.
    if (!std::isfinite(size) || size <= 0)
        return Font::systemFontSize();
    return std::min(size, 4096.0);
}

PangoFontDescription* describe(Font const& font, bool italic)
{
    PangoFontDescription* description = pango_font_description_new();
    std::string family = TextRenderer::familyFor(font);
    pango_font_description_set_family(description, family.c_str());
    pango_font_description_set_absolute_size(description, usableSize(font.pointSize()) * PANGO_SCALE);
    pango_font_description_set_weight(description, pangoWeight(font.weight()));
    pango_font_description_set_style(description, italic ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
    return description;
}

guint16 channel(double value)
{
    return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535.0));
}

void insertColor(PangoAttrList* list, Color const& color, Appearance const& appearance, guint start, guint end, bool underline)
{
    auto c = color.resolved(appearance);
    PangoAttribute* rgb = underline ? pango_attr_underline_color_new(channel(c.red), channel(c.green), channel(c.blue))
                                    : pango_attr_foreground_new(channel(c.red), channel(c.green), channel(c.blue));
    rgb->start_index = start;
    rgb->end_index = end;
    pango_attr_list_insert(list, rgb);
    if (underline)
        return;
    PangoAttribute* alpha = pango_attr_foreground_alpha_new(channel(c.alpha));
    alpha->start_index = start;
    alpha->end_index = end;
    pango_attr_list_insert(list, alpha);
}

void insert(PangoAttrList* list, PangoAttribute* attribute, guint start, guint end)
{
    attribute->start_index = start;
    attribute->end_index = end;
    pango_attr_list_insert(list, attribute);
}

PangoUnderline pangoUnderline(UnderlineStyle style)
{
    switch (style) {
    case UnderlineStyle::None: return PANGO_UNDERLINE_NONE;
    case UnderlineStyle::Single: return PANGO_UNDERLINE_SINGLE;
    case UnderlineStyle::Thick: return PANGO_UNDERLINE_SINGLE;
    case UnderlineStyle::Double: return PANGO_UNDERLINE_DOUBLE;
    }
    return PANGO_UNDERLINE_NONE;
}

struct PreparedLayout {
    LayoutPointer layout;
    double xOffset = 0;
};

bool wraps(LineBreakMode mode)
{
    return mode == LineBreakMode::ByWordWrapping || mode == LineBreakMode::ByCharWrapping;
}

// The text as one Pango layout `width` points wide (unlimited when not positive).
PreparedLayout prepare(AttributedString const& text, double width, Appearance const& appearance)
{
    PangoLayout* layout = pango_layout_new(layoutContext());
    PreparedLayout prepared { LayoutPointer(layout), 0 };
    PangoAttrList* list = pango_attr_list_new();
    std::string valid;
    valid.reserve(text.length());
    ParagraphStyle style;
    bool styled = false;
    auto addRun = [&](std::string_view runText, TextAttributes const& attributes) {
        auto start = static_cast<guint>(valid.size());
        valid += TextRenderer::validUTF8(runText);
        auto end = static_cast<guint>(valid.size());
        if (start == end)
            return;
        if (attributes.paragraphStyle && !styled) {
            style = *attributes.paragraphStyle;
            styled = true;
        }
        Font font = attributes.font.value_or(Font::systemFont());
        PangoFontDescription* description = describe(font, attributes.italic);
        insert(list, pango_attr_font_desc_new(description), start, end);
        pango_font_description_free(description);
        bool isLink = attributes.link.has_value();
        Color color = isLink ? Color::linkColor() : attributes.foregroundColor.value_or(Color::labelColor());
        insertColor(list, color, appearance, start, end, false);
        if (std::isfinite(attributes.baselineOffset) && attributes.baselineOffset != 0)
            insert(list, pango_attr_rise_new(static_cast<int>(std::lround(std::clamp(attributes.baselineOffset, -4096.0, 4096.0) * PANGO_SCALE))), start, end);
        UnderlineStyle underline = attributes.underlineStyle;
        if (isLink && underline == UnderlineStyle::None)
            underline = UnderlineStyle::Single;
        if (underline != UnderlineStyle::None) {
            insert(list, pango_attr_underline_new(pangoUnderline(underline)), start, end);
            if (attributes.underlineColor)
                insertColor(list, *attributes.underlineColor, appearance, start, end, true);
        }
    };
    if (text.runs().empty())
        addRun(text.string(), {});
    for (auto const& run : text.runs())
        addRun(text.textOf(run), run.attributes);
    pango_layout_set_text(layout, valid.data(), static_cast<int>(valid.size()));
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);

    switch (style.alignment) {
    case TextAlignment::Left:
        pango_layout_set_auto_dir(layout, FALSE);
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
        break;
    case TextAlignment::Right:
        pango_layout_set_auto_dir(layout, FALSE);
        pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
        break;
    case TextAlignment::Center:
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        break;
    case TextAlignment::Justified:
        pango_layout_set_justify(layout, TRUE);
        break;
    case TextAlignment::Natural:
        break;
    }
    auto finiteOrZero = [](double v) { return std::isfinite(v) ? std::clamp(v, -4096.0, 4096.0) : 0.0; };
    double head = std::max(0.0, finiteOrZero(style.headIndent));
    double firstHead = std::max(0.0, finiteOrZero(style.firstLineHeadIndent));
    double tail = finiteOrZero(style.tailIndent);
    if (style.lineSpacing > 0 && std::isfinite(style.lineSpacing))
        pango_layout_set_spacing(layout, static_cast<int>(std::lround(std::min(style.lineSpacing, 4096.0) * PANGO_SCALE)));
    prepared.xOffset = head;
    pango_layout_set_indent(layout, static_cast<int>(std::lround((firstHead - head) * PANGO_SCALE)));

    double lineWidth = -1;
    if (std::isfinite(width) && width > 0) {
        double right = tail > 0 ? std::min(tail, width) : width + tail;
        lineWidth = std::max(1.0, right - head);
    }
    switch (style.lineBreakMode) {
    case LineBreakMode::ByWordWrapping:
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        break;
    case LineBreakMode::ByCharWrapping:
        pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
        break;
    case LineBreakMode::ByClipping:
        break;
    case LineBreakMode::ByTruncatingHead:
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_START);
        break;
    case LineBreakMode::ByTruncatingTail:
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        break;
    case LineBreakMode::ByTruncatingMiddle:
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
        break;
    }
    // A clipped line is laid out unbroken; the rectangle cuts it.
    if (lineWidth > 0 && style.lineBreakMode != LineBreakMode::ByClipping)
        pango_layout_set_width(layout, static_cast<int>(std::lround(lineWidth * PANGO_SCALE)));
    if (!wraps(style.lineBreakMode))
        pango_layout_set_height(layout, -1);
    return prepared;
}

Size logicalSize(PreparedLayout const& prepared)
{
    PangoRectangle logical {};
    pango_layout_get_extents(prepared.layout.get(), nullptr, &logical);
    return { prepared.xOffset + std::max(0, logical.x + logical.width) / double(PANGO_SCALE), logical.height / double(PANGO_SCALE) };
}

// The fixed metrics of Font.h over attributed text: lines broken only at newlines.
Size fixedSizeOf(AttributedString const& text)
{
    double width = 0, lineWidth = 0, height = 0, lineHeight = 0;
    auto endLine = [&] {
        width = std::max(width, lineWidth);
        height += lineHeight > 0 ? lineHeight : Font::systemFont().lineHeight();
        lineWidth = 0;
        lineHeight = 0;
    };
    auto addRun = [&](std::string_view runText, Font const& font) {
        std::size_t start = 0;
        while (true) {
            auto newline = runText.find('\n', start);
            auto part = runText.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
            lineWidth += static_cast<double>(codePointCount(part)) * font.characterAdvance();
            lineHeight = std::max(lineHeight, std::ceil(font.pointSize() * 1.2));
            if (newline == std::string_view::npos)
                return;
            endLine();
            start = newline + 1;
        }
    };
    if (text.runs().empty())
        addRun(text.string(), Font::systemFont());
    for (auto const& run : text.runs())
        addRun(text.textOf(run), run.attributes.font.value_or(Font::systemFont()));
    endLine();
    return { width, height };
}

// Views measure the same titles again and again (every layout pass, every truncation step);
// each thread remembers the widths it measured, up to a bound.
double measuredWidth(std::string_view text, Font const& font)
{
    constexpr std::size_t kRemembered = 8192;
    thread_local std::unordered_map<std::string, double> widths;
    std::string key = font.fontName();
    key += '\x1F';
    key += std::to_string(font.pointSize());
    key += '\x1F';
    key += static_cast<char>('a' + static_cast<int>(font.weight()));
    key += font.isMonospaced() ? 'm' : 'p';
    key += text;
    if (auto found = widths.find(key); found != widths.end())
        return found->second;
    if (widths.size() >= kRemembered)
        widths.clear();
    TextAttributes attributes;
    attributes.font = font;
    attributes.paragraphStyle = ParagraphStyle { .lineBreakMode = LineBreakMode::ByClipping };
    double width = logicalSize(prepare(AttributedString(std::string(text), attributes), 0, Appearance::aqua())).width;
    widths.emplace(std::move(key), width);
    return width;
}

}

TextMeasurement TextRenderer::measurement()
{
    return gMeasurement.load();
}

void TextRenderer::setMeasurementForTesting(TextMeasurement measurement)
{
    gMeasurement.store(measurement);
}

std::string TextRenderer::familyFor(Font const& font)
{
    if (font.isMonospaced() || font.fontName() == Font::kMonospacedSystemFontName)
        return kMonoFamily;
    if (font.fontName() == Font::kSystemFontName || font.fontName().empty())
        return kSansFamily;
    return font.fontName();
}

std::string TextRenderer::validUTF8(std::string_view text)
{
    std::string valid;
    valid.reserve(text.size());
    char const* p = text.data();
    char const* end = p + text.size();
    while (p < end) {
        char const* stop = nullptr;
        g_utf8_validate(p, end - p, &stop);
        valid.append(p, stop);
        if (stop == end)
            break;
        // A NUL or a byte that starts no valid sequence: one replacement for it, then go on.
        valid += "\xEF\xBF\xBD";
        p = stop + 1;
    }
    return valid;
}

Size TextRenderer::sizeOf(AttributedString const& text, double width)
{
    if (measurement() == TextMeasurement::FixedMetrics)
        return fixedSizeOf(text);
    return logicalSize(prepare(text, width, Appearance::aqua()));
}

double TextRenderer::widthOf(std::string_view text, Font const& font)
{
    if (text.empty())
        return 0;
    if (measurement() == TextMeasurement::FixedMetrics)
        return static_cast<double>(codePointCount(text)) * font.characterAdvance();
    return measuredWidth(text, font);
}

double TextRenderer::lineHeightOf(Font const& font)
{
    TextAttributes attributes;
    attributes.font = font;
    return logicalSize(prepare(AttributedString(" ", attributes), 0, Appearance::aqua())).height;
}

void TextRenderer::draw(GraphicsContext& context, AttributedString const& text, Rect rect)
{
    auto prepared = prepare(text, rect.width(), context.appearance());
    cairo_t* cr = context.cairoContext();
    cairo_save(cr);
    // Pango sets lines downwards from the top; in an unflipped space the top is maxY.
    if (context.isFlipped()) {
        cairo_translate(cr, rect.minX(), rect.minY());
    } else {
        cairo_translate(cr, rect.minX(), rect.maxY());
        cairo_scale(cr, 1, -1);
    }
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, rect.width(), rect.height());
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_move_to(cr, prepared.xOffset, 0);
    pango_cairo_show_layout(cr, prepared.layout.get());
    cairo_restore(cr);
}

}
