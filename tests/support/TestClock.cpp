#include "support/TestClock.h"
