#include "runtime/startup.h"

#include <cerrno>
#include <new>

#include "platform/cp437.h"
#include "platform/date.h"
#include "runtime/colours.h"
#include "runtime/context.h"
#include "runtime/keys.h"
#include "runtime/long_text.h"
#include "runtime/screen.h"
#include "runtime/text.h"

namespace runtime {

namespace {

RuntimeState& rt() { return ctx().rt; }


// The runtime's own exit handler: the fatal-error screen after a run-time error, else the
// screen put back as the program found it.
void voxran_exit(int& code, std::optional<ErrorLocation>& location) {
  if (code != 0 && location) {
    CLEAR_SCREEN_COLOURS(15, 0);
    SET_CURSOR(0, 0);
    WRITELN("Programmabbruch durch Fehler.");
    WRITELN("Fehlernummer : " + std::to_string(code));
    WRITELN("Fehleradresse: " + std::to_string(location->module) + ":" +
            std::to_string(location->line));
    WRITELN(std::string("Erklärung    : "_cp) + error_explanation(code));
    WRITELN("Bitte [ESC] drücken"_cp);
    try {
      while (READ_KEY() != std::string(1, key::kEsc)) {
      }
    } catch (const platform::InputEnded&) {
    }
    RESTORE_SCREEN();
    // The screen has reported the error once; the exit status tells scripts and
    // supervisors that the program failed.
    code = 1;
    location.reset();
    return;
  }
  if (!location && rt().started) RESTORE_SCREEN();
}

void voxran_start() {
  auto& s = rt();
  install_exit_handler(voxran_exit);

  for (const auto& arg : s.arguments) {
    const std::string a = UPPER(arg);
    if (a.size() >= 6 && a.compare(0, 6, "/NAME:") == 0) s.program_name = a.substr(6, 60);
  }
  if (s.program_name.empty()) s.program_name = "VOXRAN";

  s.today_text = today_text(platform::today());

  DisplayChoice choice{0, 1};
  switch (ctx().console.display_kind()) {
    case platform::DisplayKind::kColour: choice = {2, 1}; break;
    case platform::DisplayKind::kMonochrome: choice = {1, 0}; break;
    case platform::DisplayKind::kNotATerminal: break;
  }
  choice = apply_options(s.arguments, choice);
  s.display_mode = choice.display_mode;
  s.colour_flag = choice.colour_flag;

  s.output_attached = true;
  s.file_list.clear();
  s.file_list.reserve(200);

  LOAD_COLOURS(s.program_name + ".VID");
  if (s.display_mode == 0) ctx().console.write_stdout("\x1b[0m");
  CLEAR_SCREEN();
  SET_CURSOR(0, 0);
  USE_ROLE(9);

  s.edit_field_role = 14;
  s.edit_cursor_role = 15;
  s.edit_after_role = 9;

  LONG_TEXT_ALLOC(long_text_buffer(1), 2000);
  for (int n = 2; n <= 4; ++n) LONG_TEXT_ALLOC(long_text_buffer(n), 1000);
  s.started = true;
}

void windows_start_check() {
  if (rt().display_mode != 0) return;
  RESTORE_SCREEN();
  WRITELN("Programm benötigt Grafikkarte MDA,CGA,EGA,VGA oder Herkules!"_cp);
  WRITELN("Bildschirmsteuerung über ANSI.SYS nicht möglich"_cp);
  // Nobody can press a key on input that is not a terminal.
  if (ctx().console.input_is_terminal()) WAIT_KEY();
  HALT(1);
}

unsigned module_number(const char* file) {
  static constexpr std::pair<std::string_view, unsigned> kModules[] = {
      {"/runtime/", 1}, {"/vars/", 2}, {"/recfiles/", 3}, {"/masks/", 4},
      {"/print/", 5},   {"/app/", 6},  {"/setup/", 7},    {"/platform/", 8},
  };
  const std::string_view f(file);
  for (const auto& [dir, n] : kModules)
    if (f.find(dir) != std::string_view::npos) return n;
  return 0;
}

}  // namespace

std::string today_text(const platform::Date& d) {
  auto two_wide = [](int n) {
    std::string t = std::to_string(n);
    return t.size() < 2 ? " " + t : t;
  };
  const int yy = d.year % 100;
  return two_wide(d.day) + "." + two_wide(d.month) + "." + (yy < 10 ? "0" : "") +
         std::to_string(yy);
}

std::string banner(std::string_view module_name) {
  std::string b(module_name);
  if (b.size() < 9) b.append(9 - b.size(), ' ');
  return b + "Version 2.20 vom 04.07.93";
}

void no_start_procedure() {}

void USE_MODUL(StartProcedure start, std::string_view banner_text) {
  if (rt().diagnostic_mode) WRITELN("USE MODUL:" + std::string(banner_text));
  const auto* target = start.target<void (*)()>();
  if (target != nullptr && *target == &no_start_procedure) return;
  rt().module_table.push_back(std::move(start));
}

void RUN_MODULES(std::string_view name, std::string_view title) {
  auto& s = rt();
  if (s.diagnostic_mode) {
    WRITELN();
    WRITE(title);
    WRITELN();
    if (ESC_KEY()) {
      WRITELN();
      HALT(0);
    }
  }
  s.program_name = std::string(name.substr(0, 60));
  // A start procedure may register more; index through the table as it is now.
  for (std::size_t i = 0; i < s.module_table.size(); ++i) {
    StartProcedure proc = s.module_table[i];
    proc();
  }
}

void VOXRAN_INIT() {
  auto& s = rt();
  s.diagnostic_mode = false;
  s.screen_dump_counter = 1;
  s.module_table.clear();
  for (const auto& arg : s.arguments)
    if (UPPER(arg) == "/DIAG") s.diagnostic_mode = true;
  USE_MODUL(voxran_start, banner("VOXRAN"));
}

void WINDOWS_INIT() { USE_MODUL(windows_start_check, banner("WINDOWS")); }

DisplayChoice apply_options(const std::vector<std::string>& arguments, DisplayChoice c) {
  for (const auto& arg : arguments) {
    std::string a = UPPER(arg);
    if (!a.empty() && a[0] == '/') a.erase(0, 1);
    if (a == "ANSI") c = {0, 1};
    if (a == "BW80" || a == "MO80") c = {1, 0};
    if (a == "CO80") c = {2, 1};
    if (a == "WIN") c = {0, 0};
    if (a == "COLOR") c.colour_flag = 1;
    if (a == "MONO") c.colour_flag = 0;
  }
  return c;
}

void install_exit_handler(ExitHandler handler) {
  auto& h = rt().exit_handlers;
  h.insert(h.begin(), std::move(handler));
}

void HALT(int exit_code) { throw ProgramEnd{exit_code}; }

void RUN_ERROR(int error_number, std::source_location where) {
  throw RunError{error_number, {module_number(where.file_name()), where.line()}};
}

std::string error_explanation(int n) {
  switch (n) {
    case 4: return std::string("Zu viele Dateien (in CONFIG.SYS wird FILES=20 benötigt)."_cp);
    case 5: return std::string("Dateizugriff gesperrt (Mehrplatzbetrieb nicht zulässig)."_cp);
    case 100: return "Lesefehler auf Festplatte.";
    case 101:
    case 154: return "Schreibfehler auf Festplatte.";
    case 150: return std::string("Festplatte darf nicht Schreibgeschützt sein."_cp);
    case 152: return "Festplatte nicht betriebsbereit.";
    case 156:
    case 157:
    case 158: return std::string("Störung beim Festplattenzugriff."_cp);
    case 202: return "Nicht genug Speicher frei. Stack overflow error.";
    case 203: return "Nicht genug Speicher frei. Heap overflow error.";
    default: return "Keine Klartextfehlermeldung.";
  }
}

int run_with_console(platform::Console& console, std::vector<std::string> arguments,
                     const std::function<void()>& body) {
  ScopedContext scope(console);
  rt().arguments = std::move(arguments);
  int code = 0;
  std::optional<ErrorLocation> location;
  try {
    body();
  } catch (const ProgramEnd& e) {
    code = e.exit_code;
  } catch (const platform::InputEnded&) {
    code = 0;
  } catch (const RunError& e) {
    code = e.error_number;
    location = e.location;
  } catch (const std::bad_alloc&) {
    code = 203;
    location = ErrorLocation{};
  }
  // Every handler runs, whatever an earlier one did; a handler that ends the program
  // (the fatal screen does) sets the code the remaining ones see.
  const auto handlers = rt().exit_handlers;
  for (const auto& h : handlers) {
    try {
      h(code, location);
    } catch (const ProgramEnd& e) {
      code = e.exit_code;
      location.reset();
    } catch (const platform::InputEnded&) {
    } catch (const RunError&) {
    }
  }
  try {
    if (rt().output_attached) present_screen();
  } catch (const platform::InputEnded&) {
    // The terminal was too small and the user ended the wait: nothing left to show.
  }
  console.restore();
  return code;
}

}  // namespace runtime
