#include "app/korvalis/korvalis.h"
#include "runtime/startup.h"

int main(int argc, char** argv) {
  return runtime::run_program(argc, argv,
                              "Aufruf: korvalis [/NAME:name] [/DIAG] [CO80|BW80|MO80|ANSI|WIN]"
                              " [COLOR|MONO]\n"
                              "Rechnungsprogramm; arbeitet mit den Dateien im aktuellen "
                              "Verzeichnis.\n",
                              app::korvalis_main);
}
