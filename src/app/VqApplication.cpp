#include "VqApplication.h"
