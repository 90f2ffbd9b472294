// The text checks of the tours: the driver's (driver/screen_texts.h), as readable lines.
#pragma once

#include "driver/screen_texts.h"

namespace korva::testing {

using driver::textFaults;

}  // namespace korva::testing
