// What a table cell holds, kept to be laid out later: the calls the layout
// made on its lines, in order. A table cannot be laid out before its last
// row is read (a column is as wide as its widest cell), and each cell is
// then laid out twice, once to measure it and once at its column's width,
// so its content is recorded once and played back as often as needed.
#ifndef ZEB_LAYOUT_FLOW_H_
#define ZEB_LAYOUT_FLOW_H_

#include <cstddef>
#include <cstdint>

#include "bytes/grow_array.h"

struct Table;

enum class FlowOp : uint8_t {
  kText,            // put_text(bytes, size)
  kSpace,           // put_space
  kNoBreakSpace,    // put_no_break_space(bytes, size)
  kSoftHyphen,      // put_soft_hyphen
  kZeroWidthSpace,  // put_zero_width_space
  kPreText,         // put_pre_text(bytes, size)
  kPreLineEnd,      // pre_line_end
  kEndLine,         // end_line
  kLineBreak,       // line_break
  kMargin,          // owe_margin
  kMarker,          // set_marker: `size` bytes of the flow's `chars` from `value`
  kEndItem,         // end_item
  kRule,            // put_rule
  kIndent,          // the indent of the lines that follow: `value`
  kTable,           // a table inside: `table`
};

struct FlowEvent {
  FlowOp op;
  uint32_t size;
  union {
    const unsigned char* bytes;  // text: in the layout's input, which outlives the flow
    Table* table;
    uint32_t value;  // an indent; a marker's first byte in `chars`
  };
};
static_assert(sizeof(FlowEvent) <= 16, "a table's cells are mostly these");

struct Flow {
  GrowArray<FlowEvent> events;
  GrowArray<char> chars;  // the markers' text
};

// Text longer than an event holds is recorded in several.
constexpr size_t kLongestEventText = uint32_t{1} << 30;

inline void record(Flow* f, FlowOp op, const unsigned char* bytes = nullptr, size_t size = 0, uint32_t value = 0) {
  FlowEvent e;
  e.op = op;
  if (bytes) {
    e.bytes = bytes;
  } else {
    e.bytes = nullptr;
    e.value = value;
  }
  while (size > kLongestEventText) {
    e.size = static_cast<uint32_t>(kLongestEventText);
    f->events.push_back(e);
    e.bytes += kLongestEventText;
    size -= kLongestEventText;
  }
  e.size = static_cast<uint32_t>(size);
  f->events.push_back(e);
}

inline void record_table(Flow* f, Table* t) {
  FlowEvent e{};
  e.op = FlowOp::kTable;
  e.table = t;
  f->events.push_back(e);
}

// Whether memory ran out while recording.
inline bool flow_failed(const Flow& f) { return f.events.failed || f.chars.failed; }

inline void flow_release(Flow* f) {
  f->events.release();
  f->chars.release();
}

#endif  // ZEB_LAYOUT_FLOW_H_
