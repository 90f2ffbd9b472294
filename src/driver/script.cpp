#include "driver/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "platform/json_read.h"

namespace korva::driver {
namespace {

std::string_view trim(std::string_view s) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The words are views into s and live no longer than its text. Runs of blanks give no empty words:
// "10  20" yields two.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

bool parseNumber(std::string_view w, double& out) {
  const char* end = w.data() + w.size();
  auto [ptr, ec] = std::from_chars(w.data(), end, out);
  // The whole word has to be used up, which rejects "10px", and the value must be finite, because
  // from_chars also accepts "inf" and "nan".
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

struct Syntax {
  CommandKind kind;
  enum class Args { None, Numbers, Word, Text, Json } args;
  int count = 0;  // how many numbers
  const char* usage;
};

// The transparent comparator std::less<> lets find take a string_view without building a string.
// The table is built once, at the first call.
const std::map<std::string, Syntax, std::less<>>& syntaxes() {
  using A = Syntax::Args;
  static const std::map<std::string, Syntax, std::less<>> table{
      {"wait", {CommandKind::Wait, A::Numbers, 1, "wait MS"}},
      {"tap", {CommandKind::Tap, A::Numbers, 2, "tap X Y"}},
      {"drag", {CommandKind::Drag, A::Numbers, 5, "drag X1 Y1 X2 Y2 MS"}},
      {"tap-text", {CommandKind::TapText, A::Text, 0, "tap-text TEXT"}},
      {"key", {CommandKind::Key, A::Word, 0, "key NAME"}},
      {"notify", {CommandKind::Notify, A::Json, 0, "notify JSON"}},
      {"wait-text", {CommandKind::WaitText, A::Text, 0, "wait-text TEXT"}},
      {"push", {CommandKind::Push, A::Json, 0, "push JSON"}},
      {"push-preview", {CommandKind::PushPreview, A::Json, 0, "push-preview JSON"}},
      {"offline", {CommandKind::Offline, A::None, 0, "offline"}},
      {"online", {CommandKind::Online, A::None, 0, "online"}},
      {"hold", {CommandKind::Hold, A::Text, 0, "hold TEXT"}},
      {"release", {CommandKind::Release, A::Text, 0, "release TEXT"}},
      {"alert-button", {CommandKind::AlertButton, A::Text, 0, "alert-button LABEL"}},
      {"shot", {CommandKind::Shot, A::Text, 0, "shot FILE.png"}},
      {"dump", {CommandKind::Dump, A::Text, 0, "dump FILE.json"}},
      {"quit", {CommandKind::Quit, A::None, 0, "quit"}},
      {"drag-hold", {CommandKind::DragHold, A::Numbers, 5, "drag-hold X1 Y1 X2 Y2 MS"}},
      {"lift", {CommandKind::Lift, A::None, 0, "lift"}},
  };
  return table;
}

// Fills `cmd` from the arguments of one line; returns an error message, empty when fine.
std::string parseArguments(const Syntax& syn, std::string_view rest, Command& cmd) {
  std::string usage = std::string("expected \"") + syn.usage + "\"";
  switch (syn.args) {
    case Syntax::Args::None:
      return rest.empty() ? "" : usage;
    case Syntax::Args::Numbers: {
      auto w = words(rest);
      // The exact count is what lets the runner index numbers without checks, up to numbers[4] for
      // a drag, and lets back() be called below.
      if (static_cast<int>(w.size()) != syn.count) return usage;
      for (auto word : w) {
        double v = 0;
        if (!parseNumber(word, v)) return "not a number: \"" + std::string(word) + "\"";
        cmd.numbers.push_back(v);
      }
      // In these commands the time is the last number; coordinates may be negative.
      bool timed = syn.kind == CommandKind::Wait || syn.kind == CommandKind::Drag ||
                   syn.kind == CommandKind::DragHold;
      if (timed && cmd.numbers.back() < 0) return "a time cannot be negative";
      return "";
    }
    case Syntax::Args::Word: {
      auto w = words(rest);
      if (w.size() != 1) return usage;
      cmd.text = std::string(w[0]);
      return "";
    }
    case Syntax::Args::Text:
      if (rest.empty()) return usage;
      // The text is the rest of the line and keeps its inner blanks. For tap-text, escapes copied
      // from the runner's messages are turned back into characters.
      cmd.text = syn.kind == CommandKind::TapText ? unescapeGlyphs(rest) : std::string(rest);
      // Five characters are the least, one for a name and four for ".png"; testing the size first
      // also keeps size() - 4 from wrapping round.
      if (syn.kind == CommandKind::Shot &&
          (cmd.text.size() < 5 || cmd.text.compare(cmd.text.size() - 4, 4, ".png") != 0))
        return "a shot is a .png file";
      return "";
    case Syntax::Args::Json: {
      if (rest.empty()) return usage;
      Json j = parseJson(rest);
      if (j.is_discarded()) return "not a JSON document";
      if (!j.is_object()) return "the event must be a JSON object";
      cmd.event = std::move(j);
      return "";
    }
  }
  return usage;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string escapeGlyphs(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    // Private-use characters from U+E000 to U+F8FF take three bytes in UTF-8 and start with EE or
    // EF. A sequence cut off at the end of the string fails the length test and is copied byte by
    // byte.
    if ((b(i) == 0xEE || b(i) == 0xEF) && i + 2 < utf8.size() && (b(i + 1) & 0xC0) == 0x80 &&
        (b(i + 2) & 0xC0) == 0x80) {
      unsigned cp = ((b(i) & 0x0Fu) << 12) | ((b(i + 1) & 0x3Fu) << 6) | (b(i + 2) & 0x3Fu);
      if (cp >= 0xE000 && cp <= 0xF8FF) {
        static const char* kHex = "0123456789abcdef";
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
        // Together with the loop's own step this passes all three bytes.
        i += 2;
        continue;
      }
    }
    out += utf8[i];
  }
  return out;
}

std::string unescapeGlyphs(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape takes six characters, the last at i + 5. Whatever is not a full, valid escape is
    // copied unchanged, backslash included, so this function has no error to report.
    if (text[i] == '\\' && i + 5 < text.size() && text[i + 1] == 'u') {
      unsigned cp = 0;
      bool hex = true;
      for (std::size_t k = 2; k < 6; ++k) {
        int d = hexDigit(text[i + k]);
        // One bad digit keeps hex false for the rest of the loop; max only stops its -1 from
        // becoming a huge unsigned value.
        hex = hex && d >= 0;
        cp = cp * 16 + static_cast<unsigned>(std::max(d, 0));
      }
      // Surrogates have no UTF-8 form of their own and zero would put a NUL into the text, so
      // these escapes stay as written.
      if (hex && (cp < 0xD800 || cp > 0xDFFF) && cp != 0) {
        if (cp < 0x80) {
          out += static_cast<char>(cp);
        } else if (cp < 0x800) {
          out += static_cast<char>(0xC0 | (cp >> 6));
          out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
          out += static_cast<char>(0xE0 | (cp >> 12));
          out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        i += 5;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

ParsedScript parseScript(std::string_view source) {
  ParsedScript out;
  int lineNo = 0;
  std::size_t pos = 0;
  // With <= the last line is read even without a newline at its end. After a final newline one
  // more empty line is seen and skipped, and then pos lies past the size and the loop ends.
  while (pos <= source.size()) {
    std::size_t nl = source.find('\n', pos);
    if (nl == std::string_view::npos) nl = source.size();
    std::string_view line = trim(source.substr(pos, nl - pos));
    pos = nl + 1;
    // Counted before blank lines and comments are skipped, so that messages name the line as an
    // editor shows it.
    ++lineNo;
    if (line.empty() || line.front() == '#') continue;

    std::size_t sp = line.find_first_of(" \t");
    std::string_view name = line.substr(0, sp);
    std::string_view rest =
        sp == std::string_view::npos ? std::string_view{} : trim(line.substr(sp));
    auto it = syntaxes().find(name);
    std::string error;
    Command cmd;
    cmd.line = lineNo;
    if (it == syntaxes().end()) {
      error = "unknown command \"" + std::string(name) + "\"";
    } else {
      cmd.kind = it->second.kind;
      error = parseArguments(it->second, rest, cmd);
    }
    if (!error.empty()) {
      out.commands.clear();
      out.error = ParseError{lineNo, std::move(error)};
      return out;
    }
    out.commands.push_back(std::move(cmd));
  }
  return out;
}

}  // namespace korva::driver
