#include "print/postscript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "print/print.h"
#include "print/print_testing.h"

namespace print {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class PostScriptTest : public ::testing::Test {
 protected:
  PostScriptTest()
      : ps([this](std::string_view line) { lines.emplace_back(line); },
           [this](char byte) { bytes += byte; }) {}

  void SetUp() override {
    ps.prologue();
    lines.clear();
  }

  // Lines sent from index `from` on.
  std::vector<std::string> since(std::size_t from) const {
    return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()};
  }

  std::vector<std::string> lines;
  std::string bytes;
  PostScriptRenderer ps;
};

TEST(PostScriptNumber, FourDecimalsWithoutBlanks) {
  EXPECT_EQ(ps_number(5), "5.0000");
  EXPECT_EQ(ps_number(820), "820.0000");
  EXPECT_EQ(ps_number(10.0 / 12), "0.8333");
  EXPECT_EQ(ps_number(-3.6), "-3.6000");
  EXPECT_EQ(ps_number(-0.00001), "0.0000");
}

TEST_F(PostScriptTest, PrologueDefinesFontsAndLineWidthsAndResetsThePage) {
  ps.slot(18);
  ps.slot(9);
  ps.slot(3);
  ps.slot(26);
  ps.text("x");
  lines.clear();
  ps.prologue();
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "%!PS");
  EXPECT_EQ(lines[1], "/RE { findfont begin currentdict dup length dict begin");
  EXPECT_EQ(lines[8], "/newencoding [ 21 /section 128 /Ccedilla /udieresis /eacute /acircumflex");
  EXPECT_EQ(lines[16], "179 /bar 186 /bar 196 /emdash 205 /emdash 225 /germandbls");
  EXPECT_EQ(lines[19], "newencoding /_Courier /Courier RE");
  EXPECT_EQ(lines[20], "newencoding /_Courier-Bold /Courier-Bold RE");
  EXPECT_EQ(lines[23], "/slb {2 setlinewidth} bind def");
  EXPECT_EQ(lines[24], "save ");
  EXPECT_DOUBLE_EQ(ps.x(), 5);
  EXPECT_DOUBLE_EQ(ps.y(), 820);
  EXPECT_DOUBLE_EQ(ps.line_spacing(), 12);
  EXPECT_DOUBLE_EQ(ps.scale(), 1);
}

TEST_F(PostScriptTest, TextAtPageStartEscapesParenthesesAndKeepsUmlauts) {
  ps.text("Größe (A)"_cp);
  EXPECT_THAT(lines, ElementsAre("gsave", "5.0000 820.0000 moveto",
                                 "/_Courier findfont 12 scalefont setfont", "1.0000 1 scale",
                                 "(Gr\x94\xE1" "e \\050A\\051) show", "grestore"));
  EXPECT_NEAR(ps.x(), 69.8, 1e-9);
  // The next piece continues where this one ended.
  ps.text("x");
  EXPECT_EQ(lines[7], "69.8000 820.0000 moveto");
}

TEST_F(PostScriptTest, CharacterSetOfTheTextFont) {
  // Backslash doubled; 21 (section sign), 32..175 and 224..253 as they are; control
  // codes, the box-drawing range, 254 and 255 as blanks.
  std::string piece = "a\\b";
  for (int c : {21, 32, 127, 128, 175, 224, 253, 1, 13, 176, 219, 223, 254, 255})
    piece += static_cast<char>(c);
  ps.text(piece);
  EXPECT_EQ(lines[4], "(a\\\\b\x15\x20\x7F\x80\xAF\xE0\xFD       ) show");
  EXPECT_NEAR(ps.x(), 5 + 17 * 7.2, 1e-9);
}

struct ScaleCase {
  std::vector<int> slots;
  const char* scale_line;
  double advance;  // of one character
};

TEST_F(PostScriptTest, PitchAndWideScaleTheFont) {
  const ScaleCase cases[] = {
      {{17}, "1.0000 1 scale", 7.2},
      {{18}, "0.8333 1 scale", 6},
      {{18, 9}, "1.6667 1 scale", 12},
      {{19}, "0.6667 1 scale", 4.8},
      {{20}, "0.5882 1 scale", 72.0 / 17},
      {{21}, "0.5263 1 scale", 72.0 / 19},
      {{9}, "2.0000 1 scale", 14.4},
      {{9, 10}, "1.0000 1 scale", 7.2},
      {{7, 11}, "1.0000 1 scale", 7.2},  // Elite and condensed have no action here
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.scale_line);
    ps.prologue();
    for (int s : c.slots) ps.slot(s);
    lines.clear();
    ps.text("abc");
    EXPECT_EQ(lines[3], c.scale_line);
    EXPECT_NEAR(ps.x(), 5 + 3 * c.advance, 1e-9);
  }
}

TEST_F(PostScriptTest, BoldSuperscriptSubscriptAndUnderline) {
  ps.slot(5);
  ps.slot(29);
  ps.text("a");
  EXPECT_EQ(lines[1], "5.0000 822.0000 moveto");
  EXPECT_EQ(lines[2], "/_Courier-Bold findfont 12 scalefont setfont");
  ps.slot(6);
  ps.slot(31);  // subscript replaces superscript
  std::size_t mark = lines.size();
  ps.text("b");
  EXPECT_EQ(lines[mark + 1], "12.2000 818.0000 moveto");
  EXPECT_EQ(lines[mark + 2], "/_Courier findfont 12 scalefont setfont");
  for (int off : {30, 32}) {
    ps.slot(29);
    ps.slot(off);
    mark = lines.size();
    ps.text("c");
    EXPECT_THAT(lines[mark + 1], HasSubstr(" 820.0000 moveto")) << off;
  }
  ps.slot(29);
  ps.slot(33);
  mark = lines.size();
  ps.text("Wort");
  ASSERT_EQ(lines.size(), mark + 7);
  // Underline one point below the raised baseline, over the whole piece.
  EXPECT_EQ(lines[mark + 6], "sls 33.8000 821.0000 moveto 62.6000 821.0000 lineto stroke");
  ps.slot(34);
  mark = lines.size();
  ps.text("x");
  EXPECT_EQ(lines.size(), mark + 6);
}

TEST_F(PostScriptTest, LineEndsFormFeedAndCarriageReturn) {
  ps.text("abc");
  ps.slot(3);
  ps.slot(3);
  ps.slot(3);
  EXPECT_DOUBLE_EQ(ps.x(), 5);
  EXPECT_DOUBLE_EQ(ps.y(), 784);
  ps.slot(25);  // 8 lines per inch
  ps.slot(3);
  EXPECT_DOUBLE_EQ(ps.y(), 775);
  for (auto [slot, spacing] : std::map<int, double>{{23, 18}, {24, 12}, {26, 7.2}, {27, 6}}) {
    ps.slot(slot);
    EXPECT_DOUBLE_EQ(ps.line_spacing(), spacing) << slot;
  }

  // CR returns to the left edge of the line for overprinting.
  ps.text("abc");
  ps.slot(28);
  std::size_t mark = lines.size();
  ps.text("___");
  EXPECT_EQ(lines[mark + 1], "5.0000 775.0000 moveto");

  mark = lines.size();
  ps.slot(4);
  EXPECT_THAT(since(mark), ElementsAre("restore ", "showpage ", "save "));
  EXPECT_DOUBLE_EQ(ps.x(), 5);
  EXPECT_DOUBLE_EQ(ps.y(), 820);
  // The line spacing is a setting of the run, not of the page.
  EXPECT_DOUBLE_EQ(ps.line_spacing(), 6);
}

TEST_F(PostScriptTest, DoubleLineCharactersDrawOneThickLinePerCell) {
  ps.text("\xCD\xCD\xCD");
  EXPECT_THAT(since(0),
              ElementsAre("gsave", "5.0000 820.0000 moveto",
                          "/_Courier findfont 12 scalefont setfont", "1.0000 1 scale",
                          "(   ) show", "grestore", "gsave",
                          "newpath 5.0000 818.0000 moveto", "slb 0 6 rmoveto 7.2000 0 rlineto stroke",
                          "newpath 12.2000 818.0000 moveto", "slb 0 6 rmoveto 7.2000 0 rlineto stroke",
                          "newpath 19.4000 818.0000 moveto", "slb 0 6 rmoveto 7.2000 0 rlineto stroke",
                          "grestore"));
}

TEST_F(PostScriptTest, BoxCellsAtTheirPositionInThePiece) {
  ps.slot(18);
  ps.text("a\xB3" "b\xC5");
  // Only the box characters are drawn, in the cells of their positions, 2 points below
  // the baseline; the cell width follows the pitch.
  EXPECT_THAT(since(6), ElementsAre("gsave", "newpath 11.0000 818.0000 moveto",
                                    "sls 3.0000 0 rmoveto 0 12 rlineto stroke",
                                    "newpath 23.0000 818.0000 moveto",
                                    "sls 0 6 rmoveto 6.0000 0 rlineto -3.0000 -6 rmoveto 0 12 rlineto stroke",
                                    "grestore"));
}

TEST_F(PostScriptTest, BoxCharacterPaths) {
  const std::map<int, std::string> expected = {
      {179, "sls 3.6000 0 rmoveto 0 12 rlineto stroke"},
      {196, "sls 0 6 rmoveto 7.2000 0 rlineto stroke"},
      {205, "slb 0 6 rmoveto 7.2000 0 rlineto stroke"},
      {197, "sls 0 6 rmoveto 7.2000 0 rlineto -3.6000 -6 rmoveto 0 12 rlineto stroke"},
      {176, "sln .85 setgray 0 12 rlineto 7.2000 0 rlineto 0 -12 rlineto -7.2000 0 rlineto "
            "closepath fill 0 setgray"},
      {177, "sln .70 setgray 0 12 rlineto 7.2000 0 rlineto 0 -12 rlineto -7.2000 0 rlineto "
            "closepath fill 0 setgray"},
      {178, "sln .40 setgray 0 12 rlineto 7.2000 0 rlineto 0 -12 rlineto -7.2000 0 rlineto "
            "closepath fill 0 setgray"},
      {219, "sln 0 setgray 0 12 rlineto 7.2000 0 rlineto 0 -12 rlineto -7.2000 0 rlineto "
            "closepath fill 0 setgray"},
      {220, "sln 0 setgray 0 6 rlineto 7.2000 0 rlineto 0 -6 rlineto -7.2000 0 rlineto "
            "closepath fill 0 setgray"},
      {221, "sln 0 setgray 0 12 rlineto 3.6000 0 rlineto 0 -12 rlineto -3.6000 0 rlineto "
            "closepath fill 0 setgray"},
      {222, "sln 0 setgray 3.6000 0 rmoveto 0 12 rlineto 3.6000 0 rlineto 0 -12 rlineto "
            "-3.6000 0 rlineto closepath fill 0 setgray"},
      {223, "sln 0 setgray 0 6 rmoveto 0 6 rlineto 7.2000 0 rlineto 0 -6 rlineto "
            "-7.2000 0 rlineto closepath fill 0 setgray"},
      {254, "sln 0 setgray 2.4000 4 rmoveto 0 4 rlineto 2.4000 0 rlineto 0 -4 rlineto "
            "-2.4000 0 rlineto closepath fill 0 setgray"},
      // Corners are one polyline through the centre; mixed widths one path per width.
      {201, "slb 7.2000 6 rmoveto -3.6000 0 rlineto 0 -6 rlineto stroke"},
      {181, "sls 3.6000 0 rmoveto 0 12 rlineto stroke newpath 5.0000 818.0000 moveto "
            "slb 0 6 rmoveto 3.6000 0 rlineto stroke"},
  };
  for (const auto& [c, path] : expected) {
    ps.prologue();
    lines.clear();
    ps.text(std::string(1, static_cast<char>(c)));
    ASSERT_EQ(lines.size(), 10u) << c;
    EXPECT_EQ(lines[7], "newpath 5.0000 818.0000 moveto") << c;
    EXPECT_EQ(lines[8], path) << c;
  }
}

// Follows the rmoveto/rlineto steps of a line character's path and reports which arms
// each line width draws, so that every character 179..218 is checked against the picture
// of its glyph rather than against the drawing code.
std::string drawn_arms(const std::string& path, double w) {
  std::istringstream in(path);
  std::string word;
  std::vector<std::string> operands;
  double x = 0, y = 0;
  char width = '?';
  std::map<char, std::string> arms;  // width -> arms "udlr"
  auto add_arm = [&](char arm) {
    std::string& a = arms[width];
    if (a.find(arm) == std::string::npos) a += arm;
  };
  while (in >> word) {
    if (word == "sls") width = 's';
    else if (word == "slb") width = 'd';
    else if (word == "newpath" || word == "stroke") operands.clear();
    else if (word == "moveto") { x = 0; y = 0; operands.clear(); }
    else if (word == "rmoveto" || word == "rlineto") {
      const double dx = std::stod(operands.at(0)), dy = std::stod(operands.at(1));
      operands.clear();
      const double nx = x + dx, ny = y + dy;
      if (word == "rlineto") {
        // Segments are straight lines through the cell centre, each covering whole arms.
        const double cx = w / 2;
        if (dy == 0) {
          EXPECT_NEAR(y, 6, 1e-9) << path;
          if (std::min(x, nx) < cx - 1e-9) add_arm('l');
          if (std::max(x, nx) > cx + 1e-9) add_arm('r');
          EXPECT_TRUE(std::fabs(std::min(x, nx)) < 1e-9 || std::fabs(std::min(x, nx) - cx) < 1e-9);
          EXPECT_TRUE(std::fabs(std::max(x, nx) - w) < 1e-9 || std::fabs(std::max(x, nx) - cx) < 1e-9);
        } else {
          EXPECT_NEAR(dx, 0, 1e-9) << path;
          EXPECT_NEAR(x, cx, 1e-9) << path;
          if (std::min(y, ny) < 6) add_arm('d');
          if (std::max(y, ny) > 6) add_arm('u');
          EXPECT_TRUE(std::min(y, ny) == 0 || std::min(y, ny) == 6) << path;
          EXPECT_TRUE(std::max(y, ny) == 12 || std::max(y, ny) == 6) << path;
        }
      }
      x = nx;
      y = ny;
    } else {
      operands.push_back(word);
    }
  }
  std::string out;
  for (auto& [k, v] : arms) {
    std::sort(v.begin(), v.end());
    out += std::string(1, k) + ":" + v + " ";
  }
  return out;
}

TEST_F(PostScriptTest, EveryLineCharacterDrawsTheArmsOfItsGlyph) {
  // The arms as the glyphs show them: single (s) and double (d) lines, arms sorted.
  const std::map<std::string, std::string> glyphs = {
      {"│", "s:du "}, {"┤", "s:dlu "}, {"╡", "d:l s:du "}, {"╢", "d:du s:l "},
      {"╖", "d:d s:l "}, {"╕", "d:l s:d "}, {"╣", "d:dlu "}, {"║", "d:du "},
      {"╗", "d:dl "}, {"╝", "d:lu "}, {"╜", "d:u s:l "}, {"╛", "d:l s:u "},
      {"┐", "s:dl "}, {"└", "s:ru "}, {"┴", "s:lru "}, {"┬", "s:dlr "},
      {"├", "s:dru "}, {"─", "s:lr "}, {"┼", "s:dlru "}, {"╞", "d:r s:du "},
      {"╟", "d:du s:r "}, {"╚", "d:ru "}, {"╔", "d:dr "}, {"╩", "d:lru "},
      {"╦", "d:dlr "}, {"╠", "d:dru "}, {"═", "d:lr "}, {"╬", "d:dlru "},
      {"╧", "d:lr s:u "}, {"╨", "d:u s:lr "}, {"╤", "d:lr s:d "}, {"╥", "d:d s:lr "},
      {"╙", "d:u s:r "}, {"╘", "d:r s:u "}, {"╒", "d:r s:d "}, {"╓", "d:d s:r "},
      {"╫", "d:du s:lr "}, {"╪", "d:lr s:du "}, {"┘", "s:lu "}, {"┌", "s:dr "},
  };
  ASSERT_EQ(glyphs.size(), 40u);
  for (const auto& [utf8, arms] : glyphs) {
    const std::string c = cp437::from_utf8(utf8);
    ASSERT_EQ(c.size(), 1u);
    SCOPED_TRACE(utf8);
    ps.prologue();
    ps.slot(19);  // a cell width that is not a round number
    lines.clear();
    ps.text(c);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(drawn_arms(lines[8], 4.8), arms) << lines[8];
  }
}

TEST_F(PostScriptTest, TrailerAfterAFinalFormFeedOnlyRestores) {
  ps.text("a");
  ps.slot(4);
  std::size_t mark = lines.size();
  ps.trailer();
  EXPECT_THAT(since(mark), ElementsAre(" restore "));
  EXPECT_EQ(bytes, "\x04");

  ps.prologue();
  ps.slot(4);
  ps.text("b");  // text after the form feed starts a page that must be printed
  mark = lines.size();
  ps.trailer();
  EXPECT_THAT(since(mark), ElementsAre(" restore showpage "));

  ps.prologue();
  ps.slot(4);
  ps.slot(3);
  mark = lines.size();
  ps.trailer();
  EXPECT_THAT(since(mark), ElementsAre(" restore showpage "));

  // The caller's record of the last output wins over the renderer's own.
  ps.prologue();
  ps.slot(4);
  mark = lines.size();
  ps.trailer(false);
  EXPECT_THAT(since(mark), ElementsAre(" restore showpage "));
  EXPECT_EQ(bytes, "\x04\x04\x04\x04");
}

TEST_F(PostScriptTest, EmptyPieceSendsNothing) {
  ps.slot(4);
  std::size_t mark = lines.size();
  ps.text("");
  EXPECT_EQ(lines.size(), mark);
  EXPECT_TRUE(ps.last_was_form_feed());
}

// ---- rendering by Ghostscript ----------------------------------------------------------

bool have_ghostscript() { return std::system("command -v gs >/dev/null 2>&1") == 0; }

std::string read_file(const std::filesystem::path& p) {
  std::string bytes(std::filesystem::file_size(p), '\0');
  std::ifstream(p, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

struct GhostscriptRun {
  int status = -1;
  std::string out, err;
};

// Runs gs on a PostScript file; its standard output and error go through files beside it.
GhostscriptRun ghostscript(const std::filesystem::path& ps_file, const std::string& args) {
  const std::filesystem::path out = ps_file.string() + ".out", err = ps_file.string() + ".err";
  const std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER " + args + " " + ps_file.string() +
                              " >" + out.string() + " 2>" + err.string();
  GhostscriptRun run;
  run.status = std::system(command.c_str());
  run.out = read_file(out);
  run.err = read_file(err);
  return run;
}

// The number of pages gs prints.
std::size_t ghostscript_pages(const std::filesystem::path& ps_file) {
  const GhostscriptRun run = ghostscript(ps_file, "-sDEVICE=bbox -sOutputFile=-");
  EXPECT_EQ(run.status, 0) << run.err;
  std::size_t pages = 0;
  for (std::size_t at = run.err.find("%%BoundingBox"); at != std::string::npos;
       at = run.err.find("%%BoundingBox", at + 1))
    ++pages;
  return pages;
}

class GhostscriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_ghostscript()) GTEST_SKIP() << "gs is not installed";
    std::string pattern = (std::filesystem::temp_directory_path() / "ps-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  // The bytes of a print run as the output core sends them: each line with CR LF.
  PostScriptRenderer renderer() {
    return PostScriptRenderer([this](std::string_view l) { (file += l) += "\r\n"; },
                              [this](char b) { file += b; });
  }

  // Writes the file and runs gs on it; keeps its standard output and error.
  int run_gs(const std::string& args) {
    std::ofstream(ps_path(), std::ios::binary) << file;
    const GhostscriptRun run = ghostscript(ps_path(), args);
    out = run.out;
    err = run.err;
    return run.status;
  }
  std::filesystem::path ps_path() const { return dir / "out.ps"; }

  std::filesystem::path dir;
  std::string file, out, err;
};

TEST_F(GhostscriptTest, TwoPagesWithUmlautsBoxesAndUnderlineRenderWithoutErrors) {
  PostScriptRenderer ps = renderer();
  ps.prologue();
  ps.slot(5);
  ps.text("Rechnung Größe"_cp);
  ps.slot(6);
  ps.slot(3);
  ps.text("Übermaß Äpfel Öl Süße (klein) \\ §"_cp);
  ps.slot(3);
  ps.slot(33);
  ps.text("unterstrichen"_cp);
  ps.slot(34);
  ps.slot(3);
  std::string boxes;
  for (int c = 176; c <= 223; ++c) boxes += static_cast<char>(c);
  boxes += static_cast<char>(254);
  ps.text(boxes);
  ps.slot(3);
  ps.slot(18);
  ps.slot(9);
  ps.text("breit"_cp);
  ps.slot(10);
  ps.slot(29);
  ps.text("hoch"_cp);
  ps.slot(30);
  ps.slot(4);
  ps.text("Zweite Seite"_cp);
  ps.slot(3);
  ps.text("╔══╗"_cp);
  ps.slot(4);
  ps.trailer();

  ASSERT_EQ(run_gs("-sDEVICE=txtwrite -sOutputFile=-"), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_THAT(out, Not(HasSubstr("Error")));
  for (const char* word : {"Rechnung", "Größe", "Übermaß", "Äpfel", "Öl", "Süße", "(klein)",
                           "\\", "§", "unterstrichen", "breit", "hoch", "Zweite", "Seite"})
    EXPECT_THAT(out, HasSubstr(word)) << out;

  // Exactly two pages: the final form feed leaves no empty third page.
  EXPECT_EQ(ghostscript_pages(ps_path()), 2u);
}

// A box drawn at 4 pixels per point: the strokes of neighbouring cells and lines must meet.
TEST_F(GhostscriptTest, BoxLinesJoinAcrossCellsAndLines) {
  PostScriptRenderer ps = renderer();
  ps.prologue();
  ps.text("╔════╦═══╗"_cp);
  ps.slot(3);
  ps.text("║    ║   ║"_cp);
  ps.slot(3);
  ps.text("╟────╫───╢"_cp);
  ps.slot(3);
  ps.text("╚════╩═══╝"_cp);
  ps.trailer();
  ASSERT_EQ(run_gs("-sDEVICE=pgmraw -r288 -sOutputFile=-"), 0) << err;

  // Binary PGM: "P5", comment lines, "width height", "255", then rows top to bottom.
  std::istringstream in(out.substr(0, 200));
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> std::ws;
  while (in.peek() == '#') in.ignore(1 << 16, '\n');
  in >> width >> height >> maxval;
  in.get();
  ASSERT_EQ(magic, "P5");
  const std::string_view pixels = std::string_view(out).substr(static_cast<std::size_t>(in.tellg()));
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * height);
  auto dark = [&](double px, double py) {  // PostScript coordinates
    const int col = static_cast<int>(std::floor(px * 4));
    const int row = height - 1 - static_cast<int>(std::floor(py * 4));
    return static_cast<unsigned char>(pixels[static_cast<std::size_t>(row) * width + col]) < 128;
  };
  const double w = 7.2;
  // Cell centres lie 4 points above the baselines 820, 808, 796 and 784: the double
  // rules at 824 and 788 and the single one at 800 run from the centre of the first cell
  // to the centre of the last.
  for (double x = 5 + w / 2 + 0.5; x < 5 + 9.5 * w - 0.5; x += 0.25) {
    EXPECT_TRUE(dark(x, 824)) << "top rule at x " << x;
    EXPECT_TRUE(dark(x, 800)) << "middle rule at x " << x;
    EXPECT_TRUE(dark(x, 788)) << "bottom rule at x " << x;
  }
  for (int cell : {1, 2, 3, 4, 6, 7, 8}) EXPECT_FALSE(dark(5 + (cell + 0.5) * w, 812)) << cell;
  // The sides run from the bottom rule to the top rule without a gap between lines.
  for (double y = 788.5; y < 824; y += 0.25) {
    EXPECT_TRUE(dark(5 + w / 2, y)) << "left side at y " << y;
    EXPECT_TRUE(dark(5 + 5.5 * w, y)) << "inner side at y " << y;
    EXPECT_TRUE(dark(5 + 9.5 * w, y)) << "right side at y " << y;
  }
}

// A print run on a channel with the "PS" driver, as the application makes it: text through
// DRUCKAUSGABE, slots through DR_SEQUENZ, into a file.
class PostScriptPrintRunTest : public print::testing::PrintTest {};

TEST_F(PostScriptPrintRunTest, FileOfAPrintRunRendersInGhostscript) {
  set_channel(6, "ausgabe.ps", "ps ");
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  DRUCKAUSGABE() << "Größe (A) Übermaß"_cp;
  DR_SEQUENZ(3);
  // Longer than one buffer of the stream: the pieces continue on the same line (at
  // 19 CPI, so that the whole line stands on the paper).
  DR_SEQUENZ(21);
  std::string long_line = "x";  // so that "Wort116" is split between the pieces
  for (int i = 1; i <= 30; ++i) long_line += "Wort" + std::to_string(100 + i) + " ";
  DRUCKAUSGABE() << long_line.substr(0, 150);
  DR_SEQUENZ(17);
  DR_SEQUENZ(3);
  DR_SEQUENZ(33);
  DRUCKAUSGABE() << "╔═══╗ unterstrichen"_cp;
  DR_SEQUENZ(34);
  DR_SEQUENZ(4);
  DRUCKAUSGABE() << "Seite zwei"_cp;
  DR_SEQUENZ(4);
  DR_SCHLIESSEN();
  EXPECT_EQ(DR_FEHLER(), 0);

  const std::string file = runtime::testing::TempDir::read("AUSGABE.PS");
  EXPECT_THAT(file, HasSubstr("\r\n(Gr\x94\xE1" "e \\050A\\051 \x9A" "berma\xE1) show\r\n"));
  // The second piece of the long line starts where the first 128 characters ended.
  EXPECT_THAT(file, HasSubstr("\r\n" + ps_number(5 + 128 * 72.0 / 19) + " 808.0000 moveto\r\n"));

  if (!have_ghostscript()) GTEST_SKIP() << "gs is not installed";
  const std::filesystem::path path = std::filesystem::current_path() / "AUSGABE.PS";
  const GhostscriptRun text = ghostscript(path, "-sDEVICE=txtwrite -sOutputFile=-");
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.err, "");
  for (const char* word : {"Größe", "(A)", "Übermaß", "Wort101", "Wort116", "Wort118", "unterstrichen", "Seite zwei"})
    EXPECT_THAT(text.out, HasSubstr(word)) << text.out;
  EXPECT_EQ(ghostscript_pages(path), 2u);
}

}  // namespace
}  // namespace print
