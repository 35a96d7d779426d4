// The byte-level target's reference passes: the same bytes fed together, with nobody taking
// keys, and one by one, each checked against the keys of the bytes fed together. They only give
// keys to compare against, so the fuzz build runs them on a copy of the decoder without coverage;
// the timed pass the fuzzer learns from takes every path they take.
#pragma once

#include <string_view>

#include "bytes_key_log.h"

namespace bytes_fuzz {

// The keys of `bytes` arriving together, the pending rest settled afterwards, read as they come
// so that the type-ahead bound drops none.
void Whole(bool utf8, std::string_view bytes, KeyLog& log);

// Every key is one character, character 0 and a scan code, or a mouse event at a cell.
void CheckKeys(const KeyLog& log);

// The same bytes in one read with nobody taking keys meanwhile: the first kMaxKeys keys of
// `whole`, the rest dropped as a full keyboard buffer drops them. `kept` is scratch.
void CheckTypeAhead(bool utf8, std::string_view bytes, const KeyLog& whole, KeyLog& kept);

// One by one, read as a key loop reads (expire, feed, take the keys), quicker than any
// time-out: the keys of `whole`. `keys` is scratch.
void CheckOneByOne(bool utf8, std::string_view bytes, const KeyLog& whole, KeyLog& keys);

}  // namespace bytes_fuzz
