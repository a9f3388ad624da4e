#include "VqNativePlatform.h"
