#include "VqTextUtils.h"
