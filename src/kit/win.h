// The shared builder module `win`: bars and chrome, remote pictures and the row builders.
#pragma once

#include "kit/bars.h"
#include "kit/builders.h"
#include "kit/chrome.h"
#include "kit/images.h"
#include "kit/links.h"
#include "kit/values.h"
