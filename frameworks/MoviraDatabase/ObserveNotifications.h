#pragma once

#include <string>
#include <vector>

#include "kit/rx/Observable.h"
#include "kit/rx/Unit.h"

// A stream that emits once when subscribed and once for every post of one of the named
// notifications on the default centre (the database's change notifications among them), on the
// posting thread. The observation ends with the subscription.
kit::rx::Observable<kit::rx::Unit> observeNotifications(std::vector<std::string> names);
