/*
 * Turns a mouse event into the action its screen assigns; targets are tried in order, so where
 * areas overlap the first wins, and a miss gives an empty action.
 */
#include "display/mouse_targets.h"

namespace torvel {

MouseAction ActionForMouse(const MouseEvent& event, std::span<const MouseTarget> targets,
                           Key wheel_up, Key wheel_down) {
  switch (event.kind) {
    case MouseKind::kLeftPress:
      for (const MouseTarget& target : targets) {
        if (target.area.Contains(event.row, event.column)) return target.action;
      }
      return {};
    case MouseKind::kWheelUp:
      return {wheel_up};
    case MouseKind::kWheelDown:
      return {wheel_down};
  }
  return {};
}

}  // namespace torvel
