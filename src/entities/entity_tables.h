// The six entity tables: for each of the code pages 437 and 850 a table of
// named, decimal and hexadecimal references, each row mapping the text of a
// reference (no ';', no leading zeros, upper-case hexadecimal digits) to the
// byte that replaces it.
#ifndef ZEB_ENTITIES_ENTITY_TABLES_H_
#define ZEB_ENTITIES_ENTITY_TABLES_H_

#include <cstddef>

#include "bytes/text_index.h"

struct EntityRow {
  const char* text;  // zero-terminated, at most 7 bytes, begins with '&'
  int byte;          // 1..255
};

// Rows of every table, its final null row included.
constexpr size_t kEntityTableCapacity = 256;

// Each table ends with a row whose text is null; that row is never compared.
extern const EntityRow named_table_437[];
extern const EntityRow decimal_table_437[];
extern const EntityRow hex_table_437[];
extern const EntityRow named_table_850[];
extern const EntityRow decimal_table_850[];
extern const EntityRow hex_table_850[];

// The byte of the first row whose whole text equals `text` (case matters),
// or -1 when no row does. `table` is one of the six tables above; for any
// other the result is -1.
int find_entity(const EntityRow* table, const char* text);

// The search behind find_entity, one index per table, for a caller that has
// the text as bytes in memory rather than zero-terminated.
constexpr size_t kEntityIndexGroups = 256;
using EntityIndex = TextIndex<EntityRow, kEntityTableCapacity, kEntityIndexGroups>;

extern const EntityIndex named_index_437;
extern const EntityIndex decimal_index_437;
extern const EntityIndex hex_index_437;
extern const EntityIndex named_index_850;
extern const EntityIndex decimal_index_850;
extern const EntityIndex hex_index_850;

// The byte of the first row of the index's table whose whole text is
// `text`, or -1 when no row has that text. Reads 8 bytes from its start, or
// 16 when it is longer than 8; those past its end do not matter.
inline int find_entity_bytes(const EntityIndex& index, PaddedBytes text) {
  int row = index.find(text);
  return row < 0 ? -1 : index.table[row].byte;
}

#endif  // ZEB_ENTITIES_ENTITY_TABLES_H_
