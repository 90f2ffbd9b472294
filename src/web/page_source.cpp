#include "web/page_source.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>

#include "platform/types.h"
#include "web/page_tree.h"

namespace korva::web {

namespace {

constexpr std::size_t kMaxStylesheets = 16;  // addresses listed per page at most

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}
bool startsWithNoCase(std::string_view s, std::size_t at, std::string_view prefix) {
  if (s.size() - std::min(at, s.size()) < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lower(s[at + i]) != prefix[i]) return false;
  return true;
}
// Where `needle` (lower case) starts at or after `from`, ignoring case; npos when it does not.
std::size_t findNoCase(std::string_view s, std::string_view needle, std::size_t from) {
  for (std::size_t i = from; i + needle.size() <= s.size(); ++i)
    if (startsWithNoCase(s, i, needle)) return i;
  return std::string_view::npos;
}

// --- CSS ------------------------------------------------------------------------------------

bool isIdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// A weight of 1 to 1000 written as a plain number; 0 for anything else.
int plainWeight(std::string_view token) {
  if (token.empty() || token.size() > 4) return 0;
  int n = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), n);
  if (ec != std::errc() || end != token.data() + token.size() || n < 1 || n > 1000) return 0;
  return n;
}

// litehtml reads "600" as 400 but "600.0" as 600, the same weight to any browser.
std::string weightValue(std::string_view value) {
  std::size_t a = 0, b = value.size();
  while (a < b && isSpace(value[a])) ++a;
  std::size_t e = a;
  while (e < b && !isSpace(value[e]) && value[e] != '!') ++e;
  if (plainWeight(value.substr(a, e - a)) == 0) return std::string(value);
  return std::string(value.substr(0, e)) + ".0" + std::string(value.substr(e));
}

// The `font` shorthand takes only keywords for the weight in litehtml: each plain weight
// becomes the keyword litehtml maps closest to it.
std::string shorthandValue(std::string_view value) {
  std::string out;
  std::size_t i = 0;
  while (i < value.size()) {
    if (isSpace(value[i])) {
      out += value[i++];
      continue;
    }
    std::size_t e = i;
    while (e < value.size() && !isSpace(value[e])) ++e;
    std::string_view token = value.substr(i, e - i);
    int n = plainWeight(token);
    if (n == 0 || token.size() != 3)
      out += token;
    else
      out += n <= 300 ? "lighter" : n <= 500 ? "normal" : n == 600 ? "bolder" : "bold";
    i = e;
  }
  return out;
}

// Rewrites the font weights of the declarations in `css`; `inBlock` is true for a style
// attribute (declarations only).
std::string rewriteWeights(std::string_view css, bool inBlock) {
  std::string out;
  out.reserve(css.size() + 16);
  bool declStart = inBlock;
  std::size_t i = 0;
  while (i < css.size()) {
    char c = css[i];
    if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
      std::size_t end = css.find("*/", i + 2);
      end = end == std::string_view::npos ? css.size() : end + 2;
      out += css.substr(i, end - i);
      i = end;
      continue;
    }
    if (c == '"' || c == '\'') {
      std::size_t end = i + 1;
      while (end < css.size() && css[end] != c) end += css[end] == '\\' ? 2 : 1;
      end = std::min(css.size(), end + 1);
      out += css.substr(i, end - i);
      i = end;
      declStart = false;
      continue;
    }
    if (c == '{' || c == ';') declStart = true;
    if (c == '}') declStart = false;
    if (isSpace(c) || c == '{' || c == ';' || c == '}') {
      out += c;
      ++i;
      continue;
    }
    if (declStart && (std::isalpha(static_cast<unsigned char>(c)) || c == '-')) {
      std::size_t e = i;
      while (e < css.size() && isIdentChar(css[e])) ++e;
      std::string name = lowered(css.substr(i, e - i));
      std::size_t colon = e;
      while (colon < css.size() && isSpace(css[colon])) ++colon;
      out += css.substr(i, e - i);
      i = e;
      declStart = false;
      if ((name != "font-weight" && name != "font") || colon >= css.size() || css[colon] != ':')
        continue;
      std::size_t vEnd = colon + 1;
      while (vEnd < css.size() && css[vEnd] != ';' && css[vEnd] != '}' && css[vEnd] != '"' &&
             css[vEnd] != '\'')
        ++vEnd;
      std::string_view value = css.substr(colon + 1, vEnd - colon - 1);
      out += css.substr(e, colon + 1 - e);
      out += name == "font" ? shorthandValue(value) : weightValue(value);
      i = vEnd;
      continue;
    }
    declStart = false;
    out += c;
    ++i;
  }
  return out;
}

// The largest number a style or a size attribute may give: far more than any page needs, far
// from where the layout's integers overflow (a font size times 4/3, a length times 64).
constexpr double kMaxCssNumber = 100000;
// Cells spanning more columns or rows than this span this many (as browsers clamp them).
constexpr double kMaxSpan = 1000;

std::string clampedNumber(double v, double limit) {
  v = std::clamp(v, -limit, limit);
  return std::to_string(saturatingCast<long long>(v));
}

// `css` with every number beyond the limit (as 1e18px, 2147483647pt) brought within it; hex
// colours, names with digits, strings and comments stay as they are.
std::string clampNumbers(std::string_view css) {
  std::string out;
  std::size_t i = 0, copied = 0;
  while (i < css.size()) {
    char c = css[i];
    if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
      std::size_t end = css.find("*/", i + 2);
      i = end == std::string_view::npos ? css.size() : end + 2;
      continue;
    }
    if (c == '"' || c == '\'') {
      std::size_t end = i + 1;
      while (end < css.size() && css[end] != c) end += css[end] == '\\' ? 2 : 1;
      i = std::min(css.size(), end + 1);
      continue;
    }
    bool digit =
        std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && i + 1 < css.size() && std::isdigit(static_cast<unsigned char>(css[i + 1])));
    char before = i > 0 ? css[i - 1] : ' ';
    // A sign before the number is kept as it is ("-1e18px"); a "-" inside a name is no sign.
    if ((before == '-' || before == '+') && (i < 2 || !isIdentChar(css[i - 2]))) before = ' ';
    if (!digit || isIdentChar(before) || before == '#' || before == '.') {
      ++i;
      continue;
    }
    // The whole run of digits, dots and exponents ("6e6e6" too): a clamped number must not
    // leave a tail that joins it into a new number, so that clamping twice changes nothing.
    std::size_t e = i;
    while (e < css.size()) {
      if (std::isdigit(static_cast<unsigned char>(css[e])) || css[e] == '.') {
        ++e;
      } else if (e + 1 < css.size() && (css[e] == 'e' || css[e] == 'E') &&
                 (std::isdigit(static_cast<unsigned char>(css[e + 1])) ||
                  ((css[e + 1] == '+' || css[e + 1] == '-') && e + 2 < css.size() &&
                   std::isdigit(static_cast<unsigned char>(css[e + 2]))))) {
        e += 2;
      } else {
        break;
      }
    }
    double v = std::strtod(std::string(css.substr(i, e - i)).c_str(), nullptr);
    if (!(v <= kMaxCssNumber)) {
      out += css.substr(copied, i - copied);
      out += clampedNumber(v, kMaxCssNumber);
      copied = e;
    }
    i = e;
  }
  if (copied == 0) return std::string(css);
  out += css.substr(copied);
  return out;
}

// A selector longer than this is replaced by one that matches nothing: the layout library parses
// a selector by recursion over its combinators, copying what is left at every step, so that a
// selector of 100 KB takes gigabytes. Real selectors are a few dozen characters.
constexpr std::size_t kMaxPrelude = 1024;

// `css` with every rule prelude (a selector list, an at-rule's condition) over kMaxPrelude
// replaced: a style rule's by a selector of no element, an at-rule's by a media type the view
// is not.
std::string limitSelectors(std::string_view css) {
  std::string out;
  std::size_t start = 0, copied = 0;
  int depth = 0;
  for (std::size_t i = 0; i < css.size(); ++i) {
    char c = css[i];
    if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
      std::size_t end = css.find("*/", i + 2);
      i = end == std::string_view::npos ? css.size() : end + 1;
      continue;
    }
    // Quotes are not followed: a quote left open would hide the rest from this pass, not from
    // the parser. Outside any block the parser runs a selector on over semicolons.
    if (c == '}') depth = std::max(0, depth - 1);
    if ((c == ';' && depth > 0) || c == '}') start = i + 1;
    if (c != '{') continue;
    ++depth;
    std::string_view prelude = css.substr(start, i - start);
    if (prelude.size() > kMaxPrelude) {
      std::size_t lead = 0;
      while (lead < prelude.size() && isSpace(prelude[lead])) ++lead;
      bool atRule = lead < prelude.size() && prelude[lead] == '@';
      out += css.substr(copied, start - copied);
      out += atRule ? "@media print " : "korva-none ";
      copied = i;
    }
    start = i + 1;
  }
  if (copied == 0) return std::string(css);
  out += css.substr(copied);
  return out;
}

// --- HTML -------------------------------------------------------------------------------------

struct Attribute {
  std::string name;            // lower case
  std::string value;           // as written (entities not decoded)
  std::size_t valueStart = 0;  // in the tag's text; valueEnd == valueStart when no value
  std::size_t valueEnd = 0;
};

struct Tag {
  std::string name;  // lower case
  std::vector<Attribute> attributes;
  std::size_t end = 0;  // one past '>' in the page
  const Attribute* find(std::string_view n) const {
    for (const auto& a : attributes)
      if (a.name == n) return &a;
    return nullptr;
  }
  std::string value(std::string_view n) const {
    const Attribute* a = find(n);
    return a ? a->value : std::string();
  }
};

// The open tag starting at `at` ('<' followed by a letter).
Tag readTag(std::string_view s, std::size_t at) {
  Tag t;
  std::size_t i = at + 1;
  while (i < s.size() && (isIdentChar(s[i]) || s[i] == ':')) t.name += lower(s[i++]);
  while (i < s.size() && s[i] != '>') {
    if (isSpace(s[i]) || s[i] == '/') {
      ++i;
      continue;
    }
    Attribute a;
    while (i < s.size() && !isSpace(s[i]) && s[i] != '=' && s[i] != '>' && s[i] != '/')
      a.name += lower(s[i++]);
    std::size_t j = i;
    while (j < s.size() && isSpace(s[j])) ++j;
    if (j < s.size() && s[j] == '=') {
      ++j;
      while (j < s.size() && isSpace(s[j])) ++j;
      if (j < s.size() && (s[j] == '"' || s[j] == '\'')) {
        char q = s[j];
        std::size_t close = s.find(q, j + 1);
        if (close == std::string_view::npos) close = s.size();
        a.valueStart = j + 1 - at;
        a.valueEnd = close - at;
        a.value = std::string(s.substr(j + 1, close - j - 1));
        i = std::min(s.size(), close + 1);
      } else {
        std::size_t e = j;
        while (e < s.size() && !isSpace(s[e]) && s[e] != '>') ++e;
        a.valueStart = j - at;
        a.valueEnd = e - at;
        a.value = std::string(s.substr(j, e - j));
        i = e;
      }
    } else {
      a.valueStart = a.valueEnd = i - at;
    }
    if (!a.name.empty()) t.attributes.push_back(std::move(a));
  }
  t.end = std::min(s.size(), i + 1);
  return t;
}

bool isBlockTag(std::string_view name) {
  static constexpr std::string_view kBlocks[] = {
      "address", "article", "aside", "blockquote", "body",    "center",   "dd",         "details",
      "dialog",  "dir",     "div",   "dl",         "dt",      "fieldset", "figcaption", "figure",
      "footer",  "form",    "h1",    "h2",         "h3",      "h4",       "h5",         "h6",
      "header",  "hgroup",  "hr",    "html",       "li",      "main",     "menu",       "nav",
      "ol",      "p",       "pre",   "section",    "summary", "table",    "tbody",      "td",
      "tfoot",   "th",      "thead", "tr",         "ul",      "caption"};
  return std::find(std::begin(kBlocks), std::end(kBlocks), name) != std::end(kBlocks);
}

// An attribute value (as written in the page) inside double quotes.
std::string quotedValue(std::string_view raw) {
  std::string out;
  for (char c : raw) {
    if (c == '"')
      out += "&quot;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// A CSS length from a width or height attribute: "560" or "560px" as pixels, "100%" as is.
std::string attributeLength(const std::string& v, const char* fallback) {
  std::size_t digits = 0;
  while (digits < v.size() && std::isdigit(static_cast<unsigned char>(v[digits]))) ++digits;
  if (digits == 0 || digits > 5) return fallback;
  std::string rest = lowered(v.substr(digits));
  if (rest.empty() || rest == "px") return v.substr(0, digits) + "px";
  if (rest == "%") return v.substr(0, digits) + "%";
  return fallback;
}

// The placeholder of an embedded video or frame: a dark block as large as the embed, with a
// play mark and the host of its address; a tap on it is reported as an embed.
// The pixels of a "height: Npx" declaration in a style attribute; 0 when it has none.
double styleHeight(const std::string& style) {
  std::string s = lowered(style);
  for (std::size_t at = s.find("height"); at != std::string::npos; at = s.find("height", at + 6)) {
    if (at > 0 && (isIdentChar(s[at - 1]))) continue;  // max-height, line-height
    std::size_t i = at + 6;
    while (i < s.size() && isSpace(s[i])) ++i;
    if (i >= s.size() || s[i] != ':') continue;
    double px = std::atof(s.c_str() + i + 1);
    if (px > 0 && s.find("px", i) != std::string::npos) return px;
  }
  return 0;
}

std::string embedPlaceholder(const Tag& tag, const std::string& src) {
  std::string width = attributeLength(tag.value("width"), "300px");
  std::string height = attributeLength(tag.value("height"), "150px");
  std::string style = clampNumbers(tag.value("style"));
  double h = std::min(styleHeight(style), kMaxCssNumber);
  if (h == 0 && height.back() == 'x') h = std::atof(height.c_str());
  // The play mark and the host (64 high together) sit in the middle of the placeholder.
  int pad = h > 0 ? std::max(0, saturatingCast<int>((h - kEmbedMarkHeight) / 2)) : 40;
  std::string host = hostOf(src);
  // The frame itself, empty, with what the page's rules may select it by.
  std::string out = "<iframe ";
  out += kEmbedFrameAttribute;
  out += "=\"1\"";
  for (const char* name : {"id", "class", "style"}) {
    std::string value = tag.value(name);
    if (value.empty()) continue;
    if (std::string_view(name) == "style") value = rewriteWeights(style, true);
    out += std::string(" ") + name + "=\"" + quotedValue(value) + "\"";
  }
  out += "></iframe><a class=\"korva-embed\" ";
  out += kEmbedAttribute;
  out += "=\"1\" href=\"" + quotedValue(src) + "\" style=\"width:" + width + ";height:" + height +
         ";" + quotedValue(rewriteWeights(style, true)) + "\">";
  out += "<span class=\"korva-play\" style=\"padding-top:" + std::to_string(pad) +
         "px\">\xE2\x96\xB6</span> ";
  out +=
      "<span class=\"korva-host\">" + (host.empty() ? std::string("video") : host) + "</span></a>";
  return out;
}

// A size attribute's value with a number beyond the attribute's limit brought within it; "" when
// it needs no change.
std::string clampedAttribute(const Attribute& a) {
  static constexpr std::string_view kSizes[] = {"width",       "height", "border", "cellpadding",
                                                "cellspacing", "hspace", "vspace", "size"};
  bool span = a.name == "colspan" || a.name == "rowspan" || a.name == "span";
  if (!span && std::find(std::begin(kSizes), std::end(kSizes), a.name) == std::end(kSizes))
    return "";
  std::size_t digits = 0;
  while (digits < a.value.size() && (std::isdigit(static_cast<unsigned char>(a.value[digits])) ||
                                     a.value[digits] == '-' || a.value[digits] == '+'))
    ++digits;
  if (digits == 0) return "";
  double v = std::strtod(a.value.substr(0, digits).c_str(), nullptr);
  double limit = span ? kMaxSpan : kMaxCssNumber;
  if (v <= limit && v >= -limit) return "";
  return clampedNumber(v, limit) + a.value.substr(digits);
}

// The tag's text with its style attribute's font weights rewritten and the numbers of its style
// and size attributes clamped.
std::string tagText(std::string_view s, std::size_t at, const Tag& tag) {
  std::string text(s.substr(at, tag.end - at));
  // From the last attribute to the first, so that the positions before stay right.
  for (auto a = tag.attributes.rbegin(); a != tag.attributes.rend(); ++a) {
    if (a->valueEnd <= a->valueStart) continue;
    std::string value =
        a->name == "style" ? rewriteWeights(clampNumbers(a->value), true) : clampedAttribute(*a);
    if (a->name != "style" && value.empty()) continue;
    text = text.substr(0, a->valueStart) + value + text.substr(a->valueEnd);
  }
  return text;
}

// The end of an element with raw content ("</script>", "</style>", ...): the position of its
// closing tag, or the end of the page.
std::size_t closingTag(std::string_view s, std::size_t from, std::string_view name) {
  std::string needle = "</" + std::string(name);
  std::size_t at = findNoCase(s, needle, from);
  return at == std::string_view::npos ? s.size() : at;
}

std::size_t pastTag(std::string_view s, std::size_t at) {
  std::size_t gt = s.find('>', at);
  return gt == std::string_view::npos ? s.size() : gt + 1;
}

}  // namespace

std::string prepareStylesheet(std::string_view css) {
  auto once = [](std::string_view text) {
    return limitSelectors(clampNumbers(rewriteWeights(text, false)));
  };
  // One step can change what an earlier one sees (a selector replaced, a number shortened, in
  // text that is no stylesheet): the steps are repeated until they change nothing, so that a
  // prepared sheet prepared again stays as it is.
  std::string out = once(css);
  for (int pass = 0; pass < 4; ++pass) {
    std::string again = once(out);
    if (again == out) break;
    out = std::move(again);
  }
  return out;
}

std::vector<std::string> cssImports(std::string_view css) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while ((at = findNoCase(css, "@import", at)) != std::string_view::npos) {
    std::size_t i = at + 7;
    while (i < css.size() && isSpace(css[i])) ++i;
    if (startsWithNoCase(css, i, "url(")) {
      i += 4;
      while (i < css.size() && isSpace(css[i])) ++i;
    }
    if (i < css.size() && (css[i] == '"' || css[i] == '\'')) {
      char q = css[i];
      std::size_t close = css.find(q, i + 1);
      if (close != std::string_view::npos) out.emplace_back(css.substr(i + 1, close - i - 1));
    } else {
      std::size_t close = css.find(')', i);
      if (close != std::string_view::npos) {
        std::string_view v = css.substr(i, close - i);
        while (!v.empty() && isSpace(v.back())) v.remove_suffix(1);
        if (!v.empty()) out.emplace_back(v);
      }
    }
    at = i;
  }
  return out;
}

bool isWebAddress(std::string_view url) {
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;  // no line breaks or controls inside an address
  auto scheme = [&](std::string_view s) {
    return url.size() > s.size() && startsWithNoCase(url, 0, s);
  };
  return scheme("http://") || scheme("https://");
}

std::string hostOf(std::string_view url) {
  std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return "";
  std::string host;
  for (std::size_t i = scheme + 3; i < url.size(); ++i) {
    char c = url[i];
    if (c == '/' || c == ':' || c == '?' || c == '#') break;
    if (c == '@') {
      host.clear();  // user information before the host
      continue;
    }
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return "";
    host += lower(c);
  }
  return host;
}

PreparedPage preparePage(std::string_view s) {
  PreparedPage page;
  std::string& out = page.html;
  out.reserve(s.size() + s.size() / 32);
  auto addSheet = [&](std::string href) {
    if (!href.empty() && page.stylesheets.size() < kMaxStylesheets)
      page.stylesheets.push_back(std::move(href));
  };
  bool lineStart = true;  // a <br> here would make an empty line
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '<') {
      std::size_t next = s.find('<', i);
      if (next == std::string_view::npos) next = s.size();
      std::string_view text = s.substr(i, next - i);
      if (std::any_of(text.begin(), text.end(), [](char c) { return !isSpace(c); }))
        lineStart = false;
      out += text;
      i = next;
      continue;
    }
    if (startsWithNoCase(s, i, "<!--")) {
      std::size_t end = s.find("-->", i + 4);
      end = end == std::string_view::npos ? s.size() : end + 3;
      out += s.substr(i, end - i);
      i = end;
      continue;
    }
    if (i + 1 < s.size() && s[i + 1] == '/') {
      std::size_t end = pastTag(s, i);
      std::size_t n = i + 2;
      std::string name;
      while (n < end && isIdentChar(s[n])) name += lower(s[n++]);
      if (isBlockTag(name)) lineStart = true;
      out += s.substr(i, end - i);
      i = end;
      continue;
    }
    if (i + 1 >= s.size() || !std::isalpha(static_cast<unsigned char>(s[i + 1]))) {
      // "<!DOCTYPE", "<?xml", or a lone '<' in the text.
      char next = i + 1 < s.size() ? s[i + 1] : '\0';
      std::size_t end = next == '!' || next == '?' ? pastTag(s, i) : i + 1;
      if (end == i + 1) lineStart = false;
      out += s.substr(i, end - i);
      i = end;
      continue;
    }
    Tag tag = readTag(s, i);
    const std::string& name = tag.name;
    if (name == "script" || name == "style" || name == "textarea" || name == "title") {
      std::size_t close = closingTag(s, tag.end, name);
      out += tagText(s, i, tag);
      std::string_view content = s.substr(tag.end, close - tag.end);
      if (name == "style") {
        for (auto& href : cssImports(content)) addSheet(std::move(href));
        out += prepareStylesheet(content);
      } else {
        out += content;
      }
      i = close;
      continue;
    }
    if (name == "iframe" || name == "video") {
      std::size_t close = closingTag(s, tag.end, name);
      std::string src = tag.value("src");
      if (src.empty() && name == "video") {
        std::size_t source = findNoCase(s.substr(0, close), "<source", tag.end);
        if (source != std::string_view::npos) src = readTag(s, source).value("src");
      }
      out += embedPlaceholder(tag, src);
      i = close < s.size() ? pastTag(s, close) : close;
      lineStart = true;
      continue;
    }
    if (name == "link" && lowered(tag.value("rel")).find("stylesheet") != std::string::npos)
      addSheet(tag.value("href"));
    if (name == "br" && lineStart) out += "&nbsp;";
    out += tagText(s, i, tag);
    if (name == "br" || isBlockTag(name)) lineStart = true;
    if (name == "img" || name == "input" || name == "svg" || name == "object") lineStart = false;
    i = tag.end;
  }
  LimitedTree tree = limitTree(out);
  page.flattened = tree.flattened;
  page.cut = tree.cutAt > 0;
  if (tree.flattened > 0 || page.cut) out = std::move(tree.html);
  return page;
}

}  // namespace korva::web
