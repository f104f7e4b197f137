#pragma once

#include "kit/foundation/DisposeBag.h"
#include "kit/rx/Disposable.h"

namespace kit::rx {

using DisposeBag = kit::DisposeBag;

}
