#include "page_stats.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <vector>

namespace {

constexpr const char* kKey = "torvel-stats";

}  // namespace

// Each returns what local storage did: 0 done, -1 no text under the key (for a move: the new key
// is taken), 1 no local storage (a browser that refuses it throws at the first touch), 2 full.
// A read that fails returns the code negated, below -1.

// The text under `key`, cut just beyond `limit` characters: its length in UTF-8 bytes, and the
// bytes in `buffer` when `size` holds them and the terminating zero.
EM_JS(int, torvel_stats_get, (const char* key, int limit, char* buffer, int size), {
  let value;
  try {
    value = window.localStorage.getItem(UTF8ToString(key));
  } catch (e) {
    return -2;
  }
  if (value == null) return -1;
  value = value.slice(0, limit + 1);
  const length = lengthBytesUTF8(value);
  if (length < size) stringToUTF8(value, buffer, size);
  return length;
});

EM_JS(int, torvel_stats_set, (const char* key, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 0;
  } catch (e) {
    return e && e.name == 'QuotaExceededError' ? 2 : 1;
  }
});

// Keeps the text of `from` under `to`; the old key goes only once the copy is stored.
EM_JS(int, torvel_stats_move, (const char* from, const char* to), {
  try {
    const storage = window.localStorage;
    const name = UTF8ToString(to);
    if (storage.getItem(name) != null) return -1;
    storage.setItem(name, storage.getItem(UTF8ToString(from)));
    storage.removeItem(UTF8ToString(from));
    return 0;
  } catch (e) {
    return e && e.name == 'QuotaExceededError' ? 2 : 1;
  }
});

namespace torvel {
namespace {

// The Dutch reason for what local storage answered.
std::string Reason(int code) {
  return code == 2 ? "de lokale opslag van de browser is vol"
                   : "de browser geeft de pagina geen lokale opslag";
}

}  // namespace

bool PageStats::Peek(std::optional<std::string>& text, std::string& error) const {
  text.reset();
  const int limit = static_cast<int>(kStatsMaxBytes);
  const int length = torvel_stats_get(kKey, limit, nullptr, 0);
  if (length == -1) return true;
  if (length < -1) {
    error = Reason(-length - 1);
    return false;
  }
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
  if (torvel_stats_get(kKey, limit, buffer.data(), length + 1) != length) {
    error = Reason(1);
    return false;
  }
  text.emplace(buffer.data(), static_cast<std::size_t>(length));
  return true;
}

bool PageStats::Begin(std::optional<std::string>& text, std::string& error) {
  return Peek(text, error);
}

bool PageStats::SetAside(std::string& kept_as, std::string& error) {
  const std::string base = std::string(kKey) + DamagedSuffix();
  for (int n = 1; n <= 100; ++n) {
    const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    const int code = torvel_stats_move(kKey, name.c_str());
    if (code == 0) {
      kept_as = name;
      return true;
    }
    if (code != -1) {
      error = Reason(code);
      return false;
    }
  }
  error = base + " bestaat al";
  return false;
}

bool PageStats::Commit(const std::string& text, std::string& error) {
  const int code = torvel_stats_set(kKey, text.c_str());
  if (code != 0) error = Reason(code);
  return code == 0;
}

std::string PageStats::Where() const {
  return std::string(kKey) + " in de lokale opslag";
}

}  // namespace torvel
