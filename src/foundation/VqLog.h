#pragma once
#include <QLoggingCategory>
// One logging category per subsystem.
Q_DECLARE_LOGGING_CATEGORY(lcFoundation)
