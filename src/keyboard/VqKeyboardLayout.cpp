#include "VqKeyboardLayout.h"
