#include "VqFileSystemUtils.h"
