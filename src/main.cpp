// The velk program: runs the watershed in the current directory and reports an
// error in the one error form.

#include "run/main_program.h"

int main(int argc, char** argv) {
  return velk::run_velk(argc, argv);
}
