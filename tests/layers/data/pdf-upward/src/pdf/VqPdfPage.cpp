#include "pdf/VqPdfPage.h"

#include "pdf-merger/VqPdfMerger.h"
#include "foundation/VqLog.h"

#include "scene/VqGraphicsScene.h"
