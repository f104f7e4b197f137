#pragma once

#include "kit/testing/TemporaryHome.h"

using TemporaryHome = kit::testing::TemporaryHome;
