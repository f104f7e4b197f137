#include "kit/desktop/CalendarStore.h"

#include "kit/desktop/BackendSlot.h"
#include "kit/foundation/DispatchQueue.h"

namespace kit {

namespace {

class NoCalendars final : public CalendarStoreBackend {
public:
    CalendarAuthorizationStatus authorizationStatus(CalendarEntityType) override { return CalendarAuthorizationStatus::Restricted; }
    void requestAccess(CalendarEntityType, std::function<void(bool, std::optional<Error>)> completion) override
    {
        DispatchQueue::global().async([completion = std::move(completion)] {
            completion(false, Error("no calendar store is available on this desktop"));
        });
    }
    std::vector<EventCalendar> calendars(CalendarEntityType) override { return {}; }
    std::vector<CalendarEvent> events(Date, Date, std::vector<std::string> const&) override { return {}; }
    void refreshSourcesIfNecessary() override { }
};

detail::BackendSlot<CalendarStoreBackend>& slot()
{
    static detail::BackendSlot<CalendarStoreBackend> instance(std::make_shared<NoCalendars>());
    return instance;
}

}

void CalendarStoreBackend::install(std::shared_ptr<CalendarStoreBackend> backend)
{
    slot().install(std::move(backend));
}

std::shared_ptr<CalendarStoreBackend> CalendarStoreBackend::current()
{
    return slot().current();
}

}
