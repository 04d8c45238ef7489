// Resource script reading (behaviour: RcTemplate.h).
//
// Checklist:
// - tokens: numbers (decimal, 0x, negative), "strings" (with doubled
//   quotes and backslash escapes), names, punctuation; comments skipped;
//   lines counted.
// - DIALOG statements with their option lines and CONTROL lines.
// - BITMAP statements.
// - A DIALOG without a STYLE gets the resource compiler's default
//   (WS_POPUP | WS_BORDER | WS_SYSMENU); CAPTION adds WS_CAPTION and FONT
//   adds DS_SETFONT, as the resource compiler does.
#include "RcTemplate.h"

#include <ctype.h>
#include <stdlib.h>

namespace win32compat::rc {
namespace {

// One lexeme, with the line it starts on. Kind End marks both the end of input and an unterminated
// string; the lexer's bad flag tells the two apart.
struct Token {
  enum Kind { End, Number, String, Name, Punct } kind = End;
  long long number = 0;
  std::string text;
  int line = 0;
};

class Lexer {
 public:
  // Holds raw pointers into the caller's buffer, so the text must outlive the lexer. Every read is
  // bounded by end_, so the text needs no terminating NUL.
  Lexer(const char* text, size_t length) : p_(text), end_(text + length) {}

  Token Next() {
    SkipSpace();
    Token t;
    t.line = line_;
    if (p_ >= end_) return t;
    char c = *p_;
    // Takes the whole alphanumeric run, so "0x1F" and "10L" are each one token. strtoll with base
    // 0 reads 0x as hex and a leading 0 as octal ("010" is 8). Leftover characters (e.g. "12ab")
    // make the token a Name, which Term rejects.
    if (isdigit((unsigned char)c)) {
      const char* start = p_;
      while (p_ < end_ && isalnum((unsigned char)*p_)) ++p_;
      std::string digits(start, p_);
      char* stop = nullptr;
      t.number = strtoll(digits.c_str(), &stop, 0);
      // A trailing L (long) is allowed, as in C.
      if (*stop == 'L' || *stop == 'l') ++stop;
      t.kind = *stop ? Token::Name : Token::Number;
      t.text = digits;
      return t;
    }
    // A doubled quote gives one quote. A backslash keeps the next character, turning n and t into
    // newline and tab, so \" does not end the string. A raw newline or end of input first makes
    // the string unterminated.
    if (c == '"') {
      ++p_;
      t.kind = Token::String;
      while (p_ < end_) {
        char d = *p_++;
        if (d == '"') {
          if (p_ < end_ && *p_ == '"') {
            t.text += '"';
            ++p_;
            continue;
          }
          return t;
        }
        if (d == '\\' && p_ < end_) {
          char e = *p_++;
          t.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
          continue;
        }
        if (d == '\n') break;
        t.text += d;
      }
      // Returning End stops Run's statement loop, and bad_ makes Fail report the unterminated
      // string instead of what the parser expected.
      t.kind = Token::End;  // unterminated
      t.text = "unterminated string";
      bad_ = true;
      return t;
    }
    if (isalpha((unsigned char)c) || c == '_') {
      const char* start = p_;
      while (p_ < end_ && (isalnum((unsigned char)*p_) || *p_ == '_')) ++p_;
      t.kind = Token::Name;
      t.text.assign(start, p_);
      return t;
    }
    // Every other character (',', '|', '-', '{', '}') becomes a one-character Punct, which is why
    // IsPunct can read text[0].
    ++p_;
    t.kind = Token::Punct;
    t.text = std::string(1, c);
    return t;
  }
  bool bad() const { return bad_; }

 private:
  void SkipSpace() {
    while (p_ < end_) {
      if (*p_ == '\n') {
        ++line_;
        ++p_;
      } else if (isspace((unsigned char)*p_)) {
        ++p_;
      } else if (p_ + 1 < end_ && p_[0] == '/' && p_[1] == '/') {
        while (p_ < end_ && *p_ != '\n') ++p_;
      } else if (p_ + 1 < end_ && p_[0] == '/' && p_[1] == '*') {
        p_ += 2;
        while (p_ + 1 < end_ && !(p_[0] == '*' && p_[1] == '/')) {
          if (*p_ == '\n') ++line_;
          ++p_;
        }
        p_ = p_ + 2 <= end_ ? p_ + 2 : end_;
      } else {
        break;
      }
    }
  }

  const char* p_;
  const char* end_;
  int line_ = 1;
  bool bad_ = false;
};

class Parser {
 public:
  // Reads the first token at once: tok_ always holds one token of lookahead, which each rule
  // inspects and then consumes with Advance.
  Parser(const char* text, size_t length) : lex_(text, length) { Advance(); }

  // Appends to the script's vectors; on failure, dialogs and bitmaps read before the error stay in
  // it.
  bool Run(Script* script, std::string* error) {
    while (ok_ && tok_.kind != Token::End) Statement(script);
    if (ok_ && lex_.bad()) Fail("unterminated string");
    if (!ok_ && error) *error = error_;
    return ok_;
  }

 private:
  void Advance() {
    tok_ = lex_.Next();
  }
  // Keeps only the first failure, with the line of the current token; later calls while rules
  // unwind change nothing.
  void Fail(const std::string& what) {
    if (!ok_) return;
    ok_ = false;
    error_ = "line " + std::to_string(tok_.line) + ": " + (lex_.bad() ? "unterminated string" : what);
  }
  // Compares case-insensitively by upper-casing the token, so name must be passed in capitals;
  // "begin" matches "BEGIN".
  bool IsName(const char* name) const {
    if (tok_.kind != Token::Name) return false;
    std::string a = tok_.text, b = name;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (toupper((unsigned char)a[i]) != b[i]) return false;
    return true;
  }
  bool IsPunct(char c) const { return tok_.kind == Token::Punct && tok_.text[0] == c; }
  void Expect(char c) {
    if (!IsPunct(c)) Fail(std::string("expected '") + c + "'");
    else Advance();
  }
  void SkipComma() {
    if (IsPunct(',')) Advance();
  }

  // number ::= ['-'] NUMBER | NOT number; expression ::= number ('|' number)*
  long long Term(bool* negated) {
    *negated = false;
    // NOT n reports negated so Expression clears n's bits instead of setting them.
    if (IsName("NOT")) {
      Advance();
      bool inner;
      long long v = Term(&inner);
      *negated = true;
      return v;
    }
    bool minus = false;
    if (IsPunct('-')) {
      minus = true;
      Advance();
    }
    if (tok_.kind != Token::Number) {
      Fail("expected a number");
      return 0;
    }
    long long v = tok_.number;
    Advance();
    return minus ? -v : v;
  }
  // Folds terms left to right: "0x10C80000 | NOT 0x80000" gives 0x10C80000 & ~0x80000 =
  // 0x10C00000. Symbolic names such as WS_CHILD fail with "expected a number", and "-1" becomes
  // 0xFFFFFFFF once cast to uint32_t.
  long long Expression() {
    long long value = 0;
    for (;;) {
      bool negated;
      long long v = Term(&negated);
      value = negated ? (value & ~v) : (value | v);
      if (!ok_ || !IsPunct('|')) return value;
      Advance();
    }
  }
  std::string String() {
    if (tok_.kind != Token::String) {
      Fail("expected a string");
      return std::string();
    }
    std::string s = tok_.text;
    Advance();
    return s;
  }
  // At the end of a line of options: the next token starts a new line.
  void Statement(Script* script) {
    // Reads both LANGUAGE values and drops them.
    if (IsName("LANGUAGE")) {
      Advance();
      Expression();
      SkipComma();
      Expression();
      return;
    }
    // Resource ids must be numeric; a named id such as IDD_MAIN fails here.
    if (tok_.kind != Token::Number) {
      Fail("expected a resource identifier");
      return;
    }
    int id = (int)tok_.number;
    Advance();
    if (IsName("DIALOG")) {
      Advance();
      DialogStatement(id, script);
    } else if (IsName("BITMAP")) {
      Advance();
      Bitmap b;
      b.id = id;
      b.file = String();
      script->bitmaps.push_back(b);
    } else {
      Fail("unsupported resource type");
    }
  }

  void DialogStatement(int id, Script* script) {
    Dialog d;
    d.id = id;
    // DIALOG [load and memory options] x, y, cx, cy
    while (IsName("DISCARDABLE") || IsName("MOVEABLE") || IsName("PURE") || IsName("PRELOAD") ||
           IsName("LOADONCALL") || IsName("FIXED") || IsName("IMPURE"))
      Advance();
    // Commas between the coordinates are optional, since SkipComma consumes one only when present.
    d.x = (int)Expression();
    SkipComma();
    d.y = (int)Expression();
    SkipComma();
    d.cx = (int)Expression();
    SkipComma();
    d.cy = (int)Expression();
    // The resource compiler's default style for a DIALOG.
    const uint32_t kDefault = 0x80000000u | 0x00800000u | 0x00080000u;
    // Collects the bits CAPTION and FONT add. They are ORed in after the loop, so they apply
    // whatever the order of the lines, even with an explicit STYLE.
    uint32_t extra = 0;
    // Reaching end of input here fails as an unsupported option, since End is neither a name nor
    // '{'.
    while (ok_ && !IsName("BEGIN") && !IsPunct('{')) {
      if (IsName("STYLE")) {
        Advance();
        d.style = (uint32_t)Expression();
        d.hasStyle = true;
      } else if (IsName("EXSTYLE")) {
        Advance();
        d.exStyle = (uint32_t)Expression();
      } else if (IsName("CAPTION")) {
        Advance();
        d.caption = String();
        extra |= 0x00C00000u;  // WS_CAPTION
      } else if (IsName("FONT")) {
        Advance();
        d.pointSize = (int)Expression();
        SkipComma();
        d.face = String();
        extra |= 0x40u;  // DS_SETFONT
      } else if (IsName("CLASS")) {
        Advance();
        d.className = String();
      } else {
        Fail("unsupported dialog option");
        return;
      }
    }
    if (!ok_) return;
    // With no STYLE but with CAPTION and FONT: 0x80880000 | 0x00C00000 | 0x40 = 0x80C80040. With
    // STYLE 0x10000000 and CAPTION: 0x10C00000. The last STYLE line wins.
    d.style = (d.hasStyle ? d.style : kDefault) | extra;
    // Consumes BEGIN or '{'; the closer need not match the opener, so "{ ... END" parses too.
    Advance();  // BEGIN
    while (ok_ && !IsName("END") && !IsPunct('}')) {
      if (tok_.kind == Token::End) {
        Fail("dialog without END");
        return;
      }
      if (!IsName("CONTROL")) {
        Fail("only CONTROL lines are supported in a dialog");
        return;
      }
      Advance();
      Control c;
      c.text = String();
      SkipComma();
      c.id = (int)Expression();
      SkipComma();
      c.className = String();
      SkipComma();
      c.style = (uint32_t)Expression();
      SkipComma();
      c.x = (int)Expression();
      SkipComma();
      c.y = (int)Expression();
      SkipComma();
      c.cx = (int)Expression();
      SkipComma();
      c.cy = (int)Expression();
      // The exstyle is read only after a comma; without one, the extra number starts the next line
      // and fails as not CONTROL.
      if (IsPunct(',')) {
        Advance();
        c.exStyle = (uint32_t)Expression();
      }
      d.controls.push_back(c);
    }
    if (!ok_) return;
    Advance();  // END
    // The dialog is added only after END, so a dialog that fails is never in the script.
    script->dialogs.push_back(d);
  }

  Lexer lex_;
  Token tok_;
  // Goes false at the first error, which stops every parsing loop.
  bool ok_ = true;
  std::string error_;
};

}  // namespace

// Searches linearly in file order, so with duplicate ids the first one wins. The returned pointer
// stays valid only while the vector is not changed.
const Dialog* Script::FindDialog(int id) const {
  for (const Dialog& d : dialogs)
    if (d.id == id) return &d;
  return nullptr;
}

const Bitmap* Script::FindBitmap(int id) const {
  for (const Bitmap& b : bitmaps)
    if (b.id == id) return &b;
  return nullptr;
}

// A null text or script returns false without touching *error; error itself may be null.
bool Parse(const char* text, size_t length, Script* script, std::string* error) {
  if (!text || !script) return false;
  Parser parser(text, length);
  return parser.Run(script, error);
}

}  // namespace win32compat::rc
