#include "VqPlatformUtils.h"
