// Precompiled for every test executable.
#pragma once
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#include <QtTest>
