// The element tree of a page kept within what the layout library can take: the HTML parser it
// uses slows down with the square of the nesting and its own tree walks recurse, so a page of
// 30,000 nested elements would take minutes and overflow the stack. Before the page is parsed,
// its tags are followed with the HTML rules that decide nesting (void elements, the implied ends
// of <p>, <li>, cells and rows, the scopes an end tag reaches, formatting elements reopened
// after a block) and:
// - an element that would stand deeper than `maxDepth` is flattened into its ancestor at that
//   depth: its start and end tags are left out, its text and the text of everything inside it
//   stay, at that depth;
// - once `maxElements` elements are open or closed, the rest of the page is left out.
// A page that never comes near the limit is returned unchanged.
#pragma once

#include <string>
#include <string_view>

namespace korva::web {

struct TreeLimits {
  int maxDepth = 256;
  int maxElements = 10000;
};

struct LimitedTree {
  std::string html;
  int flattened = 0;      // start tags left out for their depth
  std::size_t cutAt = 0;  // bytes of the page kept when the element budget ran out; 0: all
};

LimitedTree limitTree(std::string_view html, const TreeLimits& limits = {});

}  // namespace korva::web
