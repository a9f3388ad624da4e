/*
 * Defines the listener interface's virtual destructor in one translation unit.
 */
#include "adaptors/VqProcessingProgressListener.h"

VqProcessingProgressListener::~VqProcessingProgressListener() = default;
