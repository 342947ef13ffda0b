#include "masks/mask_parser.h"

#include <string>

#include "masks/masks.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace masks {

namespace {

constexpr int kMaxColourRole = 64;
constexpr std::size_t kIndexTextLimit = 10;
constexpr std::size_t kSequenceDetail = 19;  // characters after "|" in the -202 detail

struct LineParser {
  MASKE& m;
  int number;  // of the line, 0 = title
  MaskLine& line;

  void append_visible(std::string_view text) {
    line.text.append(text);
    line.visible_width += static_cast<int>(text.size());
  }

  bool fail(int status, std::string_view detail) { return mask_fail(m, status, detail); }

  bool colour_change(std::string_view rest) {
    const auto role = whole_number(rest);
    if (!role || *role < 0 || *role > kMaxColourRole) return fail(kBadColour, rest);
    m.current_colour = *role;
    line.text.push_back(kColourEscape);
    line.text.push_back(static_cast<char>(*role));
    return true;
  }

  // Three numbers separated by ","; the detail of a failure is the part not yet read.
  bool edit_colours(std::string_view rest) {
    EditColours colours{};
    std::size_t p = 0;
    for (std::size_t k = 0; k < colours.size(); ++k) {
      const bool last = k + 1 == colours.size();
      const std::size_t comma = last ? rest.size() : rest.find(',', p);
      if (comma == std::string_view::npos) return fail(kBadEditColours, rest.substr(p));
      const auto value = whole_number(rest.substr(p, comma - p));
      if (!value) return fail(kBadEditColours, rest.substr(p));
      colours[k] = *value;
      p = last ? rest.size() : comma + 1;
    }
    m.editor_colours = colours;
    return true;
  }

  bool display_field(std::string_view rest) {
    int width = 0;
    std::string_view reference = rest;
    const std::size_t comma = rest.find(',');
    if (comma != std::string_view::npos) {
      const auto w = whole_number(rest.substr(0, comma));
      if (!w) return fail(kBadWidth, rest);
      width = *w;
      reference = rest.substr(comma + 1);
    }
    return field(false, width, reference);
  }

  // A variable reference "name" or "name[index" (the sequence's "]" closed the index).
  bool field(bool editable, int width, std::string_view reference) {
    std::string_view name = reference;
    int index = 0;
    const std::size_t bracket = reference.find('[');
    if (bracket != std::string_view::npos) {
      name = reference.substr(0, bracket);
      const std::string_view index_text = reference.substr(bracket + 1).substr(0, kIndexTextLimit);
      const auto value = whole_number(index_text);
      if (!value || *value < 0) return fail(kBadIndex, index_text);
      index = *value;
    }
    const int variable = vars::V_FIND(name);
    if (variable == 0) return fail(kUnknownVariable, name);
    const vars::Descriptor& d = vars::descriptor(variable);
    if (index > d.count) return fail(kIndexOutOfRange, std::string(name) + ":" + runtime::INT_TEXT(index));
    if (m.field_count >= m.max_fields) return fail(kTooManyFields, "");

    MaskField& f = m.fields[static_cast<std::size_t>(++m.field_count)];
    f.editable = editable;
    f.variable = variable;
    f.element = index;
    f.width = width;
    f.column = line.visible_width + 1;
    f.line = number;
    f.colours = m.editor_colours;

    std::string placeholder = vars::VD_EMPTY(d);
    if (!editable && width > 0) placeholder = vars::V_PAD(placeholder, width);
    append_visible(placeholder);
    return true;
  }

  bool sequence(std::string_view s) {
    if (!s.empty() && s[0] == '#') return colour_change(s.substr(1));
    if (!s.empty() && s[0] == '*') return edit_colours(s.substr(1));
    if (!s.empty() && s[0] == '@') return display_field(s.substr(1));
    return field(true, 0, s);
  }

  bool run(std::string_view text) {
    line.start_colour = m.current_colour;
    line.visible_width = 0;
    line.text.clear();
    bool ok = true;
    std::size_t pos = 0;
    while (true) {
      const std::size_t bar = text.find('|', pos);
      if (bar == std::string_view::npos) {
        append_visible(text.substr(pos));
        break;
      }
      append_visible(text.substr(pos, bar - pos));
      const std::size_t close = text.find(']', bar + 1);
      if (close == std::string_view::npos) {
        ok = fail(kBadSequence, "|" + std::string(text.substr(bar + 1, kSequenceDetail)));
        break;
      }
      pos = close + 1;
      if (!sequence(text.substr(bar + 1, close - bar - 1))) {
        ok = false;
        break;
      }
    }
    if (line.text.size() > static_cast<std::size_t>(kLineTextLimit)) line.text.resize(kLineTextLimit);
    return ok;
  }
};

}  // namespace

std::optional<int> whole_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 32767) return std::nullopt;
  return static_cast<int>(value);
}

bool mask_fail(MASKE& m, int status, std::string_view detail) {
  m.status = status;
  m.error_text = std::string(detail.substr(0, kErrorTextLimit));
  return false;
}

bool parse_mask_line(MASKE& m, int line, std::string_view text) {
  LineParser parser{m, line, m.lines[static_cast<std::size_t>(line)]};
  return parser.run(text);
}

}  // namespace masks
