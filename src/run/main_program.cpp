#include "run/main_program.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "fileio/file_error.h"
#include "fileio/output_file.h"
#include "model/allocation.h"
#include "model/model_state.h"
#include "model/sizing_pass.h"

namespace velk {

void set_floating_point_mode() {
#if defined(__SSE__) || defined(__x86_64__)
  constexpr unsigned flush_to_zero = 0x8000;
  constexpr unsigned denormals_are_zero = 0x0040;
  _mm_setcsr(_mm_getcsr() | flush_to_zero | denormals_are_zero);
#endif
}

namespace {

void write_banner() {
  std::cout << "                " << "VELK2022               \n"
            << "               Rev. 692               \n"
            << "      VELK                            \n"
            << "               PC Version             \n"
            << " Program reading from file.cio . . . executing\n"
            << "\n";
  std::cout.flush();
}

void write_completion_marker() {
  OutputFile fin = OutputFile::create("fin.fin");
  fin.write_line(" Execution successful");
  fin.close();
}

}  // namespace

void main_program(ModelState& state) {
  write_banner();
  count_model_dimensions(state);
  allocate_model_arrays(state);
  state.units.close_all();
  std::cout << "\n Execution successfully completed \n";
  std::cout.flush();
  write_completion_marker();
}

int run_velk() {
  set_floating_point_mode();
  try {
    auto state = std::make_unique<ModelState>();
    main_program(*state);
    return 0;
  } catch (const FileLayerError& e) {
    std::cout.flush();
    std::cerr << "velk: error: " << e.file() << " line " << e.line() << ": "
              << e.what_expected() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "velk: error: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace velk
