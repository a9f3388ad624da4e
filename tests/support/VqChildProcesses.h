#pragma once
#include <QList>
#include <QtGlobal>

/// The processes this one started, as Linux lists them (/proc).
namespace VqChildProcesses {
/// The process ids of this process's children that still run (not zombies).
QList<qint64> running();
} // namespace VqChildProcesses
