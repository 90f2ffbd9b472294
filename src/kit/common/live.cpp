/*
 * Returns references to the context's own weak handles, so callers can assign them.
 */
#include "kit/common/live.h"

#include "app/context.h"

namespace korva::win {

std::weak_ptr<DisplayObject>& live() {
  return appContext().liveLabel;
}
std::weak_ptr<DisplayObject>& liveIcon() {
  return appContext().liveIcon;
}

}  // namespace korva::win
