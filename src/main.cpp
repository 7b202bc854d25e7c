// The velk program: runs the watershed in the current directory and reports an
// error in the one error form.

#include "run/main_program.h"

int main() { return velk::run_velk(); }
