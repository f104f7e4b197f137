#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kit/foundation/Result.h"
#include "kit/foundation/URL.h"
#include "kit/ui/Image.h"
#include "kit/ui/Object.h"

namespace kit {

class SharingService;

// One thing to share: a text, an image or a URL.
using SharingItem = std::variant<std::string, Image, URL>;

// Hears how a share went (all optional).
class SharingServiceDelegate {
public:
    virtual ~SharingServiceDelegate() = default;
    virtual void willShareItems(SharingService&, std::vector<SharingItem> const&) { }
    virtual void didShareItems(SharingService&, std::vector<SharingItem> const&) { }
    virtual void didFailToShareItems(SharingService&, std::vector<SharingItem> const&, Error const&) { }
};

// A way to share items, with a title and an image for the picker. The system offers three,
// by name: composing an e-mail (which opens a mailto: link with the texts through the
// workspace), composing a message, and copying (texts and URLs go to the general pasteboard).
// Each performance is recorded, items and all, where tests read it (performedShares).
class SharingService : public Object {
public:
    static constexpr auto kComposeEmail = "compose-email";
    static constexpr auto kComposeMessage = "compose-message";
    static constexpr auto kCopy = "copy";

    // The service of that name when the system provides it.
    static std::shared_ptr<SharingService> named(std::string const& name);
    // The services the system provides, in order; tests may take some away.
    static std::vector<std::string> availableServiceNames();
    static void setAvailableServiceNamesForTesting(std::vector<std::string> names);

    SharingService(std::string name, std::string title, std::optional<Image> image);

    std::string const& name() const { return m_name; }
    std::string const& title() const { return m_title; }
    std::optional<Image> const& image() const { return m_image; }
    std::shared_ptr<SharingServiceDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SharingServiceDelegate> delegate) { m_delegate = std::move(delegate); }

    // E-mail and messages take anything; copying needs a text or a URL.
    bool canPerformWithItems(std::vector<SharingItem> const& items) const;
    void performWithItems(std::vector<SharingItem> const& items);

    struct Performed {
        std::string serviceName;
        std::vector<SharingItem> items;
    };
    static std::vector<Performed> const& performedShares();
    static void resetForTesting();

private:
    Status perform(std::vector<SharingItem> const& items) const;

    std::string m_name;
    std::string m_title;
    std::optional<Image> m_image;
    std::weak_ptr<SharingServiceDelegate> m_delegate;
};

// "mailto:?body=" and the texts and URLs of the items, one a line, percent-encoded.
std::string mailtoURLForItems(std::vector<SharingItem> const& items);

}
