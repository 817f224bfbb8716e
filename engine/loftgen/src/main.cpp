// Entry of the surface-fitting engine.
#include <clocale>

#include "driver/DriverStatus.h"
#include "driver/EngineEntry.h"

int main(int argc, char** argv) {
  // Numbers in the control file and the meshes are read and written in the
  // "C" locale, whatever the user's locale.
  std::setlocale(LC_ALL, "C");
  return loftgen::exitCodeForStatus(zmainRun(argc, argv));
}
