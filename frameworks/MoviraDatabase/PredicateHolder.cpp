// The interface has no code of its own; this unit checks that its header stands alone.
#include "frameworks/MoviraDatabase/PredicateHolder.h"
