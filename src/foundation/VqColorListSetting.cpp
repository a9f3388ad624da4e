#include "VqColorListSetting.h"
