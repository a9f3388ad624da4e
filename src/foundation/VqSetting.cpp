#include "VqSetting.h"
