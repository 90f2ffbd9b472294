#include "web/page_tree.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korva::web {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':';
}

template <std::size_t N>
bool among(std::string_view name, const std::array<std::string_view, N>& set) {
  return std::find(set.begin(), set.end(), name) != set.end();
}

constexpr std::array<std::string_view, 18> kVoid = {
    "area",  "base", "basefont", "bgsound", "br",   "col",  "embed", "frame",  "hr",
    "image", "img",  "input",    "keygen",  "link", "meta", "param", "source", "track"};
constexpr std::array<std::string_view, 14> kFormatting = {
    "a",    "b", "big",   "code",   "em",     "font", "i",
    "nobr", "s", "small", "strike", "strong", "tt",   "u"};
// Where an end tag's search for its element stops.
constexpr std::array<std::string_view, 9> kScope = {"applet", "caption", "html",   "table",   "td",
                                                    "th",     "marquee", "object", "template"};
// Elements that reopen the formatting elements closed inside them only within themselves.
constexpr std::array<std::string_view, 7> kMarkers = {"applet",   "caption", "marquee", "object",
                                                      "template", "td",      "th"};
constexpr std::array<std::string_view, 37> kClosesP = {
    "address", "article", "aside",    "blockquote", "center",   "details", "dialog",  "dir",
    "div",     "dl",      "fieldset", "figcaption", "figure",   "footer",  "header",  "hgroup",
    "main",    "menu",    "nav",      "ol",         "p",        "section", "summary", "ul",
    "h1",      "h2",      "h3",       "h4",         "h5",       "h6",      "pre",     "listing",
    "form",    "table",   "hr",       "xmp",        "plaintext"};
constexpr std::array<std::string_view, 6> kHeadings = {"h1", "h2", "h3", "h4", "h5", "h6"};
// Whose content is text up to their end tag.
constexpr std::array<std::string_view, 8> kRawText = {"script", "style",   "textarea", "title",
                                                      "xmp",    "noembed", "noframes", "iframe"};
constexpr std::array<std::string_view, 6> kTableParts = {"tbody", "thead", "tfoot",
                                                         "tr",    "td",    "th"};

bool isSpecial(std::string_view n) {
  static constexpr std::array<std::string_view, 50> kSpecial = {
      "address", "applet",  "area",    "article", "aside",    "blockquote", "body",     "br",
      "button",  "caption", "center",  "col",     "colgroup", "dd",         "details",  "dir",
      "div",     "dl",      "dt",      "embed",   "fieldset", "figcaption", "figure",   "footer",
      "form",    "header",  "hgroup",  "hr",      "html",     "iframe",     "img",      "li",
      "main",    "marquee", "menu",    "nav",     "object",   "ol",         "p",        "pre",
      "section", "select",  "summary", "table",   "tbody",    "td",         "template", "tfoot",
      "th",      "ul"};
  return among(n, kSpecial) || among(n, kHeadings) || n == "thead" || n == "tr" || n == "li";
}

struct Open {
  std::string name;
  bool kept;
  bool implied;  // added by the parser's rules, not by a tag of the page
};

// Follows the page's tags. Measuring, it works out how deep the parser's tree can get (counting
// the formatting elements it would reopen); rewriting, it writes the page with the tags too deep
// left out and every element it closes implicitly closed by an explicit end tag, so that the
// parser's tree is the one followed here.
class Walker {
 public:
  Walker(std::string_view s, const TreeLimits& limits, bool rewrite)
      : s_(s), limits_(limits), rewrite_(rewrite) {
    if (rewrite_) out_.reserve(s.size());
  }

  void run() {
    std::size_t i = 0;
    while (i < s_.size() && !stopped_) {
      if (s_[i] != '<') {
        std::size_t next = std::min(s_.find('<', i), s_.size());
        std::string_view text = s_.substr(i, next - i);
        if (std::any_of(text.begin(), text.end(), [](char c) { return !isSpace(c); }))
          reconstruct();
        emit(text);
        i = next;
        continue;
      }
      if (s_.compare(i, 4, "<!--") == 0) {
        std::size_t end = s_.find("-->", i + 4);
        end = end == std::string_view::npos ? s_.size() : end + 3;
        emit(s_.substr(i, end - i));
        i = end;
        continue;
      }
      bool closing = i + 1 < s_.size() && s_[i + 1] == '/';
      std::size_t n = i + (closing ? 2 : 1);
      if (n >= s_.size() || !std::isalpha(static_cast<unsigned char>(s_[n]))) {
        std::size_t end = i + 1;
        if (!closing && n < s_.size() && (s_[n] == '!' || s_[n] == '?')) end = tagEnd(i);
        if (closing) end = tagEnd(i);
        emit(s_.substr(i, end - i));
        i = end;
        continue;
      }
      std::string name;
      while (n < s_.size() && isNameChar(s_[n]))
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(s_[n++])));
      std::size_t end = tagEnd(i);
      std::string_view tag = s_.substr(i, end - i);
      at_ = i;
      if (closing) {
        endTag(name, tag);
        i = end;
        continue;
      }
      bool selfClosing = tag.size() >= 2 && tag[tag.size() - 2] == '/';
      if (!startTag(name, tag, selfClosing, i)) break;
      i = end;
      if (among(name, kRawText) || name == "plaintext") {
        std::size_t close = name == "plaintext" ? s_.size() : closingTag(end, name);
        emit(s_.substr(end, close - end));
        i = close;
      }
    }
  }

  std::string out_;
  int maxDepth_ = 0;
  int flattened_ = 0;
  std::size_t cutAt_ = 0;

 private:
  std::string_view s_;
  TreeLimits limits_;
  bool rewrite_;
  bool stopped_ = false;
  std::size_t at_ = 0;  // where the tag being followed starts
  std::vector<Open> stack_;
  int kept_ = 0;  // kept elements open
  // Measuring: formatting elements closed implicitly, which the parser reopens at the next
  // text, with the number of markers open when they were closed.
  std::vector<std::pair<std::string, int>> closedFormatting_;
  int markers_ = 0;
  int foreign_ = 0;                                // <svg> and <math> open (kept)
  std::size_t dropFrom_ = std::string_view::npos;  // the first dropped element on the stack
  int elements_ = 0, tags_ = 0;
  int skipLinkEnds_ = 0;                         // </a> of nested links left out
  std::unordered_map<std::string, int> counts_;  // elements open by name
  // How far down the stack a search goes: past it, the element counts as not open (the parser
  // closes what this pass leaves open then, never the other way round).
  static constexpr std::size_t kSearchWindow = 1024;

  std::size_t tagEnd(std::size_t at) const {
    char quote = 0;
    for (std::size_t i = at + 1; i < s_.size(); ++i) {
      char c = s_[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        // Quotes count only as an attribute's value.
        if (i > 0 && (s_[i - 1] == '=' || isSpace(s_[i - 1]))) quote = c;
      } else if (c == '>') {
        return i + 1;
      }
    }
    return s_.size();
  }

  std::size_t closingTag(std::size_t from, std::string_view name) const {
    for (std::size_t i = s_.find("</", from); i != std::string_view::npos;
         i = s_.find("</", i + 2)) {
      if (i + 2 + name.size() > s_.size()) break;
      bool same = true;
      for (std::size_t k = 0; k < name.size() && same; ++k)
        same = std::tolower(static_cast<unsigned char>(s_[i + 2 + k])) == name[k];
      if (same) return i;
    }
    return s_.size();
  }

  void emit(std::string_view text) {
    if (rewrite_) out_ += text;
  }
  int depth() const { return kept_ + static_cast<int>(closedFormatting_.size()); }
  void note() { maxDepth_ = std::max(maxDepth_, depth()); }
  bool dropping() const { return dropFrom_ != std::string_view::npos; }

  void push(std::string name, bool implied = false) {
    bool keep = !dropping() && depth() + 2 < limits_.maxDepth;  // html and body above
    if (!keep && !dropping()) dropFrom_ = stack_.size();
    if (keep) {
      ++kept_;
      if (among(name, kMarkers)) ++markers_;
      if (name == "svg" || name == "math") ++foreign_;
      // A parent that the parser adds by its rules is written out, so that it is made here.
      if (implied && rewrite_) out_ += "<" + name + ">";
    } else if (!implied) {
      ++flattened_;
      // The words of a block left out stay apart from those around it.
      if (rewrite_ && isSpecial(name)) out_ += ' ';
    }
    ++counts_[name];
    stack_.push_back({std::move(name), keep, implied});
    note();
  }

  // Pops the elements above stack position `at` and the one there; `explicitLast`: the page's
  // own end tag closes that one.
  void popTo(std::size_t at, bool explicitLast) {
    while (stack_.size() > at) {
      Open o = std::move(stack_.back());
      stack_.pop_back();
      if (auto c = counts_.find(o.name); c != counts_.end() && --c->second == 0) counts_.erase(c);
      bool last = stack_.size() == at;
      if (stack_.size() <= dropFrom_) dropFrom_ = std::string_view::npos;
      if (!o.kept) continue;
      --kept_;
      if (o.name == "svg" || o.name == "math") --foreign_;
      if (among(o.name, kMarkers)) {
        --markers_;
        std::erase_if(closedFormatting_, [&](const auto& f) { return f.second > markers_; });
      }
      if (rewrite_) {
        if (!(last && explicitLast)) out_ += "</" + o.name + ">";
      } else if (among(o.name, kFormatting) && !(last && explicitLast)) {
        closedFormatting_.emplace_back(o.name, markers_);
      }
    }
  }

  // The parser reopens the formatting elements closed implicitly, inside the current one.
  void reconstruct() {
    if (closedFormatting_.empty()) return;
    auto reopened = std::exchange(closedFormatting_, {});
    for (auto& [name, markers] : reopened) {
      if (markers != markers_) continue;
      ++elements_;  // the parser makes them anew: they count
      push(name, true);
    }
  }

  // Where `name` is open, searching from the top and stopping at `boundaries` (or, with
  // `stopAtSpecial`, at any special element); npos when it is not reached.
  template <std::size_t N>
  std::size_t find(std::string_view name, const std::array<std::string_view, N>& boundaries,
                   bool stopAtSpecial = false) const {
    if (!counts_.count(std::string(name))) return std::string_view::npos;
    std::size_t bottom = stack_.size() > kSearchWindow ? stack_.size() - kSearchWindow : 0;
    for (std::size_t i = stack_.size(); i-- > bottom;) {
      const std::string& n = stack_[i].name;
      if (n == name) return i;
      if (among(n, boundaries) || (stopAtSpecial && isSpecial(n))) break;
    }
    return std::string_view::npos;
  }
  bool specialAbove(std::size_t at) const {
    for (std::size_t i = at + 1; i < stack_.size(); ++i)
      if (isSpecial(stack_[i].name)) return true;
    return false;
  }
  std::size_t nearestTable() const {
    static constexpr std::array<std::string_view, 1> kTemplate = {"template"};
    return find("table", kTemplate);
  }
  const std::string& top() const {
    static const std::string kNone;
    return stack_.empty() ? kNone : stack_.back().name;
  }

  void closeP() {
    static constexpr std::array<std::string_view, 10> kButtonScope = {
        "applet", "caption", "html",   "table",    "td",
        "th",     "marquee", "object", "template", "button"};
    std::size_t p = find("p", kButtonScope);
    if (p != std::string_view::npos) popTo(p, false);
  }

  // False when the element budget ran out at this tag: the page ends before it.
  bool startTag(const std::string& name, std::string_view tag, bool selfClosing, std::size_t at) {
    if (++elements_ > limits_.maxElements || ++tags_ > 3 * limits_.maxElements) {
      cutAt_ = at;
      stopped_ = true;
      return false;
    }
    if (name == "html" || name == "body" || name == "head") return emit(tag), true;
    // A table open further down than a search goes still counts.
    bool inTable = counts_.count("table") > 0;
    if (among(name, kTableParts) && !inTable) return emit(tag), true;  // the parser ignores it
    if (among(name, kClosesP)) closeP();
    if (among(name, kHeadings) && among(top(), kHeadings)) popTo(stack_.size() - 1, false);
    if ((name == "li" && counts_.count("li")) ||
        ((name == "dd" || name == "dt") && (counts_.count("dd") || counts_.count("dt")))) {
      std::size_t bottom = stack_.size() > kSearchWindow ? stack_.size() - kSearchWindow : 0;
      for (std::size_t i = stack_.size(); i-- > bottom;) {
        const std::string& n = stack_[i].name;
        if (n == name || (name != "li" && (n == "dd" || n == "dt"))) {
          popTo(i, false);
          break;
        }
        if (isSpecial(n) && n != "address" && n != "div" && n != "p") break;
      }
    }
    if ((name == "option" || name == "optgroup") && top() == "option")
      popTo(stack_.size() - 1, false);
    if (name == "button") {
      std::size_t b = find("button", kScope);
      if (b != std::string_view::npos) popTo(b, false);
    }
    if (name == "a") {
      std::size_t a = find("a", kMarkers);
      if (a != std::string_view::npos) {
        if (!specialAbove(a)) {
          popTo(a, false);
        } else if (rewrite_) {
          ++skipLinkEnds_;  // a link inside a link's block: left out, as its end tag
          ++flattened_;
          return true;
        }
      }
    }
    if (name == "table" && inTable) {
      // A table straight inside a table (not in a cell) ends the one before.
      std::size_t bottom = stack_.size() > kSearchWindow ? stack_.size() - kSearchWindow : 0;
      for (std::size_t i = stack_.size(); i-- > bottom;) {
        const std::string& n = stack_[i].name;
        if (n == "td" || n == "th" || n == "caption") break;
        if (n == "table") {
          popTo(i, false);
          break;
        }
      }
    }
    bool row = name == "tr", cell = name == "td" || name == "th";
    if (row || cell || name == "tbody" || name == "thead" || name == "tfoot") {
      auto context = [&](auto stopAt) {
        while (!stack_.empty() && !stopAt(top())) popTo(stack_.size() - 1, false);
      };
      if (cell)
        context([](const std::string& n) {
          return n == "tr" || n == "tbody" || n == "thead" || n == "tfoot" || n == "table";
        });
      else if (row)
        context([](const std::string& n) {
          return n == "tbody" || n == "thead" || n == "tfoot" || n == "table";
        });
      else
        context([](const std::string& n) { return n == "table"; });
    }
    bool block = isSpecial(name) || among(name, kTableParts);
    if (among(name, kVoid) || (selfClosing && foreign_ > 0)) {
      if (!block) reconstruct();
      // A void element adds no depth; a self-closed one is dropped with its dropped parent.
      if (among(name, kVoid) || !dropping()) emit(tag);
      return true;
    }
    if (!block) reconstruct();
    if ((row || cell) && top() == "table") push("tbody", true);
    if (cell && top() != "tr") push("tr", true);
    push(name);
    if (stack_.back().kept) emit(tag);
    return true;
  }

  void endTag(const std::string& name, std::string_view tag) {
    if (++tags_ > 3 * limits_.maxElements) {
      cutAt_ = at_;
      stopped_ = true;
      return;
    }
    if (name == "a" && skipLinkEnds_ > 0) {
      --skipLinkEnds_;
      return;
    }
    std::size_t at = std::string_view::npos;
    if (among(name, kFormatting)) {
      at = find(name, kScope);
      if (at != std::string_view::npos && specialAbove(at)) {
        // The parser would move the blocks inside it out: measuring, that makes nothing
        // deeper; rewriting, the element stays open until an end tag of an outer one.
        if (!rewrite_) emit(tag);
        return;
      }
      if (at == std::string_view::npos && !rewrite_) {
        for (std::size_t i = closedFormatting_.size(); i-- > 0;)
          if (closedFormatting_[i].first == name) {
            closedFormatting_.erase(closedFormatting_.begin() + static_cast<long>(i));
            break;
          }
      }
    } else if (name == "table" || among(name, kTableParts) || name == "caption") {
      static constexpr std::array<std::string_view, 3> kTableScope = {"html", "table", "template"};
      at = name == "table" ? nearestTable() : find(name, kTableScope);
    } else if (name == "body" || name == "html" || name == "br" || name == "p") {
      if (name == "p") at = find("p", kScope);
    } else if (isSpecial(name) || among(name, kClosesP)) {
      at = find(name, kScope);
    } else {
      at = find(name, kScope, true);
    }
    if (at == std::string_view::npos) return emit(tag);
    bool kept = stack_[at].kept;
    popTo(at, true);
    if (kept)
      emit(tag);
    else if (isSpecial(name))
      emit(" ");
  }
};

}  // namespace

LimitedTree limitTree(std::string_view html, const TreeLimits& limits) {
  LimitedTree out;
  Walker measure(html, limits, false);
  measure.run();
  // The measure may count up to a quarter too few (a <p> that a table does not close without a
  // doctype), so a page above half the limit is written anew.
  if (measure.maxDepth_ <= limits.maxDepth / 2 && measure.cutAt_ == 0) {
    out.html = std::string(html);
    return out;
  }
  Walker rewrite(html, limits, true);
  rewrite.run();
  out.html = std::move(rewrite.out_);
  out.flattened = rewrite.flattened_;
  out.cutAt = rewrite.cutAt_;
  return out;
}

}  // namespace korva::web
