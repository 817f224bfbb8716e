// Entry of the surface-fitting engine.
#include "driver/DriverStatus.h"
#include "driver/EngineEntry.h"

int main(int argc, char** argv) {
  return loftgen::exitCodeForStatus(zmainRun(argc, argv));
}
