#include "fileio/units.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "fileio/file_error.h"
#include "fileio/unit_numbers.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

class UnitsTest : public ::testing::Test {
 protected:
  UnitsTest() {
    std::random_device random;
    dir_ = fs::temp_directory_path() /
           ("velk_units_" + std::to_string(::getpid()) + "_" + std::to_string(random()));
    fs::create_directories(dir_);
  }
  ~UnitsTest() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& contents) const {
    std::ofstream(path(name), std::ios::binary) << contents;
  }
  std::string contents(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

TEST_F(UnitsTest, InputUnitsAreReusedRewoundAndClosed) {
  write("file.cio", "cio 1\ncio 2\n");
  write("basins.wwq", "wwq 1\n");
  Units units;
  EXPECT_FALSE(units.is_open(101));

  InputFile& cio = units.open_input(101, path("file.cio"));
  EXPECT_EQ(cio.read_line(), "cio 1");
  EXPECT_EQ(&units.input(101), &cio);
  EXPECT_TRUE(units.is_open(101));

  units.rewind(101);
  EXPECT_EQ(units.input(101).read_line(), "cio 1");
  EXPECT_EQ(units.input(101).read_line(), "cio 2");

  // Reusing the unit connects the new file from its first line.
  units.open_input(101, path("basins.wwq"));
  EXPECT_EQ(units.input(101).name(), path("basins.wwq"));
  EXPECT_EQ(units.input(101).read_line(), "wwq 1");

  units.close(101);
  EXPECT_FALSE(units.is_open(101));
  EXPECT_THROW(units.input(101), FileLayerError);
  EXPECT_THROW(units.output(101), FileLayerError);
  units.close(101);  // closing a closed unit does nothing
  units.rewind(55);  // neither does rewinding one
}

TEST_F(UnitsTest, MissingInputIsEmptyAndNotCreated) {
  Units units;
  InputFile& file = units.open_input(102, path("fig.fig"));
  EXPECT_FALSE(file.exists());
  EXPECT_TRUE(file.at_end());
  EXPECT_FALSE(fs::exists(path("fig.fig")));
}

// Needs the writing layer's OutputFile (moves, flush, close).
TEST_F(UnitsTest, AKeptFileIsReadAgainFromItsFirstLineUntilItsNameIsWritten) {
  const std::string name = path("hru1.sol");
  write("hru1.sol", "one\ntwo\n");
  Units units;
  InputFile first = units.read_and_keep(name);
  EXPECT_EQ(first.read_line(), "one");
  write("hru1.sol", "changed\n");
  // Every later reading takes the kept contents from line 1, not the file.
  EXPECT_EQ(units.read_and_keep(name).read_line(), "one");
  for (int unit : {101, 102}) {
    EXPECT_EQ(units.open_input(unit, name).read_line(), "one");
    EXPECT_EQ(units.input(unit).line_number(), 1);
  }
  EXPECT_TRUE(units.was_opened(name));

  // Writing the name drops what was kept of it.
  units.open_output(103, name).write_line("written");
  units.close(103);
  EXPECT_EQ(units.open_input(101, name).read_line(), "written");

  units.read_and_keep(name);
  write("hru1.sol", "after\n");
  units.drop_kept_files();
  EXPECT_EQ(units.open_input(101, name).read_line(), "after");

  // A missing file kept is still missing, with its warning.
  EXPECT_FALSE(units.read_and_keep(path("hru1.chm")).exists());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(units.open_named_input(104, path("hru1.chm"), "sub1.sub", 62).exists());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("hru1.chm is missing (named in sub1.sub "
                                                        "line 62)"),
            std::string::npos);
}

TEST_F(UnitsTest, OutputUnitsReplaceAndWriteOnClose) {
  write("output.std", "old content\n");
  write("plant.dat", "plant\n");
  Units units;
  units.open_output(24, path("output.std")).write_line("new");
  EXPECT_THROW(units.input(24), FileLayerError);
  units.open_output(25, path("output.rch")).write_line("reach");
  units.close(24);
  EXPECT_EQ(contents("output.std"), "new\n");
  EXPECT_TRUE(units.is_open(25));

  // Opening an input on a unit that holds an output closes the output first.
  units.open_input(25, path("plant.dat"));
  EXPECT_EQ(contents("output.rch"), "reach\n");
  EXPECT_EQ(units.input(25).read_line(), "plant");

  units.open_output(26, path("output.sub")).write_line("sub");
  units.close_all();
  EXPECT_FALSE(units.is_open(25));
  EXPECT_FALSE(units.is_open(26));
  EXPECT_EQ(contents("output.sub"), "sub\n");
}

// Deferred outputs touch no file until they are created: an output that
// takes the name of a file read is refused at the line that named it with
// every file as it was, and a deferred output closed early is written with
// the others.
TEST_F(UnitsTest, DeferredOutputsAreCreatedOnlyOnceTheInputsAreKnown) {
  write("sub.dat", "subbasin inputs\n");
  write("output.std", "an earlier run\n");
  {
    Units units;
    units.defer_outputs();
    units.open_output(24, path("output.std")).write_line("header");
    units.open_output(25, path("sub.dat")).write_line("header");
    units.open_named_input(26, path("sub.dat"), "fig.fig", 2);
    EXPECT_EQ(contents("sub.dat"), "subbasin inputs\n");
    EXPECT_EQ(contents("output.std"), "an earlier run\n");
    try {
      units.create_deferred_outputs({});
      ADD_FAILURE() << "an output bearing an input's name was created";
    } catch (const FileLayerError& e) {
      EXPECT_EQ(e.file(), "fig.fig");
      EXPECT_EQ(e.line(), 2);
      EXPECT_EQ(e.what_expected(),
                "file '" + path("sub.dat") + "' is an output file of this run and cannot be read");
    }
  }  // the units go with the refused run
  EXPECT_EQ(contents("sub.dat"), "subbasin inputs\n");
  EXPECT_EQ(contents("output.std"), "an earlier run\n");

  Units units;
  units.defer_outputs();
  // More than one full buffer (1 MiB) is kept before the file exists.
  const std::string row(1000, 'x');
  OutputFile& large = units.open_output(24, path("output.rch"));
  for (int k = 0; k < 1500; ++k) large.write_line(row);
  units.open_output(25, path("output.std")).write_line("closed early");
  units.close(25);
  EXPECT_FALSE(fs::exists(path("output.rch")));
  EXPECT_EQ(contents("output.std"), "an earlier run\n");
  units.create_deferred_outputs({});
  EXPECT_EQ(contents("output.std"), "closed early\n");
  units.output(24).write_line("after");
  units.close_all();
  EXPECT_EQ(contents("output.rch").size(), 1500 * 1001u + 6u);
  // Once created, outputs are created as they are opened.
  units.open_output(24, path("output.sed")).write_line("at once");
  units.flush_all();
  EXPECT_EQ(contents("output.sed"), "at once\n");
  units.close_all();
}

// A missing file that a reader reads strictly is refused at the line that
// named it; its held-back warning is dropped, the other ones are printed.
TEST_F(UnitsTest, AMissingRequiredFileIsNamedWhereItWasNamed) {
  Units units;
  units.defer_outputs();
  units.open_named_input(30, path("crop.chm"), "s1.sub", 62);
  InputFile& basin = units.open_named_input(31, path("basn.bsn"), "file.cio", 47);
  try {
    basin.read_line();
    ADD_FAILURE() << "a missing file read strictly";
  } catch (const MissingInputFile& e) {
    EXPECT_EQ(e.file(), "file.cio");
    EXPECT_EQ(e.line(), 47);
    EXPECT_EQ(e.what_expected(), path("basn.bsn") + " does not exist");
    EXPECT_EQ(e.missing(), path("basn.bsn"));
    ::testing::internal::CaptureStderr();
    units.report_missing_files(e.missing());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "velk: warning: " + path("crop.chm") +
                  " is missing (named in s1.sub line 62); read as an empty file\n");
  }
}

// A reader that asks for a unit, as the daily readers do.
InputFile& daily_reader_asks_for(Units& units, int unit) {
  return units.input(unit);
}
OutputFile& daily_writer_asks_for(Units& units, int unit) {
  return units.output(unit);
}

// An error on a unit names the file on it (or the one it held last) and the
// line, or else the unit and the function that asked for it.
TEST_F(UnitsTest, ErrorsOnAUnitNameTheFileAndLine) {
  write("rec.dat", "l1\nl2\nl3\n");
  write("tmp1.tmp", "t1\nt2\n");
  Units units;
  units.open_output(soil_nutrient_output_unit, path("output.snu"));
  units.open_input(temp_file_unit(1), path("tmp1.tmp")).read_line();
  InputFile& record = units.open_input(record_file_unit(RecordFile::daily, 4), path("rec.dat"));
  record.skip_lines(2);
  units.close(record_file_unit(RecordFile::daily, 4));

  struct Case {
    const char* label;
    bool reading;
    int unit;
    std::string file;
    long line;
    std::string what;
  };
  const Case cases[] = {
      {"an output asked for reading", true, soil_nutrient_output_unit, path("output.snu"), 0,
       "is open for writing, not for reading by daily_reader_asks_for on unit 121"},
      {"an input asked for writing", false, temp_file_unit(1), path("tmp1.tmp"), 1,
       "is open for reading, not for writing by daily_writer_asks_for on unit 20000001"},
      {"a closed input", true, record_file_unit(RecordFile::daily, 4), path("rec.dat"), 2,
       "was closed before daily_reader_asks_for asked for it for reading on unit 40000004"},
      {"a unit never opened", true, temp_file_unit(3), "unit 20000003 (temperature file 3)", 0,
       "no file is open on this unit for reading by daily_reader_asks_for"},
  };
  for (const Case& c : cases) {
    try {
      if (c.reading) {
        daily_reader_asks_for(units, c.unit);
      } else {
        daily_writer_asks_for(units, c.unit);
      }
      ADD_FAILURE() << c.label << ": no error";
    } catch (const FileLayerError& e) {
      EXPECT_EQ(e.file(), c.file) << c.label;
      EXPECT_EQ(e.line(), c.line) << c.label;
      EXPECT_EQ(e.what_expected(), c.what) << c.label;
    }
  }
  units.close_all();
}

// A unit whose file cannot be written ("/dev/full" fails every write) makes
// close, close_all and flush_all throw the file layer's error naming that file;
// the other units are still written out and closed.
TEST_F(UnitsTest, WriteFailuresNameTheFileAndSpareTheOtherUnits) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  fs::create_symlink("/dev/full", path("output.rch"));
  const auto failed_file = [](auto&& action) -> std::string {
    try {
      action();
    } catch (const FileLayerError& e) {
      return e.file();
    }
    return "(no error)";
  };
  Units units;
  units.open_output(24, path("output.rch")).write_line("reach");
  units.open_output(25, path("output.std")).write_line("std");
  EXPECT_EQ(failed_file([&] { units.flush_all(); }), path("output.rch"));
  EXPECT_EQ(contents("output.std"), "std\n");  // flushed after the failing unit
  units.output(24).write_line("reach again");
  units.output(25).write_line("more");
  EXPECT_EQ(failed_file([&] { units.close_all(); }), path("output.rch"));
  EXPECT_FALSE(units.is_open(24));
  EXPECT_FALSE(units.is_open(25));
  EXPECT_EQ(contents("output.std"), "std\nmore\n");

  units.open_output(26, path("output.rch")).write_line("reach");
  EXPECT_EQ(failed_file([&] { units.close(26); }), path("output.rch"));
  EXPECT_FALSE(units.is_open(26));
}

}  // namespace
}  // namespace velk

namespace velk {
namespace {

// A result's name is never read as an input, whichever way it is opened:
// refused at the line that named it when that is known, else naming the file.
TEST(UnitsResultNames, AreRefusedBeforeAnyRead) {
  Units units;
  units.note_named("hyd.out", "file.cio", 7);
  try {
    units.open_input(101, "hyd.out");
    ADD_FAILURE() << "hyd.out opened for reading";
  } catch (const FileLayerError& e) {
    EXPECT_EQ(e.file(), "file.cio");
    EXPECT_EQ(e.line(), 7);
    EXPECT_EQ(e.what_expected(), "file 'hyd.out' is an output file of this run and cannot be read");
  }
  try {
    units.read_and_keep("fin.fin");
    ADD_FAILURE() << "fin.fin read";
  } catch (const FileLayerError& e) {
    EXPECT_EQ(e.file(), "fin.fin");
    EXPECT_EQ(e.line(), 0);
  }
  EXPECT_FALSE(units.is_open(101));
}

}  // namespace
}  // namespace velk
