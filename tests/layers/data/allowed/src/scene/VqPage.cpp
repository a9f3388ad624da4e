#include "scene/VqPage.h"

#include "board/VqBoardController.h"

#include "foundation/VqLog.h"

// #include "app/VqApplication.h"
