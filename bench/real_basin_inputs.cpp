// Prepares a run directory of the real catchment outside the tests:
//
//   real_basin_inputs OUT_DIR [DATA_DIR]
//
// copies the static inputs of tests/fixtures/realbasin into OUT_DIR and
// writes the gage files and the weather statistics from the basin-mean
// forcing in DATA_DIR (default: ../shared/data/realbasin beside the source
// tree), with the same writers the integration test uses. Run velk in OUT_DIR
// afterwards and score it with bench/real_basin_fit.py.
#include <exception>
#include <filesystem>
#include <iostream>

#include "support/real_basin.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: real_basin_inputs OUT_DIR [DATA_DIR]\n";
    return 2;
  }
  try {
    const fs::path out = argv[1];
    const fs::path data = argc == 3 ? fs::path(argv[2]) : velk::testing::real_basin_dir();
    const fs::path forcing_file = data / "01031500_lump_cida_forcing_leap.txt";
    if (!fs::exists(forcing_file)) {
      std::cerr << "real_basin_inputs: " << forcing_file.string() << " is absent\n";
      return 2;
    }
    fs::create_directories(out);
    const fs::path fixture = fs::path(VELK_FIXTURES_DIR) / "realbasin";
    for (const auto& entry : fs::directory_iterator(fixture)) {
      if (entry.is_regular_file() && entry.path().filename() != "README.md") {
        fs::copy_file(entry.path(), out / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
      }
    }
    const velk::testing::BasinForcing forcing = velk::testing::read_basin_forcing(forcing_file);
    velk::testing::write_gage_files(forcing, out);
    velk::testing::write_weather_statistics(forcing, out, "station.wgn");
    std::cout << "real basin inputs written to " << out.string() << " (" << forcing.days.size()
              << " days of forcing)\n";
  } catch (const std::exception& e) {
    std::cerr << "real_basin_inputs: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
