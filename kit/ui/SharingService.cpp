#include "kit/ui/SharingService.h"

#include <algorithm>

#include <fmt/format.h>

#include "kit/desktop/Workspace.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Pasteboard.h"

namespace kit {

namespace {

std::vector<std::string> const kSystemServices { SharingService::kComposeEmail, SharingService::kComposeMessage, SharingService::kCopy };

std::vector<std::string>& available()
{
    static std::vector<std::string> names = kSystemServices;
    return names;
}

std::vector<SharingService::Performed>& performed()
{
    static std::vector<SharingService::Performed> shares;
    return shares;
}

// The items that have a text form, one a line.
std::string textOf(std::vector<SharingItem> const& items)
{
    std::vector<std::string> lines;
    for (auto const& item : items) {
        if (auto const* text = std::get_if<std::string>(&item))
            lines.push_back(*text);
        else if (auto const* url = std::get_if<URL>(&item))
            lines.push_back(url->absoluteString());
    }
    return fmt::format("{}", fmt::join(lines, "\n"));
}

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
}

}

std::shared_ptr<SharingService> SharingService::named(std::string const& name)
{
    if (std::find(available().begin(), available().end(), name) == available().end())
        return nullptr;
    if (name == kComposeEmail)
        return std::make_shared<SharingService>(name, localized("Mail", "Title of the e-mail sharing service."), Image::systemSymbol("envelope"));
    if (name == kComposeMessage)
        return std::make_shared<SharingService>(name, localized("Messages", "Title of the message sharing service."), Image::systemSymbol("message"));
    if (name == kCopy)
        return std::make_shared<SharingService>(name, localized("Copy", "Title of the copy sharing service."), Image::systemSymbol("doc.on.doc"));
    return nullptr;
}

std::vector<std::string> SharingService::availableServiceNames()
{
    return available();
}

void SharingService::setAvailableServiceNamesForTesting(std::vector<std::string> names)
{
    available() = std::move(names);
}

SharingService::SharingService(std::string name, std::string title, std::optional<Image> image)
    : m_name(std::move(name))
    , m_title(std::move(title))
    , m_image(std::move(image))
{
}

bool SharingService::canPerformWithItems(std::vector<SharingItem> const& items) const
{
    if (items.empty())
        return false;
    if (m_name != kCopy)
        return true;
    return std::any_of(items.begin(), items.end(), [](SharingItem const& item) { return !std::holds_alternative<Image>(item); });
}

Status SharingService::perform(std::vector<SharingItem> const& items) const
{
    if (!canPerformWithItems(items))
        return Error(fmt::format("\"{}\" cannot share these items", m_title));
    if (m_name == kComposeEmail)
        return Workspace::shared().openURL(mailtoURLForItems(items));
    if (m_name == kCopy) {
        auto pasteboard = Pasteboard::general();
        pasteboard->clearContents();
        if (!pasteboard->setString(textOf(items), kPasteboardTypeString))
            return Error("Cannot copy to the pasteboard");
    }
    return {};
}

void SharingService::performWithItems(std::vector<SharingItem> const& items)
{
    assertOnMainThread("SharingService::performWithItems");
    auto keep = sharedAs<SharingService>();
    auto delegate = m_delegate.lock();
    if (delegate)
        delegate->willShareItems(*this, items);
    auto status = perform(items);
    if (!status) {
        if (delegate)
            delegate->didFailToShareItems(*this, items, status.error());
        return;
    }
    performed().push_back({ m_name, items });
    if (delegate)
        delegate->didShareItems(*this, items);
}

std::vector<SharingService::Performed> const& SharingService::performedShares()
{
    return performed();
}

void SharingService::resetForTesting()
{
    performed().clear();
    available() = kSystemServices;
}

std::string mailtoURLForItems(std::vector<SharingItem> const& items)
{
    std::string url = "mailto:?body=";
    for (unsigned char c : textOf(items)) {
        if (isUnreserved(c))
            url += static_cast<char>(c);
        else
            url += fmt::format("%{:02X}", c);
    }
    return url;
}

}
