#include "VqToolsManager.h"
