#pragma once

// The colour transform is a plain value of the graphics layer that the engine's
// serializers write too; it lives in util so that libraries beside this one can use it.
#include "util/image/color_transform.h"
