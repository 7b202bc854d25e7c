#include "run/main_program.h"

int main() { return velk::run_velk(); }
