#include "VqProcessingProgressListener.h"

VqProcessingProgressListener::~VqProcessingProgressListener() = default;
