#include "VqLog.h"

Q_LOGGING_CATEGORY(lcFoundation, "vq.foundation")
Q_LOGGING_CATEGORY(lcPlatform, "vq.platform")
Q_LOGGING_CATEGORY(lcApp, "vq.app")
Q_LOGGING_CATEGORY(lcTools, "vq.tools")
Q_LOGGING_CATEGORY(lcKeyboard, "vq.keyboard")
