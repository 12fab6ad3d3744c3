/*
 * Turns a layout text into a WindowDescription: each unindented line opens a form, control,
 * button-style or panel-style block, and each indented line sets one property as a key and its
 * values. Lines splits the text, Values reads one line's tokens a token ahead, and Parser makes
 * two passes: one counts blocks to size the lists, the other fills the current block's entry. The
 * current block is a Where bit, which kKeys checks for the keys it may and must hold. Parents and
 * styles are checked after all blocks are read, and every fault throws through FailAtLine with its
 * line.
 */
#include "ui/layout_parser.h"

#include <cstdint>
#include <string>

#include "base/decimal.h"
#include "base/failure.h"

namespace ui {

// Puts the line number in decimal before the message and throws it as a base::Failure, so a call
// never returns.
void FailAtLine(int line, const std::string& what) {
  std::string text = "窗口布局第 ";
  text.append(base::Decimal(static_cast<unsigned long>(line))).append(" 行：").append(what);
  throw base::Failure(std::move(text));
}

namespace {

// Every fault names its line. Its text, `before` + `name` + `after` + `value`, is put together
// here once, not at each check.
[[noreturn]] void Fail(int line, const char* before, const char* after = "",
                       std::string_view name = {}, std::string_view value = {}) {
  // The arguments give after before name, but the text puts name first: Fail(7, "A ", " B", "x")
  // reads "A x B".
  std::string text = before;
  text.append(name).append(after).append(value);
  FailAtLine(line, text);
}

// A word of the layout and what it stands for.
template <class T>
struct Named {
  std::string_view text;
  T value;
};

// The entry of `table` that `token` names, or null.
template <class T, std::size_t N>
const Named<T>* Find(const Named<T> (&table)[N], std::string_view token) {
  // A linear scan in which the first entry whose text equals the token wins.
  for (const Named<T>& entry : table)
    if (entry.text == token) return &entry;
  return nullptr;
}

// Whether a table names every value of its enumeration, `last` the greatest, in their order.
template <class E, std::size_t N>
constexpr bool NamesEveryValue(const Named<E> (&table)[N], E last) {
  // The size must be last + 1 and entry i must hold value i; kBlocks has 4 entries with PanelStyle
  // at 3, so the Block values are 0 to 3 and fit the four counts in Parse.
  if (N != static_cast<std::size_t>(last) + 1) return false;
  for (std::size_t i = 0; i < N; ++i)
    if (table[i].value != static_cast<E>(i)) return false;
  return true;
}

enum class Block { Form, Control, ButtonStyle, PanelStyle };
constexpr Named<Block> kBlocks[] = {{"form", Block::Form},
                                    {"control", Block::Control},
                                    {"button-style", Block::ButtonStyle},
                                    {"panel-style", Block::PanelStyle}};
static_assert(NamesEveryValue(kBlocks, Block::PanelStyle));

constexpr Named<ControlKind> kControlKinds[] = {
    {"TBCButton", ControlKind::TBCButton}, {"TBCButtonFocus", ControlKind::TBCButtonFocus},
    {"TBCPanel", ControlKind::TBCPanel},   {"TComboBox", ControlKind::TComboBox},
    {"TLabel", ControlKind::TLabel},       {"TMemo", ControlKind::TMemo},
    {"TTimer", ControlKind::TTimer},       {"TProgressBar", ControlKind::TProgressBar}};
// This check makes the kinds' values 0 to 7, so the Where bits below leave bits 8 and up free for
// the other blocks.
static_assert(NamesEveryValue(kControlKinds, ControlKind::TProgressBar));

constexpr Named<BorderStyle> kBorderStyles[] = {{"none", BorderStyle::None},
                                                {"single", BorderStyle::Single},
                                                {"sizeable", BorderStyle::Sizeable}};
static_assert(NamesEveryValue(kBorderStyles, BorderStyle::Sizeable));

constexpr Named<Bevel> kBevels[] = {
    {"none", Bevel::None}, {"raised", Bevel::Raised}, {"lowered", Bevel::Lowered}};
static_assert(NamesEveryValue(kBevels, Bevel::Lowered));

// The two-word choices, each a yes or a no.
constexpr Named<bool> kBools[] = {{"false", false}, {"true", true}};
constexpr Named<bool> kPitches[] = {{"fixed", false}, {"variable", true}};
constexpr Named<bool> kQualities[] = {{"default", false}, {"draft", true}};
constexpr Named<bool> kMemoBorders[] = {{"none", false}, {"single", true}};
constexpr Named<bool> kScrollBars[] = {{"none", false}, {"vertical", true}};

// The WindowDescription members that border-icons may switch on, by word.
constexpr Named<bool WindowDescription::*> kBorderIcons[] = {
    {"system-menu", &WindowDescription::system_menu},
    {"minimize", &WindowDescription::minimize_box},
    {"maximize", &WindowDescription::maximize_box}};

// A carriage return counts as space, so a CR LF line end leaves no token; Lines splits off the
// newline.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// One line's words and quoted strings, read one at a time: the block word or key first, then
// the values.
class Values {
 public:
  // next_ is one token of lookahead and is empty only once the line is used up, since every
  // scanned token has at least one character.
  Values(std::string_view text, int line) : text_(text), line_(line) { next_ = Scan(); }

  int line() const { return line_; }
  bool More() const { return !next_.empty(); }
  // The next token as it stands, quotes included.
  std::string_view Take() {
    std::string_view token = next_;
    next_ = Scan();
    return token;
  }
  // The key: the first token, which may not be quoted either.
  std::string_view Key() {
    // key_ is set before Word checks the token, so the fault for a quoted key still names it.
    key_ = next_;
    return Word();
  }

  std::string_view Word() {
    std::string_view token = Next();
    if (token.front() == '"') Fail(" 的值不应加引号：", token);
    return token;
  }
  std::string_view String() {
    std::string_view token = Next();
    if (token.front() != '"') Fail(" 的值应加引号：", token);
    // A quoted token ends at its closing quote, so it has at least two characters; "ab", four
    // characters, yields ab.
    return {token.data() + 1, token.size() - 2};
  }
  int Int() { return ToInt(Word()); }
  // An integer, or "default" for 0.
  int IntOrDefault() {
    std::string_view token = Word();
    return token == "default" ? 0 : ToInt(token);
  }
  // What the value names in `table`.
  template <class T, std::size_t N>
  T Choice(const Named<T> (&table)[N]) {
    const std::string_view token = Word();
    const Named<T>* entry = Find(table, token);
    if (!entry) Fail(" 的值无效：", token);
    return entry->value;
  }
  bool Bool() { return Choice(kBools); }
  Color Colour() {
    std::string_view token = Word();
    unsigned value = 0;
    // Exactly a # and six hex digits, in either case.
    bool valid = token.size() == 7 && token[0] == '#';
    for (std::size_t i = 1; valid && i < token.size(); ++i) {
      char c = token[i];
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      valid = digit >= 0;
      value = value << 4 | digit;
    }
    if (!valid) Fail(" 应为颜色 #RRGGBB：", token);
    // For #FF8000 the value is 0xFF8000, and the casts cut it to 255, 128 and 0 for the first
    // three members.
    return Color{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                 static_cast<std::uint8_t>(value), 255};
  }
  // A colour and its opacity, 0 to 255.
  Color ColourAndOpacity() {
    Color colour = Colour();
    int opacity = Int();
    // This fault goes to the namespace Fail, so its message names no key.
    if (opacity < 0 || opacity > 255) ui::Fail(line_, "不透明度应在 0 到 255 之间");
    colour.alpha = static_cast<std::uint8_t>(opacity);
    return colour;
  }
  void Expect(const char* word) {
    // Word refuses a quoted token, so a quoted keyword fails before this comparison.
    if (Word() != word) Fail(" 此处应为 ", word);
  }
  void End() const {
    if (More()) Fail(" 的值过多");
  }

 private:
  [[noreturn]] void Fail(const char* what, std::string_view value = {}) const {
    ui::Fail(line_, "属性 ", what, key_, value);
  }

  std::string_view Next() {
    // Every value reader comes through here, so a line that runs out of tokens fails with its key
    // named.
    if (!More()) Fail(" 缺少值");
    return Take();
  }

  // Decimal, with an optional minus sign, within the range of int.
  int ToInt(std::string_view token) const {
    const bool negative = token.front() == '-';
    // The negative limit is one higher, so -2147483648 reads while 2147483648 fails.
    const unsigned limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    unsigned value = 0;
    bool valid = token.size() > (negative ? 1u : 0u);
    for (std::size_t i = negative; valid && i < token.size(); ++i) {
      // A character below '0' wraps to a large unsigned value, so the one test digit <= 9 rejects
      // every non-digit.
      unsigned digit = static_cast<unsigned char>(token[i]) - '0';
      // value * 10 + digit stays within limit exactly when value <= (limit - digit) / 10; for
      // 2147483648 the last step has 214748364 against (2147483647 - 8) / 10 = 214748363 and
      // fails.
      valid = digit <= 9 && value <= (limit - digit) / 10;
      value = value * 10 + digit;
    }
    if (!valid) Fail(" 应为整数：", token);
    // Negating in unsigned arithmetic and converting back gives the int minimum for 0x80000000, a
    // conversion C++20 defines as modular.
    return static_cast<int>(negative ? 0u - value : value);
  }

  // A "#" at a word's start begins a comment when it starts the line's first word or stands
  // alone, so that "#RRGGBB" after a key is a colour.
  std::string_view Scan() {
    while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
    if (at_ == text_.size()) return {};
    const std::size_t start = at_;
    // A word start is the first character or one after a space; a later token must also be a lone
    // #, so # note ends the line while #FF0000 does not.
    if (text_[start] == '#' && (start == 0 || IsSpace(text_[start - 1])) &&
        (!scanned_ || start + 1 == text_.size() || IsSpace(text_[start + 1]))) {
      at_ = text_.size();
      return {};
    }
    scanned_ = true;
    // A quoted token runs to the next quote, so it can hold no quote and cannot span lines;
    // reaching the line's end first fails, already in Parse's first pass.
    if (text_[start] == '"') {
      do
        if (++at_ == text_.size()) ui::Fail(line_, "引号没有结束");
      while (text_[at_] != '"');
      // The token ends just past the closing quote even with no space after it, so "a"b scans as
      // "a" and then b.
      ++at_;
    } else {
      while (at_ < text_.size() && !IsSpace(text_[at_])) ++at_;
    }
    return {text_.data() + start, at_ - start};
  }

  std::string_view text_;
  int line_;
  std::size_t at_ = 0;
  bool scanned_ = false;
  std::string_view next_;
  std::string_view key_;
};

// The text's lines, numbered from 1.
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}
  bool Next() {
    if (done_) return false;
    ++number_;
    std::size_t end = 0;
    while (end < rest_.size() && rest_[end] != '\n') ++end;
    line_ = {rest_.data(), end};
    done_ = end == rest_.size();
    if (!done_) rest_.remove_prefix(end + 1);
    return true;
  }
  std::string_view line() const { return line_; }
  int number() const { return number_; }

 private:
  std::string_view rest_;
  std::string_view line_;
  int number_ = 0;
  bool done_ = false;
};

// Where a key may stand: a bit per control kind, then the other blocks.
enum Where : std::uint16_t {
  // Both button kinds share kButton, so every rule naming it covers both.
  kButton = 1 << int(ControlKind::TBCButton) | 1 << int(ControlKind::TBCButtonFocus),
  kPanel = 1 << int(ControlKind::TBCPanel),
  kComboBox = 1 << int(ControlKind::TComboBox),
  kLabel = 1 << int(ControlKind::TLabel),
  kMemo = 1 << int(ControlKind::TMemo),
  kTimer = 1 << int(ControlKind::TTimer),
  kProgressBar = 1 << int(ControlKind::TProgressBar),
  // kVisual leaves out kTimer, so keys such as bounds or parent are unknown in a timer block.
  kVisual = kButton | kPanel | kComboBox | kLabel | kMemo | kProgressBar,
  kForm = 1 << 8,
  kButtonStyle = 1 << 9,
  kPanelStyle = 1 << 10,
};

enum class Key {
  Bounds,
  Caption,
  Position,
  ClientSize,
  Font,
  Style,
  LinesFrom,
  Interval,
  Normal,
  Hover,
  Pressed,
  Gradient,
  Border,
  BorderIcons,
  OnCreate,
  Enabled,
  OnTimer,
  Parent,
  Visible,
  TabStop,
  TabOrder,
  OnClick,
  Items,
  ItemHeight,
  OnKeyPress,
  Editable,
  ScrollBars,
  Rounding,
  Light,
  BevelOuter,
  BevelInner,
  Max,
};

// In every row required lies within allowed.
struct KeyRule {
  std::string_view name;
  Key key;
  std::uint16_t allowed;   // Where bits
  std::uint16_t required;  // Where bits
};

// In the order of Key, each name once. A block missing several required keys is reported for
// the first.
constexpr KeyRule kKeys[] = {
    {"bounds", Key::Bounds, kVisual, kVisual},
    {"caption", Key::Caption, kForm | kButton | kLabel, kForm | kButton},
    {"position", Key::Position, kForm, kForm},
    {"client-size", Key::ClientSize, kForm, kForm},
    {"font", Key::Font, kForm, kForm},
    {"style", Key::Style, kButton | kPanel | kProgressBar, kButton | kPanel | kProgressBar},
    {"lines-from", Key::LinesFrom, kMemo, kMemo},
    {"interval", Key::Interval, kTimer, kTimer},
    {"normal", Key::Normal, kButtonStyle, kButtonStyle},
    {"hover", Key::Hover, kButtonStyle, kButtonStyle},
    {"pressed", Key::Pressed, kButtonStyle, kButtonStyle},
    {"gradient", Key::Gradient, kPanelStyle, kPanelStyle},
    {"border", Key::Border, kForm | kMemo | kPanelStyle, 0},
    {"border-icons", Key::BorderIcons, kForm, 0},
    {"on-create", Key::OnCreate, kForm, 0},
    {"enabled", Key::Enabled, kVisual | kTimer, 0},
    {"on-timer", Key::OnTimer, kTimer, 0},
    {"parent", Key::Parent, kVisual, 0},
    {"visible", Key::Visible, kVisual, 0},
    {"tab-stop", Key::TabStop, kVisual, 0},
    {"tab-order", Key::TabOrder, kVisual, 0},
    {"on-click", Key::OnClick, kButton, 0},
    {"items", Key::Items, kComboBox, 0},
    {"item-height", Key::ItemHeight, kComboBox, 0},
    {"on-key-press", Key::OnKeyPress, kComboBox, 0},
    {"editable", Key::Editable, kComboBox | kMemo, 0},
    {"scroll-bars", Key::ScrollBars, kMemo, 0},
    {"rounding", Key::Rounding, kButtonStyle, 0},
    {"light", Key::Light, kPanelStyle, 0},
    {"bevel-outer", Key::BevelOuter, kPanelStyle, 0},
    {"bevel-inner", Key::BevelInner, kPanelStyle, 0},
    {"max", Key::Max, kProgressBar, kProgressBar},
};

constexpr bool InKeyOrder() {
  for (std::size_t i = 0; i < std::size(kKeys); ++i)
    if (kKeys[i].key != static_cast<Key>(i)) return false;
  return std::size(kKeys) == static_cast<std::size_t>(Key::Max) + 1;
}
static_assert(InKeyOrder(), "kKeys lists every Key once, in the order of Key");
// There are 32 keys, Bounds 0 to Max 31, so seen_ is full; another key needs a wider mask.
static_assert(std::size(kKeys) <= 32, "a block's keys are counted in 32 bits");

ButtonFace ReadFace(Values& values) {
  ButtonFace face;
  // A face reads in fixed order, as in: background #FFFFFF border #000000 text #000000 size
  // default bold, the last word optional.
  values.Expect("background");
  face.background = values.Colour();
  values.Expect("border");
  face.border = values.Colour();
  values.Expect("text");
  face.text = values.Colour();
  values.Expect("size");
  face.text_size = values.IntOrDefault();
  if (values.More()) {
    values.Expect("bold");
    face.bold = true;
  }
  return face;
}

void AddEvent(std::vector<EventBinding>& events, Event event, Values& values) {
  // The handler name is kept with its line, so a handler found unknown later is reported where it
  // was bound.
  events.push_back({event, std::string(values.Word()), values.line()});
}

class Parser {
 public:
  explicit Parser(WindowDescription& window) : window_(window) {}

  void Parse(std::string_view text) {
    // A first pass reports an unterminated string before anything else in the text, and
    // counts the blocks: each list is made once at its final size and filled in place.
    int last = 1;
    std::size_t blocks[4] = {};
    for (Lines lines(text); lines.Next();) {
      Values values(lines.line(), lines.number());
      if (!values.More()) continue;
      // The last line holding a token is where a missing form block is reported; it stays 1 for
      // text with none.
      last = lines.number();
      const Named<Block>* type =
          IsSpace(lines.line().front()) ? nullptr : Find(kBlocks, values.Take());
      // The rest of the line is still scanned, so an unterminated quote on any line fails in this
      // pass.
      if (type) ++blocks[static_cast<std::size_t>(type->value)];
      while (values.More()) values.Take();
    }
    // Both passes see the same header lines, so each count matches the entries Header fills, and
    // pointers to entries stay valid because no list grows.
    window_.controls = std::vector<ControlDescription>(blocks[int(Block::Control)]);
    window_.button_styles = std::vector<NamedStyle<ButtonStyle>>(blocks[int(Block::ButtonStyle)]);
    window_.panel_styles = std::vector<NamedStyle<PanelStyle>>(blocks[int(Block::PanelStyle)]);
    for (Lines lines(text); lines.Next();) {
      Values values(lines.line(), lines.number());
      if (!values.More()) continue;
      if (IsSpace(lines.line().front())) {
        // where_ is 0 until the first header, so an indented line before any block fails.
        if (!where_) Fail(lines.number(), "属性不属于任何块");
        Property(values);
      } else {
        // The previous block is closed first; before the first header where_ is 0 and EndBlock
        // checks nothing.
        EndBlock();
        Header(values);
      }
    }
    EndBlock();
    if (window_.class_name.empty()) Fail(last, "缺少 form 块");
    // References wait until all blocks are in, since a style block may follow the controls using
    // it.
    CheckReferences();
  }

 private:
  void Header(Values& values) {
    const int line = values.line();
    const std::string_view block = values.Take();
    const Named<Block>* found = Find(kBlocks, block);
    if (!found) Fail(line, "未知的块 ", "", block);
    const Block type = found->value;
    std::string_view names[2];
    std::size_t count = 0;
    // All tokens after the block word are counted but only two are kept, as they stand, quotes
    // included.
    for (; values.More(); ++count) {
      std::string_view name = values.Take();
      if (count < 2) names[count] = name;
    }
    const std::size_t expected = type == Block::Control ? 2 : 1;
    if (count != expected)
      Fail(line, "", expected == 2 ? " 块的标题应有 2 个名称" : " 块的标题应有 1 个名称", block);
    block_line_ = line;
    seen_ = 0;
    if (type == Block::Form) {
      if (!window_.class_name.empty()) Fail(line, "form 块重复");
      window_.class_name = names[0];
      window_.line = line;
      where_ = kForm;
    } else if (type == Block::Control) {
      const Named<ControlKind>* kind = Find(kControlKinds, names[1]);
      if (!kind) Fail(line, "未知的控件类型 ", "", names[1]);
      if (window_.Find(names[0])) Fail(line, "控件 ", " 重复", names[0]);
      control_ = &window_.controls[controls_++];
      control_->name = names[0];
      control_->kind = kind->value;
      control_->line = line;
      // The kind's bit: TLabel, value 4, gives 16, which is kLabel.
      where_ = 1u << static_cast<int>(kind->value);
    } else if (type == Block::ButtonStyle) {
      button_style_ = &window_.button_styles[button_styles_++];
      button_style_->name = names[0];
      where_ = kButtonStyle;
    } else {
      panel_style_ = &window_.panel_styles[panel_styles_++];
      panel_style_->name = names[0];
      where_ = kPanelStyle;
    }
  }

  // Checks what a block must hold once its last property is read.
  void EndBlock() {
    // &rule - kKeys is the rule's index and so its bit in seen_; a form missing both caption and
    // font is reported for caption.
    for (const KeyRule& rule : kKeys)
      if ((rule.required & where_) && !(seen_ & 1u << (&rule - kKeys)))
        Fail(block_line_, "缺少属性 ", "", rule.name);
    if (where_ == kButtonStyle) CheckUnique(window_.button_styles, *button_style_);
    if (where_ == kPanelStyle) CheckUnique(window_.panel_styles, *panel_style_);
  }

  // Fails if an earlier style of the same kind bears the style's name.
  template <class Style>
  void CheckUnique(const std::vector<NamedStyle<Style>>& styles,
                   const NamedStyle<Style>& style) const {
    if (FindStyle(styles, style.name) != &style.style)
      Fail(block_line_, "样式 ", " 重复", style.name);
  }

  void Property(Values& v) {
    const std::string_view name = v.Key();
    std::size_t index = 0;
    // A name matches only a rule allowed in this block, so a known key in the wrong block, such as
    // interval in a form, fails as unknown.
    while (index < std::size(kKeys) &&
           !(kKeys[index].name == name && kKeys[index].allowed & where_))
      ++index;
    // The range test comes first: with no match index is 32, and 1u << 32 would be undefined.
    if (index < std::size(kKeys) && seen_ & 1u << index) Fail(v.line(), "属性 ", " 重复", name);
    if (index == std::size(kKeys)) Fail(v.line(), "未知的属性 ", "", name);
    seen_ |= 1u << index;

    // Of these, only what the current block fills is touched.
    WindowDescription& w = window_;
    // c is null outside control blocks; the allowed masks keep each case that uses c to control
    // blocks, and each style case to its own style block.
    ControlDescription* const c = control_;
    switch (static_cast<Key>(index)) {
      case Key::Bounds:
        c->left = v.Int();
        c->top = v.Int();
        c->width = v.Int();
        c->height = v.Int();
        break;
      case Key::Caption:
        (where_ == kForm ? w.caption : c->caption) = v.String();
        break;
      case Key::Position:
        w.left = v.Int();
        w.top = v.Int();
        break;
      case Key::ClientSize:
        w.client_width = v.Int();
        w.client_height = v.Int();
        break;
      case Key::Font:
        // In order: a quoted name, a height, a charset word, fixed or variable pitch, default or
        // draft quality, and a colour.
        w.font.name = v.String();
        w.font.height = v.Int();
        w.font.charset = v.Word();
        w.font.variable_pitch = v.Choice(kPitches);
        w.font.draft_quality = v.Choice(kQualities);
        w.font.color = v.Colour();
        break;
      case Key::Style:
        c->style = v.Word();
        break;
      case Key::LinesFrom:
        c->text_resource = v.Word();
        break;
      case Key::Interval:
        c->interval = v.Int();
        break;
      case Key::Normal:
        button_style_->style.normal = ReadFace(v);
        break;
      case Key::Hover:
        button_style_->style.hover = ReadFace(v);
        break;
      case Key::Pressed:
        button_style_->style.pressed = ReadFace(v);
        break;
      case Key::Gradient:
        // The split percent stands between the two pairs of colours.
        panel_style_->style.gradient[0] = v.Colour();
        panel_style_->style.gradient[1] = v.Colour();
        panel_style_->style.gradient_split_percent = v.Int();
        panel_style_->style.gradient[2] = v.Colour();
        panel_style_->style.gradient[3] = v.Colour();
        break;
      case Key::Border:
        // Form, memo and panel-style blocks read this key differently: a border style, none or
        // single, or a colour with opacity.
        if (where_ == kForm)
          w.border = v.Choice(kBorderStyles);
        else if (where_ == kMemo)
          c->border = v.Choice(kMemoBorders);
        else
          panel_style_->style.border = v.ColourAndOpacity();
        break;
      case Key::BorderIcons:
        // Clearing all three first means a border-icons line with no words turns every icon off.
        for (const Named<bool WindowDescription::*>& icon : kBorderIcons) w.*icon.value = false;
        while (v.More()) w.*v.Choice(kBorderIcons) = true;
        break;
      case Key::OnCreate:
        AddEvent(w.events, Event::Create, v);
        break;
      case Key::Enabled:
        c->enabled = v.Bool();
        break;
      case Key::OnTimer:
        AddEvent(c->events, Event::Timer, v);
        break;
      case Key::Parent:
        c->parent = v.Word();
        break;
      case Key::Visible:
        c->visible = v.Bool();
        break;
      case Key::TabStop:
        c->tab_stop = v.Bool();
        break;
      case Key::TabOrder:
        c->tab_order = v.Int();
        break;
      case Key::OnClick:
        AddEvent(c->events, Event::Click, v);
        break;
      case Key::Items:
        while (v.More()) c->items.push_back(std::string(v.String()));
        break;
      case Key::ItemHeight:
        c->item_height = v.Int();
        break;
      case Key::OnKeyPress:
        AddEvent(c->events, Event::KeyPress, v);
        break;
      case Key::Editable:
        c->editable = v.Bool();
        break;
      case Key::ScrollBars:
        c->vertical_scroll_bar = v.Choice(kScrollBars);
        break;
      case Key::Rounding:
        button_style_->style.rounding = v.Int();
        break;
      case Key::Light:
        panel_style_->style.light = v.ColourAndOpacity();
        break;
      case Key::BevelOuter:
        panel_style_->style.bevel_outer = v.Choice(kBevels);
        panel_style_->style.bevel_width = v.Int();
        break;
      case Key::BevelInner:
        panel_style_->style.bevel_inner = v.Choice(kBevels);
        break;
      case Key::Max:
        c->max = v.Int();
        if (c->max <= 0) Fail(v.line(), "进度条的最大值应大于 0");
        break;
    }
    // Extra tokens fail here; border-icons and items read to the line's end and leave none.
    v.End();
  }

  void CheckReferences() const {
    for (const ControlDescription& control : window_.controls) {
      if (!control.parent.empty()) {
        const ControlDescription* parent = window_.Find(control.parent);
        // The address test orders controls by their place in the list, so a control naming itself
        // or a later panel fails.
        if (!parent || parent->kind != ControlKind::TBCPanel || parent >= &control)
          Fail(control.line, "父控件 ", " 应为此前定义的面板", control.parent);
      }
      if (control.style.empty()) continue;
      // Panels look in the panel styles, every other kind in the button styles.
      const bool found = control.kind == ControlKind::TBCPanel
                             ? window_.FindPanelStyle(control.style) != nullptr
                             : window_.FindButtonStyle(control.style) != nullptr;
      if (!found) Fail(control.line, "未知的样式 ", "", control.style);
    }
  }

  WindowDescription& window_;
  unsigned where_ = 0;  // the Where bit of the block being read, 0 before the first
  int block_line_ = 0;
  std::uint32_t seen_ = 0;  // a bit per Key given in this block
  // The lists are made at their final size; these count the entries filled so far.
  std::size_t controls_ = 0;
  std::size_t button_styles_ = 0;
  std::size_t panel_styles_ = 0;
  // The entry the current block fills.
  ControlDescription* control_ = nullptr;
  NamedStyle<ButtonStyle>* button_style_ = nullptr;
  NamedStyle<PanelStyle>* panel_style_ = nullptr;
};

}  // namespace

WindowDescription ParseLayout(std::string_view text) {
  // A fault throws out of Parse, so no half-read description is returned.
  WindowDescription window;
  Parser(window).Parse(text);
  return window;
}

}  // namespace ui
