/*
 * Empties a group but leaves the group itself where it is, childless and reusable.
 */
#include "kit/common/destroy.h"

namespace korva::win {

bool destroy(DisplayObject* obj) {
  if (!obj || obj->isRemoved()) return false;
  if (obj->kind() != ObjectKind::Group) return false;
  auto& group = static_cast<Group&>(*obj);
  while (group.numChildren() > 0) group.removeChildAt(0);
  return true;
}

}  // namespace korva::win
