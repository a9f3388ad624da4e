#include "VqDisplayManager.h"
