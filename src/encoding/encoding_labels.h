// The encodings of the WHATWG Encoding Standard by their labels: every label
// of every encoding it defines, so that a label zeb does not decode can be
// told from one that names no encoding.
#ifndef ZEB_ENCODING_ENCODING_LABELS_H_
#define ZEB_ENCODING_ENCODING_LABELS_H_

#include <cstddef>

#include "encoding/encoding.h"

struct EncodingLabel {
  const char* text;  // lower case, as the Standard lists it
  Encoding encoding;
};

// The whole table: every label of every encoding of the Standard, once each.
const EncodingLabel* encoding_labels(size_t* count);

// The encoding that a label names (kUnknown for none), as the Standard's "get an encoding"
// reads it: leading and trailing ASCII white space (TAB, LF, FF, CR, space)
// dropped, ASCII letters in any case.
Encoding encoding_for_label(const char* label, size_t size);

// Whether `label`, read that way, is `name` (lower case, no white space).
bool label_reads_as(const char* label, size_t size, const char* name);

#endif  // ZEB_ENCODING_ENCODING_LABELS_H_
