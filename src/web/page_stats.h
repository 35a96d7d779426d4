// The page's statistics: the same record as the terminal program's, kept in the browser's local
// storage under the key torvel-stats.
#pragma once

#include <optional>
#include <string>

#include "shell/stats.h"

namespace torvel {

// A page runs alone between Begin and End (nothing there waits or suspends it), so each update
// is whole; a damaged text is kept under torvel-stats.beschadigd-DATE-TIME (with -2, -3, ... if
// that key is taken). Local storage that is missing, refused or full makes the call fail.
class PageStats final : public StatsStorage {
 public:
  bool Begin(std::optional<std::string>& text, std::string& error) override;
  bool SetAside(std::string& kept_as, std::string& error) override;
  bool Commit(const std::string& text, std::string& error) override;
  void End() override {}
  std::string Where() const override;

  // Reads the text as Begin does, for ?stats.
  bool Peek(std::optional<std::string>& text, std::string& error) const;
};

}  // namespace torvel
