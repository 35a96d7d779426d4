#include "display/mouse_targets.h"

namespace torvel {

MouseAction ActionForMouse(const MouseEvent& event, std::span<const ClickTarget> targets,
                           std::string_view wheel_up, std::string_view wheel_down) {
  switch (event.kind) {
    case MouseKind::kLeftPress:
      for (const ClickTarget& target : targets) {
        if (target.area.Contains(event.row, event.column)) return target.action;
      }
      return {};
    case MouseKind::kWheelUp:
      return {std::string(wheel_up)};
    case MouseKind::kWheelDown:
      return {std::string(wheel_down)};
  }
  return {};
}

}  // namespace torvel
