#include "app/context.h"
#include "kit/common/shared_pieces.h"

namespace korva::win {

std::weak_ptr<DisplayObject>& live() {
  return appContext().liveLabel;
}
std::weak_ptr<DisplayObject>& liveIcon() {
  return appContext().liveIcon;
}

}  // namespace korva::win
