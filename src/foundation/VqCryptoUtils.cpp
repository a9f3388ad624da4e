#include "VqCryptoUtils.h"
