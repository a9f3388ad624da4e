#include "formats/VqPageReader.h"

#include "scene/VqGraphicsScene.h"

#include "app/VqApplication.h"
