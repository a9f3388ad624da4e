/*
 * Defines the logging categories, one object each, through which messages are filtered by
 * subsystem.
 */
#include "foundation/VqLog.h"

// The shared "vq." prefix lets one filter rule, such as "vq.*.debug=false", cover them all.
Q_LOGGING_CATEGORY(lcFoundation, "vq.foundation")
Q_LOGGING_CATEGORY(lcPlatform, "vq.platform")
Q_LOGGING_CATEGORY(lcApp, "vq.app")
Q_LOGGING_CATEGORY(lcTools, "vq.tools")
Q_LOGGING_CATEGORY(lcKeyboard, "vq.keyboard")
Q_LOGGING_CATEGORY(lcScene, "vq.scene")
Q_LOGGING_CATEGORY(lcDelegates, "vq.delegates")
Q_LOGGING_CATEGORY(lcDocument, "vq.document")
Q_LOGGING_CATEGORY(lcBoard, "vq.board")
Q_LOGGING_CATEGORY(lcWidgets, "vq.widgets")
Q_LOGGING_CATEGORY(lcPdf, "vq.pdf")
Q_LOGGING_CATEGORY(lcFormats, "vq.formats")
