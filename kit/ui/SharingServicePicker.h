#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "kit/foundation/Geometry.h"
#include "kit/ui/Popover.h"
#include "kit/ui/SharingService.h"

namespace kit {

class SharingServicePicker;
class View;

// Decides what the picker offers and who hears each service (all optional).
class SharingServicePickerDelegate {
public:
    virtual ~SharingServicePickerDelegate() = default;
    // The services to offer; by default the proposed ones (all that the system provides for
    // the items).
    virtual std::vector<std::shared_ptr<SharingService>> sharingServicesForItems(SharingServicePicker&,
        std::vector<SharingItem> const&, std::vector<std::shared_ptr<SharingService>> proposed)
    {
        return proposed;
    }
    virtual std::weak_ptr<SharingServiceDelegate> delegateForSharingService(SharingServicePicker&, SharingService&) { return {}; }
    // The user chose a service, or closed the picker (none).
    virtual void didChooseSharingService(SharingServicePicker&, std::shared_ptr<SharingService> const&) { }
};

// The menu of ways to share some items, shown next to a rectangle of a view. While it is
// shown it is the current picker (the system holds it); choosing a service performs it with
// the items and closes the picker.
class SharingServicePicker : public Object {
public:
    static std::shared_ptr<SharingServicePicker> make(std::vector<SharingItem> items);
    explicit SharingServicePicker(std::vector<SharingItem> items);

    std::vector<SharingItem> const& items() const { return m_items; }
    std::shared_ptr<SharingServicePickerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SharingServicePickerDelegate> delegate) { m_delegate = std::move(delegate); }

    void showRelativeToRect(Rect rect, std::shared_ptr<View> const& view, RectEdge preferredEdge);
    bool isShown() const { return m_shown; }
    std::vector<std::shared_ptr<SharingService>> const& offeredServices() const { return m_offered; }
    Rect anchorRect() const { return m_anchorRect; }
    std::shared_ptr<View> anchorView() const { return m_anchorView.lock(); }
    RectEdge preferredEdge() const { return m_preferredEdge; }

    // The user's side: a service offered by the picker (false for any other), or closing it.
    bool chooseService(std::string const& name);
    void close();

    // The picker on screen, if any.
    static std::shared_ptr<SharingServicePicker> current();
    static void resetForTesting();

private:
    std::vector<SharingItem> m_items;
    std::weak_ptr<SharingServicePickerDelegate> m_delegate;
    std::vector<std::shared_ptr<SharingService>> m_offered;
    bool m_shown = false;
    Rect m_anchorRect;
    std::weak_ptr<View> m_anchorView;
    RectEdge m_preferredEdge = RectEdge::MinY;
};

}
