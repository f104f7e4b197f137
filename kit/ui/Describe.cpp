#include "kit/ui/Describe.h"

#include <cstdio>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/LayoutGuide.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

std::string frameText(Rect const& r)
{
    auto n = numberForDescription;
    return "frame=(" + n(r.minX()) + " " + n(r.minY()) + " " + n(r.width()) + " " + n(r.height()) + ")";
}

std::string joined(std::string head, std::vector<std::string> const& parts)
{
    for (auto const& part : parts)
        head += " " + part;
    return head;
}

void describeView(View const& view, int depth, DescribeOptions const& options, std::string& out)
{
    if (dynamic_cast<LayoutGuide const*>(&view))
        return;
    std::vector<std::string> parts;
    if (!view.identifier().empty())
        parts.push_back("#" + view.identifier());
    view.describeProperties(parts);
    if (view.isHidden())
        parts.push_back("hidden");
    if (options.frames)
        parts.push_back(frameText(view.frame()));
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + joined(view.kindName(), parts) + "\n";
    for (auto const& sub : view.subviews())
        describeView(*sub, depth + 1, options, out);
}

void describeMenu(Menu const& menu, int depth, std::string& out)
{
    std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    out += indent + (menu.title().empty() ? std::string("Menu") : "Menu " + quotedForDescription(menu.title())) + "\n";
    for (auto const& item : menu.items()) {
        std::string itemIndent = indent + "  ";
        if (item->isSeparatorItem()) {
            out += itemIndent + "Separator" + (item->isHidden() ? " hidden" : "") + "\n";
            continue;
        }
        std::vector<std::string> parts { quotedForDescription(item->title()) };
        if (!item->action().isNull())
            parts.push_back("action=" + item->action().name());
        if (item->tag() != 0)
            parts.push_back("tag=" + std::to_string(item->tag()));
        if (item->state() != ControlStateValue::Off)
            parts.push_back("state=" + stateDescription(item->state()));
        if (!item->keyEquivalent().empty())
            parts.push_back("key=" + keyEquivalentDisplayText(item->keyEquivalent(), item->keyEquivalentModifierMask()));
        if (item->isAlternate())
            parts.push_back("alternate");
        if (!item->isEnabled())
            parts.push_back("disabled");
        if (item->isHidden())
            parts.push_back("hidden");
        out += itemIndent + joined("MenuItem", parts) + "\n";
        if (item->hasSubmenu())
            describeMenu(*item->submenu(), depth + 2, out);
    }
}

}

std::string describe(View const& view, DescribeOptions options)
{
    std::string out;
    describeView(view, 0, options, out);
    return out;
}

std::string describe(Window const& window, DescribeOptions options)
{
    std::vector<std::string> parts { quotedForDescription(window.title()) };
    if (!window.isVisible())
        parts.push_back("hidden");
    if (options.frames)
        parts.push_back(frameText(window.frame()));
    std::string out = joined(window.kindName(), parts) + "\n";
    if (auto const& content = window.contentViewIfCreated())
        describeView(*content, 1, options, out);
    return out;
}

std::string describe(Menu const& menu, DescribeOptions)
{
    std::string out;
    describeMenu(menu, 0, out);
    return out;
}

std::string numberForDescription(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}
