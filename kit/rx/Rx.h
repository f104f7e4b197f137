#pragma once

// The whole reactive layer: streams, operators, subjects, relays and schedulers.

#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/BehaviorSubject.h"
#include "kit/rx/Binder.h"
#include "kit/rx/CombineLatest.h"
#include "kit/rx/CompositeDisposable.h"
#include "kit/rx/ControlEvent.h"
#include "kit/rx/ControlProperty.h"
#include "kit/rx/Create.h"
#include "kit/rx/Disposable.h"
#include "kit/rx/DisposeBag.h"
#include "kit/rx/MainScheduler.h"
#include "kit/rx/Merge.h"
#include "kit/rx/Observable.h"
#include "kit/rx/PublishRelay.h"
#include "kit/rx/PublishSubject.h"
#include "kit/rx/SerialDisposable.h"
#include "kit/rx/Unit.h"

// The programs and frameworks write rx:: as the style guide does.
namespace rx = kit::rx;
