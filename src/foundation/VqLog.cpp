#include "VqLog.h"

Q_LOGGING_CATEGORY(lcFoundation, "vq.foundation")
