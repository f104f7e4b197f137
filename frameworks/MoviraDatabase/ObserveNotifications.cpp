#include "frameworks/MoviraDatabase/ObserveNotifications.h"

#include <memory>

#include "kit/foundation/NotificationCenter.h"
#include "kit/rx/Disposable.h"

kit::rx::Observable<kit::rx::Unit> observeNotifications(std::vector<std::string> names)
{
    return kit::rx::Observable<kit::rx::Unit>::create([names = std::move(names)](kit::rx::Observer<kit::rx::Unit> const& observer) {
        auto tokens = std::make_shared<std::vector<kit::ObserverToken>>();
        for (auto const& name : names) {
            tokens->push_back(kit::NotificationCenter::defaultCenter().addObserver(name,
                [observer](kit::Notification const&) { observer.onNext(kit::rx::unit); }));
        }
        observer.onNext(kit::rx::unit);
        return kit::rx::Disposable([tokens] { tokens->clear(); });
    });
}
