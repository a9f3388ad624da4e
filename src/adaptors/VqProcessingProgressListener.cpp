#include "VqProcessingProgressListener.h"
