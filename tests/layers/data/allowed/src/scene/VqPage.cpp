#include "scene/VqPage.h"

#include "board/VqBoardController.h"

#include "delegates/VqGraphicsItemDelegate.h"
#include "formats/VqPageReader.h"
#include "pdf/VqPdfPage.h"
#include "foundation/VqLog.h"

// #include "app/VqApplication.h"
