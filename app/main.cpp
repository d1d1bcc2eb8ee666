// The calculator with real windows: the Qt face, the program's resources,
// then the main program.
#include "app/mainprogram.h"
#include "platform/kit/qt/qtface.h"
#include "resources/resources.h"

int main(int argc, char** argv) {
  kit::qt::Install(argc, argv);
  RegisterQuelmarResources();
  MainProgram();
  return 0;
}
