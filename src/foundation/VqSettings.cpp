#include "VqSettings.h"
