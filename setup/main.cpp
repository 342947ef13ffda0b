#include "runtime/startup.h"
#include "setup/program.h"

int main(int argc, char** argv) {
  return runtime::run_program(argc, argv,
                              "Aufruf: setup [/NAME:name] [/DIAG] [CO80|BW80|MO80|ANSI|WIN]"
                              " [COLOR|MONO]\n"
                              "Installationsprogramm: Bildschirmfarben, Druckertreiber, "
                              "Druckkanäle und Druckjobs.\n",
                              setup::setup_main);
}
