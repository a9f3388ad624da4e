#include "VqGeometryUtils.h"
