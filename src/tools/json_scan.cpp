/*
 * Reads a JSON text by recursive descent to tell where things stand and what is wrong first, not
 * to build values. scanJson runs a Scanner once over the text: value hands over to object, array,
 * text or number, and object and array call value again for what they hold. On the way the
 * JsonScan gets the position of each member and element, keyed by a pointer such as /teams/0/name,
 * and the repeated keys. The first fault ends the scan, and what was recorded before it stays for
 * JsonScan::at to look up.
 */
#include "tools/json_scan.h"

#include <cstdint>
#include <unordered_set>

#include "platform/json_read.h"
#include "tools/document_check.h"

namespace korva::tools {

namespace {

// The length of the valid UTF-8 sequence at `i`, or 0.
std::size_t utf8Length(std::string_view s, std::size_t i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t n = c >= 0xC2 && c <= 0xDF   ? 2
                  : c >= 0xE0 && c <= 0xEF ? 3
                  : c >= 0xF0 && c <= 0xF4 ? 4
                                           : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  // Overlong forms and surrogates.
  if (c == 0xE0 && b(i + 1) < 0xA0) return 0;
  if (c == 0xED && b(i + 1) > 0x9F) return 0;
  if (c == 0xF0 && b(i + 1) < 0x90) return 0;
  // F4 90 would already lie past U+10FFFF, the last code point.
  if (c == 0xF4 && b(i + 1) > 0x8F) return 0;
  return n;
}

std::string hexByte(unsigned char c) {
  static const char* digits = "0123456789abcdef";
  return std::string("\\x") + digits[c >> 4] + digits[c & 15];
}

// U+00E9 gives C3 A9: its upper bits, 3, go into the lead byte and its lower six, 29 in
// hexadecimal, into the continuation byte.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// i_ is the next unread byte. A method that returns true has moved it past what it read; one that
// returns false has recorded a problem, and its callers have to return at once. The text and the
// JsonScan are only referred to, so both have to outlive the scanner.
class Scanner {
 public:
  Scanner(std::string_view text, JsonScan& out) : s_(text), out_(out) {}

  void run() {
    space();
    if (i_ >= s_.size()) {
      fail(i_, "the file is empty: no document");
      return;
    }
    if (!value("", 1)) return;
    space();
    if (i_ < s_.size()) fail(i_, "more text after the end of the document");
  }

 private:
  std::string_view s_;
  JsonScan& out_;
  std::size_t i_ = 0;
  // A cursor that moves forward for the positions asked in text order.
  std::size_t curOffset_ = 0;
  TextPosition cur_{};
  // Where the last text value ended (its closing quote), for "unescaped quote".
  std::size_t lastTextClose_ = std::string::npos;

  // Starts over from the beginning when asked for an earlier offset, as for a fault reported at an
  // opening quote. Offsets in rising order cost one pass in all.
  TextPosition pos(std::size_t offset) {
    if (offset < curOffset_) {
      curOffset_ = 0;
      cur_ = {};
    }
    while (curOffset_ < offset && curOffset_ < s_.size()) {
      unsigned char c = static_cast<unsigned char>(s_[curOffset_]);
      if (c == '\n') {
        ++cur_.line;
        cur_.column = 1;
      } else if ((c & 0xC0) != 0x80) {
        // Continuation bytes don't count, so a column is a code point: a two-byte é moves it on by
        // one.
        ++cur_.column;
      }
      ++curOffset_;
    }
    return cur_;
  }

  bool fail(std::size_t at, std::string what) {
    if (!out_.problem) out_.problem = JsonProblem{pos(at), std::move(what)};
    return false;
  }

  void space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
      ++i_;
  }

  bool at(char c) const { return i_ < s_.size() && s_[i_] == c; }

  // A word where a value or key should be: its first few characters, quoted.
  std::string wordAt(std::size_t k) const {
    std::size_t e = k;
    while (e < s_.size() && e - k < 20 &&
           (std::isalnum(static_cast<unsigned char>(s_[e])) || s_[e] == '_' || s_[e] == '-'))
      ++e;
    return escapedText(s_.substr(k, e == k ? 1 : e - k));
  }

  bool value(const std::string& pointer, std::size_t depth) {
    // The root is level 1 and each nested value one more, plain values included. The limit bounds
    // the recursion and with it the use of the stack.
    if (depth > kMaxJsonDepth)
      return fail(i_, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    if (i_ >= s_.size()) return fail(i_, "the text ends before the document does");
    char c = s_[i_];
    switch (c) {
      case '{':
        return object(pointer, depth);
      case '[':
        return array(pointer, depth);
      case '"': {
        std::string ignored;
        if (!text(ignored)) return false;
        // i_ is just past the closing quote here. Values set this and keys don't; next uses it to
        // recognise a quote that ended a text early.
        lastTextClose_ = i_ - 1;
        return true;
      }
      case '\'':
        return fail(i_, "a text in single quotes: JSON needs double quotes");
      case '/':
        return fail(i_, "a comment: JSON has no comments");
      case '}':
      case ']':
        return fail(i_, std::string("a value is missing before ") + c);
      case ',':
        return fail(i_, "a value is missing before ,");
      default:
        break;
    }
    if (c == '-' || (c >= '0' && c <= '9')) return number();
    for (const char* word : {"true", "false", "null"}) {
      std::string_view w(word);
      if (s_.substr(i_, w.size()) == w) {
        i_ += w.size();
        return true;
      }
    }
    return fail(i_, "unknown word \"" + wordAt(i_) + "\": a text needs double quotes");
  }

  bool number() {
    std::size_t start = i_;
    if (at('-')) ++i_;
    auto digits = [&] {
      std::size_t d = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      return i_ - d;
    };
    std::size_t whole = i_;
    if (digits() == 0) return fail(start, "a malformed number");
    // The digits are counted without the sign: 0, -0 and 0.5 pass, 01 and -01 do not.
    if (s_[whole] == '0' && i_ - whole > 1) return fail(start, "a number with a leading zero");
    if (at('.')) {
      ++i_;
      if (digits() == 0) return fail(start, "a malformed number (no digit after the point)");
    }
    if (at('e') || at('E')) {
      ++i_;
      if (at('+') || at('-')) ++i_;
      if (digits() == 0) return fail(start, "a malformed number (no digit in its exponent)");
    }
    return true;
  }

  // A text from its opening quote; `out` gets its decoded value.
  bool text(std::string& out) {
    // Remembered because a text that isn't closed is reported at its opening quote, not where the
    // reading stopped.
    std::size_t open = i_++;
    while (i_ < s_.size()) {
      unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c == '\\') {
        if (i_ + 1 >= s_.size()) break;
        char e = s_[i_ + 1];
        static const std::string_view simple = "\"\\/bfnrt";
        // The two strings run in parallel: n is at index 5 of `simple`, and index 5 of `plain` is
        // the line break.
        if (simple.find(e) != std::string_view::npos) {
          static const std::string_view plain = "\"\\/\b\f\n\r\t";
          out += plain[simple.find(e)];
          i_ += 2;
          continue;
        }
        if (e == 'u') {
          std::uint32_t cp = 0;
          for (int k = 0; k < 4; ++k) {
            char h = i_ + 2 + k < s_.size() ? s_[i_ + 2 + k] : ' ';
            if (!std::isxdigit(static_cast<unsigned char>(h)))
              return fail(i_, "a malformed \\u escape (four hexadecimal digits follow \\u)");
            cp = cp * 16 + static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(h))
                                                          ? h - '0'
                                                          : std::tolower(h) - 'a' + 10);
          }
          appendUtf8(out, cp);
          i_ += 6;
          continue;
        }
        return fail(i_, "an unknown escape \"\\" + escapedText(s_.substr(i_ + 1, 1)) +
                            "\" in a text (a backslash is written \\\\)");
      }
      // A raw tab falls under this rule too and has to be written \t.
      if (c < 0x20) {
        if (c == '\n' || c == '\r')
          return fail(open,
                      "a text that is not closed on its line (a missing closing quote, or "
                      "a line break in a text, which is written \\n)");
        return fail(i_, "a control character " + hexByte(c) + " inside a text");
      }
      std::size_t n = utf8Length(s_, i_);
      if (n == 0)
        return fail(i_, "the byte " + hexByte(c) +
                            " is not UTF-8 (the file is saved in another encoding; save it as "
                            "UTF-8)");
      out.append(s_.substr(i_, n));
      i_ += n;
    }
    return fail(open, "a text that is never closed (a missing closing quote)");
  }

  // After a member or element: a comma, the closing bracket, or a fault worded by what stands.
  bool next(char close, bool& more) {
    space();
    if (at(',')) {
      std::size_t comma = i_++;
      space();
      if (at(close)) return fail(comma, std::string("a trailing comma before ") + close);
      more = true;
      return true;
    }
    if (at(close)) {
      ++i_;
      more = false;
      return true;
    }
    if (i_ >= s_.size()) return fail(i_, std::string("the text ends before the closing ") + close);
    // A text value followed at once by more text: a quote inside it ended it early.
    if (lastTextClose_ != std::string::npos && s_[i_] != '"' && s_[i_] != '{' && s_[i_] != '[') {
      std::size_t k = lastTextClose_ + 1;
      while (k < i_ && (s_[k] == ' ' || s_[k] == '\t')) ++k;
      if (k == i_ && s_[i_] != '\n' && s_[i_] != '\r')
        return fail(lastTextClose_, "an unescaped quote inside a text (write \\\")");
    }
    if (s_[i_] == '"' || s_[i_] == '{' || s_[i_] == '[')
      return fail(
          i_, std::string("a missing comma before this ") + (close == '}' ? "member" : "element"));
    if (close == ']' && s_[i_] == '}') return fail(i_, "} where the list's ] is expected");
    if (close == '}' && s_[i_] == ']') return fail(i_, "] where the record's } is expected");
    return fail(i_, std::string("\"") + escapedText(s_.substr(i_, 1)) + "\" where , or " + close +
                        " is expected");
  }

  bool object(const std::string& pointer, std::size_t depth) {
    ++i_;
    std::unordered_map<std::string, TextPosition> seen;
    space();
    if (at('}')) {
      ++i_;
      return true;
    }
    while (true) {
      space();
      lastTextClose_ = std::string::npos;
      if (i_ >= s_.size()) return fail(i_, "the text ends before the closing }");
      if (at('\'')) return fail(i_, "a key in single quotes: JSON needs double quotes");
      if (!at('"')) {
        if (std::isalpha(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')
          return fail(i_, "a key without quotes (\"" + wordAt(i_) + "\"): keys need double quotes");
        return fail(i_, "a key in double quotes is expected here");
      }
      std::size_t keyAt = i_;
      std::string key;
      if (!text(key)) return false;
      TextPosition p = pos(keyAt);
      std::string member = pointer + "/" + pointerToken(key);
      if (auto [it, fresh] = seen.emplace(key, p); !fresh)
        out_.duplicates.push_back({member, it->second, p});
      // The position is where the key starts, not its value; for a repeated key the last one
      // stays.
      out_.positions[member] = p;
      space();
      if (!at(':')) {
        if (at('"') || at(',') || at('}')) return fail(i_, "a missing : after the key");
        return fail(i_, "a missing : after the key");
      }
      ++i_;
      space();
      lastTextClose_ = std::string::npos;
      if (!value(member, depth + 1)) return false;
      bool more = false;
      if (!next('}', more)) return false;
      if (!more) return true;
    }
  }

  bool array(const std::string& pointer, std::size_t depth) {
    ++i_;
    space();
    if (at(']')) {
      ++i_;
      return true;
    }
    for (std::size_t n = 0;; ++n) {
      space();
      lastTextClose_ = std::string::npos;
      std::string element = pointer + "/" + std::to_string(n);
      // An element has no key, so its position is the first byte of its value. It is recorded
      // before the value is read, so an element with a fault inside has one too.
      out_.positions[element] = pos(i_);
      if (!value(element, depth + 1)) return false;
      bool more = false;
      if (!next(']', more)) return false;
      if (!more) return true;
    }
  }
};

}  // namespace

// Climbs to the nearest recorded parent: if /teams/3/name isn't there, /teams/3 is tried, then
// /teams. The root has no entry and gives a default TextPosition. A pointer that isn't empty has
// to begin with /, as each round cuts at the last one.
TextPosition JsonScan::at(const std::string& pointer) const {
  std::string p = pointer;
  while (!p.empty()) {
    if (auto it = positions.find(p); it != positions.end()) return it->second;
    p.resize(p.rfind('/'));
  }
  return {};
}

JsonScan scanJson(std::string_view text) {
  JsonScan out;
  // A byte order mark is not part of the document.
  std::size_t skip = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  // Positions count from after the mark, so they are the same with or without it.
  Scanner(text.substr(skip), out).run();
  return out;
}

// Counts lines and columns by the same rules as Scanner::pos but from the start on each call,
// which suits single lookups. An offset past the end gives the position of the end.
TextPosition positionOf(std::string_view text, std::size_t offset) {
  TextPosition p;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++p.line;
      p.column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++p.column;
    }
  }
  return p;
}

// Makes text fit for a message: control characters other than tab, DEL and bytes that aren't valid
// UTF-8 become \xNN, and the rest is copied as it stands.
std::string escapedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && c != '\t') {
      out += hexByte(c);
      ++i;
      continue;
    }
    std::size_t n = utf8Length(text, i);
    // A bad byte is passed over alone, so valid text right after it is kept: the bytes FF 41 give
    // \xffA.
    if (n == 0 || c == 0x7F) {
      out += hexByte(c);
      ++i;
      continue;
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace korva::tools
