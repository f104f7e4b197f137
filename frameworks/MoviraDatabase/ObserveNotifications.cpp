#include "frameworks/MoviraDatabase/ObserveNotifications.h"

#include <memory>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Disposable.h"

kit::rx::Observable<kit::rx::Unit> observeNotifications(std::vector<std::string> names)
{
    return kit::rx::Observable<kit::rx::Unit>::create([names = std::move(names)](kit::rx::Observer<kit::rx::Unit> const& observer) {
        std::vector<kit::Disposable> observations;
        for (auto const& name : names) {
            observations.push_back(kit::NotificationCenter::defaultCenter().addObserver(name,
                [observer](kit::Notification const&) { observer.onNext(kit::rx::unit); }));
        }
        observer.onNext(kit::rx::unit);
        return kit::Disposable([observations = std::move(observations)] {
            for (auto const& observation : observations)
                observation.dispose();
        });
    });
}
