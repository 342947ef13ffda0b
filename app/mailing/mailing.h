// The mailing program: a letter text of up to 35 lines typed in a full-screen editor, kept
// under a name in "2_TEXT.DAT", and printed on the letterhead to a typed address, to one
// chosen customer or as a serial letter to all customers from a chosen one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace app::mailing {

inline constexpr int kStoredLines = 40;   // lines kept in a stored text
inline constexpr int kEditedLines = 35;   // lines edited and printed
inline constexpr int kLineWidth = 64;
inline constexpr int kNameWidth = 8, kDateWidth = 8, kSubjectWidth = 40, kCommentWidth = 40;
inline constexpr int kLetterJob = 5;      // "TEXTPROGRAMM BRIEFE"

// The text being worked on, kept between calls for the whole run. Every value has its
// fixed width, blank-padded.
struct WorkingText {
  std::string name;     // the key in the text file
  std::string date;     // "Erstellt am"
  std::string subject;  // printed on the date line
  std::string comment;  // shown in pick lists only
  std::array<std::string, kStoredLines> lines;  // 36 .. 40 are only stored and loaded
};

WorkingText& working_text();
// Empties the working text: blank name, subject, comment and lines, today's date. Run once
// at program start and by "Text löschen (Speicher)".
void reset_working_text();

// The record selection dialog of the text file on its name; 0 when a text was
// chosen (its values are then in the te_ fields and the file is positioned on it).
[[nodiscard]] std::int16_t PICK_TEXT(std::string_view title);

// The menu behind "<6> Mailing-Programm", until 0 or ESC.
void mailing_menu();

// The menu's functions, each complete with its dialogs.
void enter_text();               // 1: name, date, comment, subject, then the editor
void load_text();                // 2
void save_text();                // 3
void print_to_typed_address();   // 4
void clear_working_text();       // 5: after a question
void delete_stored_text();       // 6
void serial_letter_all();        // 7
void letter_to_one_customer();   // 8

// The full-screen editor over lines 1 .. 35 of the working text; ESC ends it.
void edit_text_lines(std::string_view title);

// One letter on the open print output: the working text to the address in ku_adr with
// the salutation ku_anrede.
void print_letter();

}  // namespace app::mailing
