#include "VqVersion.h"
