#include "csfd/ProgressSource.h"
