// The shared builder module `win`: bars and chrome, remote pictures and the row builders.
#pragma once

#include "kit/common/bars.h"
#include "kit/common/links.h"
#include "kit/common/shared_pieces.h"
#include "kit/common/values.h"
#include "kit/lists/list_builders.h"
#include "kit/pictures/picture.h"
