#include "board/VqBoard.h"

#include "app/VqApplication.h"
