// The byte-level target's reference passes: the same bytes fed together, with nobody taking
// keys, and one by one, each checked against the keys of the bytes fed together; the CP437
// conversion of parts and single characters against that of the whole text. They only give
// results to compare against, so the fuzz build runs them on a copy of the decoder and the
// conversion without coverage; the passes the fuzzer learns from take every path they take.
#pragma once

#include <string_view>

#include "bytes_key_log.h"

namespace bytes_fuzz {

// The keys of `bytes` arriving together, the pending rest settled afterwards, read as they come
// so that the type-ahead bound drops none.
void Whole(bool utf8, std::string_view bytes, KeyLog& log);

// Every key is a character, a scan code, or a mouse event at a cell.
void CheckKeys(const KeyLog& log);

// The same bytes in one read with nobody taking keys meanwhile: the first kMaxKeys keys of
// `whole`, the rest dropped as a full keyboard buffer drops them.
void CheckTypeAhead(bool utf8, std::string_view bytes, const KeyLog& whole);

// One by one, read as a key loop reads (expire, feed, take the keys), each byte a millisecond
// before the pending sequence would time out, which must settle nothing: the keys of `whole`.
void CheckOneByOne(bool utf8, std::string_view bytes, const KeyLog& whole);

// `codes`, the conversion of `raw`: no more codes than bytes, the same codes when the text comes
// in two parts cut before an ASCII byte, and whole characters (from each three bytes of `raw`)
// one code each, the same in a text as alone, a glyph coming back from its code.
void CheckCp437(std::string_view raw, std::string_view codes);

}  // namespace bytes_fuzz
