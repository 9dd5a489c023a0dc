// How wide --web lays a page out when no width is asked for.
#ifndef ZEB_WEB_WIDTH_H_
#define ZEB_WEB_WIDTH_H_

// The columns lines are filled to when no width is asked for.
constexpr unsigned kWebWidth = 80;

#endif  // ZEB_WEB_WIDTH_H_
