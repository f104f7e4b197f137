#include "kit/ui/AboutPanel.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Localization.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextRenderer.h"

namespace kit {

namespace {

constexpr double kMargin = 20;
constexpr double kIconSide = 64;
constexpr double kGap = 8;

std::optional<std::string> infoText(Bundle const& bundle, char const* key)
{
    auto const* value = bundle.objectForInfoDictionaryKey(key).textPointer();
    if (!value || value->empty())
        return std::nullopt;
    return *value;
}

// "Version 2.1 (345)"; the build alone when the bundle has no short version, and no
// parenthesis when both are the same.
std::string versionLine(Bundle const& bundle)
{
    auto version = bundle.version();
    auto build = bundle.build();
    if (version && build && *version != *build)
        return localizedFormat(localized("Version %@ (%@)", "About panel: the version and, in parentheses, the build."), *version, *build);
    if (auto shown = version ? version : build)
        return localizedFormat(localized("Version %@", "About panel: the version."), *shown);
    return {};
}

Image iconOf(Bundle const& bundle)
{
    auto placeholder = Image::make("NSApplicationIcon", { kIconSide, kIconSide });
    auto file = infoText(bundle, AboutPanel::kIconFileKey);
    if (!file)
        return placeholder;
    std::filesystem::path name(*file);
    auto extension = name.has_extension() ? name.extension().string().substr(1) : std::string("png");
    auto path = bundle.pathForResource(name.stem().string(), extension);
    if (!path)
        return placeholder;
    auto image = Image::fromPNGFile(path->string());
    return image ? *image : placeholder;
}

}

std::shared_ptr<AboutPanel> AboutPanel::make()
{
    auto panel = std::make_shared<AboutPanel>();
    panel->build();
    return panel;
}

AboutPanel::AboutPanel() : Window({ 0, 0, kWidth, 200 }, WindowStyleMask::Titled | WindowStyleMask::Closable)
{
}

void AboutPanel::build()
{
    m_icon = ImageView::make();
    m_icon->setIdentifier("icon");
    m_icon->setImageScaling(ImageScaling::ProportionallyUpOrDown);
    m_name = Label::make();
    m_name->setIdentifier("name");
    m_name->setFont(Font::boldSystemFont(14));
    m_name->setAlignment(TextAlignment::Center);
    m_version = Label::make();
    m_version->setIdentifier("version");
    m_version->setFont(Font::systemFont(Font::smallSystemFontSize()));
    m_version->setAlignment(TextAlignment::Center);
    m_creditsLabel = Label::wrapping();
    m_creditsLabel->setIdentifier("credits");
    m_creditsArea = ScrollView::make();
    m_creditsArea->setIdentifier("creditsArea");
    m_creditsArea->setHasVerticalScroller(true);
    m_creditsArea->setAutohidesScrollers(true);
    m_creditsArea->setDocumentView(m_creditsLabel);
    m_copyright = Label::wrapping();
    m_copyright->setIdentifier("copyright");
    m_copyright->setFont(Font::systemFont(Font::labelFontSize()));
    m_copyright->setAlignment(TextAlignment::Center);
    auto content = contentView();
    for (auto const& view : std::initializer_list<std::shared_ptr<View>> { m_icon, m_name, m_version, m_creditsArea, m_copyright })
        content->addSubview(view);
}

void AboutPanel::show(AboutPanelOptions const& options)
{
    auto bundle = Bundle::main();
    auto name = bundle.localizedName();
    setTitle(localizedFormat(localized("About %@", "Title of the about panel; %@ is the program's name."), name));
    m_icon->setImage(iconOf(bundle));
    m_name->setStringValue(name);
    m_version->setStringValue(versionLine(bundle));
    m_version->setHidden(m_version->stringValue().empty());
    m_credits = options.credits;
    if (m_credits)
        m_creditsLabel->setAttributedStringValue(*m_credits);
    else
        m_creditsLabel->setStringValue({});
    m_creditsArea->setHidden(!m_credits || m_credits->length() == 0);
    auto copyright = infoText(bundle, kCopyrightKey);
    m_copyright->setStringValue(copyright.value_or(""));
    m_copyright->setHidden(!copyright);
    layOut();
    makeKeyAndOrderFront();
}

// Top to bottom in a content view whose origin is its lower left: each shown element below the
// one before, the window as tall as they need.
void AboutPanel::layOut()
{
    double innerWidth = kWidth - 2 * kMargin;
    struct Placed {
        std::shared_ptr<View> view;
        double height;
        double width;
    };
    std::vector<Placed> column;
    column.push_back({ m_icon, kIconSide, kIconSide });
    column.push_back({ m_name, std::ceil(TextRenderer::lineHeightOf(m_name->font())), innerWidth });
    if (!m_version->isHidden())
        column.push_back({ m_version, std::ceil(TextRenderer::lineHeightOf(m_version->font())), innerWidth });
    if (!m_creditsArea->isHidden()) {
        double textHeight = std::ceil(TextRenderer::sizeOf(*m_credits, innerWidth).height);
        m_creditsLabel->setFrame({ 0, 0, innerWidth, textHeight });
        column.push_back({ m_creditsArea, std::min(textHeight, kMaximumCreditsHeight), innerWidth });
    }
    if (!m_copyright->isHidden()) {
        TextAttributes attributes;
        attributes.font = m_copyright->font();
        AttributedString line(m_copyright->stringValue(), attributes);
        column.push_back({ m_copyright, std::ceil(TextRenderer::sizeOf(line, innerWidth).height), innerWidth });
    }
    double height = 2 * kMargin + kGap * static_cast<double>(column.size() - 1);
    for (auto const& placed : column)
        height += placed.height;
    setContentSize({ kWidth, height });
    double top = height - kMargin;
    for (auto const& placed : column) {
        top -= placed.height;
        placed.view->setFrame({ (kWidth - placed.width) / 2, top, placed.width, placed.height });
        top -= kGap;
    }
}

}
