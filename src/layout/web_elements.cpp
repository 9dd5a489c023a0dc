#include "layout/web_elements.h"

namespace {

constexpr auto kIndex = make_text_index<kWebElementCount, 128>(kWebElements, kWebElementCount);

// Most tags of a page name no element of the table, and most of those are
// refused by their first letter and length, before their name is hashed.
constexpr NameShapes kShapes = make_name_shapes(kWebElements, kWebElementCount);

}  // namespace

int find_web_element(PaddedBytes name) {
  if (!kShapes.may_be(false, name.begin()[0], name.size())) return -1;
  return kIndex.find_upper(name);
}
