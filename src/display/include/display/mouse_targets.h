// The places on a screen where the mouse acts, and what a mouse event does there.
#pragma once

#include <span>

#include "console/keys.h"

namespace torvel {

// A block of screen cells, 1-based, edges included.
struct CellArea {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  bool Contains(int row, int column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
};

// What a mouse event stands for on a screen: the key it acts as (none: the event does nothing
// at all, not even a click), and for a click on one of a row of choices (a card, a suit) the
// choice that becomes the selected one first (0 for none).
struct MouseAction {
  Key key;
  int select = 0;
  bool operator==(const MouseAction&) const = default;
};

// A place where a left click acts.
struct MouseTarget {
  CellArea area;
  MouseAction action;
};

// A screen's answer to `event`: for a left press the first target under it, for a wheel step
// the key given for that direction; otherwise nothing.
MouseAction ActionForMouse(const MouseEvent& event, std::span<const MouseTarget> targets,
                           Key wheel_up = kNoKey, Key wheel_down = kNoKey);

}  // namespace torvel
