#pragma once

#include "kit/foundation/Disposable.h"

namespace kit::rx {

// The subscription handle lives in foundation, below rx; these are its names inside rx.
using Cancelable = kit::Cancelable;
using Disposable = kit::Disposable;

}
