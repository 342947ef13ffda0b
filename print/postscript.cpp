#include "print/postscript.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

#include "print/print.h"

namespace print {

namespace {

constexpr double kLeftEdge = 5;
constexpr double kTopBaseline = 820;
constexpr double kCellHeight = 12;
// Characters per inch of the slots kCpi10 .. kCpi19 and line spacing of kLpi4 .. kLpi12.
constexpr double kPitches[] = {10, 12, 15, 17, 19};
constexpr double kSpacings[] = {18, 12, 9, 7.2, 6};

// The prologue: "%!PS" first, by which printers and spoolers that look at the first bytes
// know the job for PostScript (without it they print the program as text). RE copies a
// font with a changed encoding (a number sets the position for the names after it), so
// _Courier and _Courier-Bold show the PC codes of the accented letters directly; sln, sls
// and slb are the three line widths of the box drawing.
constexpr std::array<std::string_view, 25> kPrologue = {
    "%!PS",
    "/RE { findfont begin currentdict dup length dict begin",
    "{1 index /FID ne {def} {pop pop} ifelse} forall",
    "/FontName exch def dup length 0 ne { /Encoding",
    "Encoding 256 array copy def 0 exch { dup type",
    "/nametype eq { Encoding 2 index 2 index put pop 1",
    "add } { exch pop } ifelse } forall } if pop currentdict",
    "dup end end /FontName get exch definefont pop } bind def",
    "/newencoding [ 21 /section 128 /Ccedilla /udieresis /eacute /acircumflex",
    "/adieresis /agrave /aring /ccedilla /ecircumflex /edieresis",
    "/egrave /idieresis /icircumflex /igrave /Adieresis /Aring",
    "/Eacute /ae /AE /ocircumflex /odieresis /ograve /ucircumflex",
    "/ugrave /ydieresis /Odieresis /Udieresis /cent /sterling /yen",
    "159 /florin /aacute /iacute /oacute /uacute /ntilde /Ntilde",
    "/ordfeminine /ordmasculine /questiondown 170 /logicalnot",
    "/onehalf /onequarter /exclamdown /guillemotleft /guillemotright",
    "179 /bar 186 /bar 196 /emdash 205 /emdash 225 /germandbls",
    "230 /mu 241 /plusminus 246 /divide 248 /ring /bullet /periodcentered",
    "253 /twosuperior ] def",
    "newencoding /_Courier /Courier RE",
    "newencoding /_Courier-Bold /Courier-Bold RE",
    "/sln {0 setlinewidth} bind def",
    "/sls {.65 setlinewidth} bind def",
    "/slb {2 setlinewidth} bind def",
    "save ",
};

bool is_box_drawing(unsigned char c) { return (c >= 176 && c <= 223) || c == 254; }

// Codes the text fonts can show; the rest (control codes, the box-drawing range, 254, 255)
// print as blanks, the box-drawing ones are drawn over them as paths.
bool is_printable(unsigned char c) {
  return c == 21 || (c >= 32 && c <= 175) || (c >= 224 && c <= 253);
}

// Arms of the line characters 179..218: 0 none, 1 single, 2 double.
struct Arms {
  unsigned char up, down, left, right;
};
constexpr std::array<Arms, 40> kLineArms = {{
    {1, 1, 0, 0},  // 179 │
    {1, 1, 1, 0},  // 180 ┤
    {1, 1, 2, 0},  // 181 ╡
    {2, 2, 1, 0},  // 182 ╢
    {0, 2, 1, 0},  // 183 ╖
    {0, 1, 2, 0},  // 184 ╕
    {2, 2, 2, 0},  // 185 ╣
    {2, 2, 0, 0},  // 186 ║
    {0, 2, 2, 0},  // 187 ╗
    {2, 0, 2, 0},  // 188 ╝
    {2, 0, 1, 0},  // 189 ╜
    {1, 0, 2, 0},  // 190 ╛
    {0, 1, 1, 0},  // 191 ┐
    {1, 0, 0, 1},  // 192 └
    {1, 0, 1, 1},  // 193 ┴
    {0, 1, 1, 1},  // 194 ┬
    {1, 1, 0, 1},  // 195 ├
    {0, 0, 1, 1},  // 196 ─
    {1, 1, 1, 1},  // 197 ┼
    {1, 1, 0, 2},  // 198 ╞
    {2, 2, 0, 1},  // 199 ╟
    {2, 0, 0, 2},  // 200 ╚
    {0, 2, 0, 2},  // 201 ╔
    {2, 0, 2, 2},  // 202 ╩
    {0, 2, 2, 2},  // 203 ╦
    {2, 2, 0, 2},  // 204 ╠
    {0, 0, 2, 2},  // 205 ═
    {2, 2, 2, 2},  // 206 ╬
    {1, 0, 2, 2},  // 207 ╧
    {2, 0, 1, 1},  // 208 ╨
    {0, 1, 2, 2},  // 209 ╤
    {0, 2, 1, 1},  // 210 ╥
    {2, 0, 0, 1},  // 211 ╙
    {1, 0, 0, 2},  // 212 ╘
    {0, 1, 0, 2},  // 213 ╒
    {0, 2, 0, 1},  // 214 ╓
    {2, 2, 1, 1},  // 215 ╫
    {1, 1, 2, 2},  // 216 ╪
    {1, 0, 1, 0},  // 217 ┘
    {0, 1, 0, 1},  // 218 ┌
}};

// Builds the relative path of a cell from its lower left corner, tracking the current
// point so that each step is an rmoveto or rlineto from where the last one ended.
// Horizontal offsets are parts of the cell width and written as numbers ("3.6000"), the
// vertical ones are whole points of the 12-point cell ("0 12 rlineto").
class RelativePath {
 public:
  explicit RelativePath(std::string& out) : out_(out) {}

  void move_to(double x, double y) {
    if (!at(x, y)) step(x, y, "rmoveto");
  }
  void line_to(double x, double y) { step(x, y, "rlineto"); }
  bool at(double x, double y) const { return x == x_ && y == y_; }

 private:
  void step(double x, double y, const char* op) {
    const double dx = x - x_;
    out_ += (dx == 0 ? std::string("0") : ps_number(dx)) + " " +
            std::to_string(static_cast<int>(std::lround(y - y_))) + " " + op + " ";
    x_ = x;
    y_ = y;
  }

  std::string& out_;
  double x_ = 0;
  double y_ = 0;
};

// The arms of one line width as strokes: the horizontal first, then the vertical. A
// corner (one horizontal and one vertical arm) is one polyline through the centre so
// that the line join closes it.
void append_arms(std::string& out, const Arms& a, unsigned char width, double w) {
  const bool up = a.up == width, down = a.down == width;
  const bool left = a.left == width, right = a.right == width;
  const double cx = w / 2, cy = kCellHeight / 2;
  RelativePath path(out);
  const bool corner = (left != right) && (up != down);
  if (left || right) {
    if (corner) {
      path.move_to(left ? 0 : w, cy);
      path.line_to(cx, cy);
    } else {
      path.move_to(left ? 0 : cx, cy);
      path.line_to(right ? w : cx, cy);
    }
  }
  if (up || down) {
    const double bottom = down ? 0 : cy, top = up ? kCellHeight : cy;
    if (path.at(cx, top)) {
      path.line_to(cx, bottom);
    } else if (path.at(cx, bottom)) {
      path.line_to(cx, top);
    } else {
      path.move_to(cx, bottom);
      path.line_to(cx, top);
    }
  }
  out += "stroke";
}

// A filled rectangle of the cell: from (x0, y0) to (x1, y1) relative to its lower left.
std::string filled(double x0, double y0, double x1, double y1, std::string_view gray) {
  std::string out = "sln " + std::string(gray) + " setgray ";
  RelativePath path(out);
  path.move_to(x0, y0);
  path.line_to(x0, y1);
  path.line_to(x1, y1);
  path.line_to(x1, y0);
  path.line_to(x0, y0);
  return out + "closepath fill 0 setgray";
}

}  // namespace

std::string ps_number(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.4f", value);
  std::string out = buffer;
  if (out == "-0.0000") out = "0.0000";
  return out;
}

PostScriptRenderer::PostScriptRenderer(LineSink line_sink, ByteSink byte_sink)
    : line_sink_(std::move(line_sink)), byte_sink_(std::move(byte_sink)) {}

double PostScriptRenderer::scale() const { return (10 / pitch_) * (wide_ ? 2 : 1); }

void PostScriptRenderer::reset_page_state() {
  x_ = kLeftEdge;
  y_ = kTopBaseline;
  line_spacing_ = 12;
  pitch_ = 10;
  wide_ = superscript_ = subscript_ = underline_ = bold_ = false;
}

void PostScriptRenderer::prologue() {
  reset_page_state();
  for (std::string_view line : kPrologue) send(line);
  last_was_form_feed_ = false;
}

void PostScriptRenderer::slot(int n) {
  using namespace ::print::slot;
  switch (n) {
    case kNewLine:
      x_ = kLeftEdge;
      y_ -= line_spacing_;
      break;
    case kFormFeed:
      send("restore ");
      send("showpage ");
      send("save ");
      x_ = kLeftEdge;
      y_ = kTopBaseline;
      break;
    case kBoldOn: bold_ = true; break;
    case kBoldOff: bold_ = false; break;
    case kWideOn: wide_ = true; break;
    case kWideOff: wide_ = false; break;
    case kCpi10: case kCpi12: case kCpi15: case kCpi17: case kCpi19: pitch_ = kPitches[n - kCpi10]; break;
    case kLpi4: case kLpi6: case kLpi8: case kLpi10: case kLpi12: line_spacing_ = kSpacings[n - kLpi4]; break;
    // Back to the start of the line for overprinting: the same left edge as after NL.
    case kCarriageReturn: x_ = kLeftEdge; break;
    case kSuperscriptOn: superscript_ = true; subscript_ = false; break;
    case kSuperscriptOff: case kSubscriptOff: superscript_ = subscript_ = false; break;
    case kSubscriptOn: subscript_ = true; superscript_ = false; break;
    case kUnderlineOn: underline_ = true; break;
    case kUnderlineOff: underline_ = false; break;
    default: break;
  }
  last_was_form_feed_ = (n == kFormFeed);
}

void PostScriptRenderer::text(std::string_view piece) {
  if (piece.empty()) return;
  last_was_form_feed_ = false;
  const double s = scale();
  const double w = char_width();
  const double x0 = x_;
  const double b = y_ + (superscript_ ? 2 : 0) - (subscript_ ? 2 : 0);

  send("gsave");
  send(ps_number(x0) + " " + ps_number(b) + " moveto");
  send(bold_ ? "/_Courier-Bold findfont 12 scalefont setfont"
             : "/_Courier findfont 12 scalefont setfont");
  send(ps_number(s) + " 1 scale");
  std::string shown = "(";
  bool has_boxes = false;
  for (char ch : piece) {
    const auto c = static_cast<unsigned char>(ch);
    if (is_box_drawing(c)) has_boxes = true;
    if (c == '(') shown += "\\050";
    else if (c == ')') shown += "\\051";
    else if (c == '\\') shown += "\\\\";
    else shown += is_printable(c) ? ch : ' ';
  }
  send(shown + ") show");
  x_ = x0 + static_cast<double>(piece.size()) * w;
  send("grestore");

  if (underline_) {
    send("sls " + ps_number(x0) + " " + ps_number(b - 1) + " moveto " + ps_number(x_) + " " +
         ps_number(b - 1) + " lineto stroke");
  }
  if (has_boxes) {
    send("gsave");
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const auto c = static_cast<unsigned char>(piece[i]);
      if (is_box_drawing(c)) draw_box_cell(c, x0 + static_cast<double>(i) * w, b - 2, w);
    }
    send("grestore");
  }
}

void PostScriptRenderer::draw_box_cell(unsigned char c, double x, double y, double w) {
  send("newpath " + ps_number(x) + " " + ps_number(y) + " moveto");
  const double h = kCellHeight;
  std::string path;
  switch (c) {
    case 176: path = filled(0, 0, w, h, ".85"); break;
    case 177: path = filled(0, 0, w, h, ".70"); break;
    case 178: path = filled(0, 0, w, h, ".40"); break;
    case 219: path = filled(0, 0, w, h, "0"); break;
    case 220: path = filled(0, 0, w, h / 2, "0"); break;
    case 221: path = filled(0, 0, w / 2, h, "0"); break;
    case 222: path = filled(w / 2, 0, w, h, "0"); break;
    case 223: path = filled(0, h / 2, w, h, "0"); break;
    case 254: path = filled(w / 3, 4, 2 * w / 3, 8, "0"); break;
    default: {
      const Arms& arms = kLineArms[c - 179];
      bool first = true;
      for (unsigned char width : {1, 2}) {
        if (arms.up != width && arms.down != width && arms.left != width && arms.right != width)
          continue;
        if (!first) path += " newpath " + ps_number(x) + " " + ps_number(y) + " moveto ";
        path += width == 1 ? "sls " : "slb ";
        append_arms(path, arms, width, w);
        first = false;
      }
      break;
    }
  }
  send(path);
}

void PostScriptRenderer::trailer() { trailer(last_was_form_feed_); }

void PostScriptRenderer::trailer(bool after_form_feed) {
  send(after_form_feed ? " restore " : " restore showpage ");
  byte_sink_(kEndOfJob);
  last_was_form_feed_ = false;
}

}  // namespace print
