// PostScript rendering of the printer slots and of print text, for the "PS" driver.
//
// The renderer keeps the page state of one print run and turns the prologue, every slot,
// every buffered piece of print text and the trailer into PostScript lines. It knows
// nothing about channels or ports: each finished line goes to the line sink (which sends
// it and then CR LF), the single end-of-job byte after the trailer goes to the byte sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace print {

// A number as the PostScript output writes it: four decimals, no blanks ("820.0000").
std::string ps_number(double value);

class PostScriptRenderer {
 public:
  using LineSink = std::function<void(std::string_view line)>;
  using ByteSink = std::function<void(char byte)>;

  // The end-of-job byte sent after the trailer line.
  static constexpr char kEndOfJob = 4;

  PostScriptRenderer(LineSink line_sink, ByteSink byte_sink);

  // Resets the page state and sends "%!PS", the font and line-width definitions and the first
  // "save ". Sent once after a channel with the PostScript driver is opened.
  void prologue();

  // The action of printer slot n; slots without an action do nothing.
  void slot(int n);

  // One buffered piece of CP437 print text at the current position; empty does nothing.
  void text(std::string_view piece);

  // Ends the run: " restore " when the last thing rendered was a form feed (so that no
  // empty page follows), else " restore showpage ", then the end-of-job byte.
  void trailer();
  // The same, with the caller's own knowledge whether the last output was a form feed
  // (output sent past the renderer, e.g. raw bytes, also counts).
  void trailer(bool after_form_feed);

  bool last_was_form_feed() const { return last_was_form_feed_; }

  // Page state, in PostScript points from the bottom left of the page.
  double x() const { return x_; }
  double y() const { return y_; }
  double line_spacing() const { return line_spacing_; }
  double pitch() const { return pitch_; }
  // Horizontal scale of the font and width of one character for the current pitch.
  double scale() const;
  double char_width() const { return 7.2 * scale(); }

 private:
  void reset_page_state();
  void send(std::string_view line) { line_sink_(line); }
  void draw_box_cell(unsigned char c, double x, double y, double w);

  LineSink line_sink_;
  ByteSink byte_sink_;

  double x_ = 5;
  double y_ = 820;
  double line_spacing_ = 12;
  double pitch_ = 10;
  bool wide_ = false;
  bool superscript_ = false;
  bool subscript_ = false;
  bool underline_ = false;
  bool bold_ = false;
  bool last_was_form_feed_ = false;
};

}  // namespace print
