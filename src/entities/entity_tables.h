// The six entity tables: for each of the code pages 437 and 850 a table of
// named, decimal and hexadecimal references, each row mapping the text of a
// reference (no ';', no leading zeros, upper-case hexadecimal digits) to the
// byte that replaces it.
#ifndef ZEB_ENTITIES_ENTITY_TABLES_H_
#define ZEB_ENTITIES_ENTITY_TABLES_H_

struct EntityRow {
  const char* text;  // zero-terminated, at most 7 bytes, begins with '&'
  int byte;          // 1..255
};

// Each table ends with a row whose text is null; that row is never compared.
extern const EntityRow named_table_437[];
extern const EntityRow decimal_table_437[];
extern const EntityRow hex_table_437[];
extern const EntityRow named_table_850[];
extern const EntityRow decimal_table_850[];
extern const EntityRow hex_table_850[];

// The byte of the first row whose whole text equals `text` (case matters),
// or -1 when no row does.
int find_entity(const EntityRow* table, const char* text);

#endif  // ZEB_ENTITIES_ENTITY_TABLES_H_
