#pragma once

#include "kit/testing/CountingAccessibilityBackend.h"
