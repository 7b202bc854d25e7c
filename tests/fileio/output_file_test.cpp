#include "fileio/output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "fileio/file_error.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

// Every case runs with full buffers written at once and written behind.
class OutputFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    OutputFile::write_behind(GetParam());
    std::string pattern = (fs::temp_directory_path() / "velk_output_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    OutputFile::write_behind(false);
    fs::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void put(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }

  fs::path dir_;
};

TEST_P(OutputFileTest, WritesTextFormsAndFreeLinesInOrder) {
  const std::string file = path("output.std");
  put(file, "earlier content that must disappear\n");
  {
    OutputFile out = OutputFile::create(file);
    EXPECT_EQ(out.name(), file);
    out.write("1");
    out.write_line("");
    out.write(Form("(a4,i5,f8.3)"), {"NOCR", 7, 0.5});
    out.write_free({"x", 2});
    const std::vector<FormValue> values{1, 2, 3};
    out.write(Form("(2i2)"), values);
  }  // the destructor writes the buffer out
  EXPECT_EQ(contents(file), "1\nNOCR    7   0.500\n x            2\n 1 2\n 3\n");
}

TEST_P(OutputFileTest, FlushWritesWhatIsBuffered) {
  const std::string file = path("a.out");
  OutputFile out = OutputFile::create(file);
  out.write_line("first");
  out.flush();
  EXPECT_EQ(contents(file), "first\n");
  out.write_line("second");
  out.close();
  EXPECT_EQ(contents(file), "first\nsecond\n");
  EXPECT_THROW(out.write_line("late"), std::logic_error);
  out.close();  // closing twice is harmless
}

TEST_P(OutputFileTest, LargeOutputArrivesComplete) {
  const std::string file = path("big.out");
  std::string expected;
  {
    OutputFile out = OutputFile::create(file);
    const Form form("(i8,f12.4)");
    for (int k = 0; k < 200000; ++k) {
      out.write(form, {k, k * 0.25});
      form.write(expected, {k, k * 0.25});
    }
    // The lines written out in the flushes on the way are counted: a refused
    // row names the line it would have taken.
    try {
      out.write(form, {1, std::numeric_limits<double>::quiet_NaN()});
      ADD_FAILURE() << "NaN written";
    } catch (const NonFiniteResult& e) {
      EXPECT_EQ(e.line(), 200001);
    }
  }
  EXPECT_GT(expected.size(), 3u << 20);
  EXPECT_EQ(contents(file), expected);
}

TEST_P(OutputFileTest, RewindEmptiesTheFile) {
  const std::string file = path("r.out");
  OutputFile out = OutputFile::create(file);
  out.write_line("run one, flushed");
  out.flush();
  out.write_line("run one, buffered");
  out.rewind();
  out.write_line("run two");
  out.close();
  EXPECT_EQ(contents(file), "run two\n");
}

TEST_P(OutputFileTest, MovedFileKeepsWritingOnce) {
  const std::string file = path("m.out");
  OutputFile a = OutputFile::create(file);
  a.write_line("one");
  OutputFile b(std::move(a));
  b.write_line("two");
  OutputFile c = OutputFile::create(path("other.out"));
  c = std::move(b);
  c.write_line("three");
  c.close();
  EXPECT_EQ(contents(file), "one\ntwo\nthree\n");
}

TEST_P(OutputFileTest, CreateFailureNamesTheFile) {
  const std::string file = path("no_such_dir/out.txt");
  try {
    OutputFile::create(file);
    FAIL() << "no error";
  } catch (const FileLayerError& e) {
    EXPECT_EQ(e.file(), file);
    EXPECT_EQ(e.line(), 0);
    EXPECT_EQ(e.what_expected(), "cannot create the file");
  }
}

// "/dev/full" accepts the open and fails every write with ENOSPC, as a full
// disk does. Each way of writing the buffer out reports the file by name.
TEST_P(OutputFileTest, WriteFailuresNameTheFile) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  const std::string file = path("output.std");
  fs::create_symlink("/dev/full", file);
  const auto expect_write_error = [&](auto&& action, const char* what) {
    try {
      action();
      ADD_FAILURE() << what << " did not report the failed write";
    } catch (const FileLayerError& e) {
      EXPECT_EQ(e.file(), file) << what;
      EXPECT_EQ(e.line(), 0) << what;
      EXPECT_NE(e.what_expected().find("cannot write the file"), std::string::npos)
          << what << ": " << e.what_expected();
    }
  };
  {
    OutputFile out = OutputFile::create(file);
    out.write_line("a row");
    expect_write_error([&] { out.flush(); }, "flush()");
  }
  {
    OutputFile out = OutputFile::create(file);
    out.write_line("a row");
    expect_write_error([&] { out.close(); }, "close()");
    // The file is closed all the same: closing again is quiet, writing is misuse.
    EXPECT_NO_THROW(out.close());
    EXPECT_THROW(out.write_line("more"), std::logic_error);
  }
  {
    // A write that fills the buffer writes it out and fails there (written
    // behind, at the next full buffer).
    OutputFile out = OutputFile::create(file);
    const std::string row(1000, 'x');
    expect_write_error(
        [&] {
          for (int k = 0; k < 3000; ++k) out.write_line(row);
        },
        "a large write");
  }
  {
    OutputFile out = OutputFile::create(file);
    expect_write_error(
        [&] {
          out.write_record(std::vector<unsigned char>(8, 1));
          out.close();
        },
        "close() after a record");
  }
}

// A NaN or an infinity is never written: the row is refused, naming the line
// it would take (past lines already written out by a flush), the column
// under which the value stands in the marked column-name line, and the row's
// leading values with their column names. Rows written before stay.
// Where two column titles touch ("CMUPkg/haCMTOTkg/ha"), the refusal names
// the title within the field's own columns and their position, not the two
// titles glued.
TEST_P(OutputFileTest, ANaNUnderTouchingTitlesNamesItsOwnColumn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  OutputFile out = OutputFile::create(path("output.hru"));
  // "  HRU", " CMUPkg/ha" and "CMTOTkg/ha": columns 1-5, 6-15 and 16-25.
  out.write(Form("(a5,2a10)"), {"  HRU", "CMUPkg/ha", "CMTOTkg/ha"});
  out.mark_column_names();
  const Form row("(i5,2f10.3)");
  struct Case {
    double first, second;
    std::string what;
  };
  const Case cases[] = {
      {0.5, nan,
       "column CMTOTkg/ha (characters 16 to 25) of the row of HRU 1 would be NaN; no result is "
       "written as NaN or infinity"},
      {nan, 0.5,
       "column CMUPkg/ha (characters 6 to 15) of the row of HRU 1 would be NaN; no result is "
       "written as NaN or infinity"},
  };
  for (const Case& c : cases) {
    try {
      out.write(row, {1, c.first, c.second});
      ADD_FAILURE() << c.what;
    } catch (const NonFiniteResult& e) {
      EXPECT_EQ(e.line(), 2);
      EXPECT_EQ(e.what_expected(), c.what);
    }
  }
  out.close();
}

TEST_P(OutputFileTest, ARowHoldingNaNOrInfinityIsRefused) {
  const std::string file = path("output.rch");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Form row("(a5,i5,i6,2e12.4)");
  OutputFile out = OutputFile::create(file);
  out.write_line("title");
  out.flush();
  out.write(Form("(a16,2a12)"), {"REACH  RCH   MON", "FLOW_INcms", "FLOW_OUTcms"});
  out.mark_column_names();
  out.write(row, {"REACH", 1, 4, 0.5, 0.25});
  struct Case {
    double flow_in, flow_out;
    std::string what;
  };
  const Case cases[] = {
      {0.5, nan,
       "column FLOW_OUTcms of the row of REACH, RCH 1, MON 5 would be NaN; no result is written "
       "as NaN or infinity"},
      {-inf, 1,
       "column FLOW_INcms of the row of REACH, RCH 1, MON 5 would be infinite; no result is "
       "written as NaN or infinity"},
  };
  for (const Case& c : cases) {
    try {
      out.write(row, {"REACH", 1, 5, c.flow_in, c.flow_out});
      ADD_FAILURE() << c.what;
    } catch (const NonFiniteResult& e) {
      EXPECT_EQ(e.file(), file);
      EXPECT_EQ(e.line(), 4);
      EXPECT_EQ(e.what_expected(), c.what);
    }
  }
  // Without column names the text before the value names it.
  OutputFile plain = OutputFile::create(path("output.std"));
  try {
    plain.write(Form("(a20,f10.2)"), {"NO3 YIELD (GWQ) =", inf});
    ADD_FAILURE() << "infinity written";
  } catch (const NonFiniteResult& e) {
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.what_expected(),
              "the value after \"NO3 YIELD (GWQ) =\" would be infinite; no result is written as "
              "NaN or infinity");
  }
  RecordBuilder record;
  record.add(std::int32_t{1}).add(2.0).add(nan);
  OutputFile binary = OutputFile::create(path("outputb.rch"));
  binary.write_record(RecordBuilder().add(1.0));
  try {
    binary.write_record(record);
    ADD_FAILURE() << "NaN written";
  } catch (const NonFiniteResult& e) {
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.what_expected().rfind("item 3 of the unformatted record", 0), 0u);
  }
  out.close();
  plain.close();
  EXPECT_EQ(contents(file),
            "title\nREACH  RCH   MON  FLOW_INcms FLOW_OUTcms\nREACH    1     4  0.5000E+00  "
            "0.2500E+00\n");
  EXPECT_EQ(contents(path("output.std")), "");
}

TEST_P(OutputFileTest, RecordsRoundTripWithLittleEndianMarkers) {
  const std::string file = path("outputb.hru");
  RecordBuilder first;
  first.add(std::int32_t{7}).add(1.5).add("ab");
  RecordBuilder second;
  second.add(std::int32_t{-2});
  {
    OutputFile out = OutputFile::create(file);
    out.write_record(first);
    out.write_record(RecordBuilder{});  // an empty record
    out.write_record(second);
  }
  // 1.5 is 0x3FF8000000000000.
  const std::string expected_bytes = std::string("\x0e\0\0\0", 4) +                   //
                                     std::string("\x07\0\0\0", 4) +                   //
                                     std::string("\0\0\0\0\0\0\xf8\x3f", 8) + "ab" +  //
                                     std::string("\x0e\0\0\0", 4) +                   //
                                     std::string("\0\0\0\0\0\0\0\0", 8) +             //
                                     std::string("\x04\0\0\0\xfe\xff\xff\xff\x04\0\0\0", 12);
  EXPECT_EQ(contents(file), expected_bytes);

  const auto records = read_unformatted_records(file);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], first.bytes());
  EXPECT_TRUE(records[1].empty());
  EXPECT_EQ(records[2], second.bytes());
}

TEST_P(OutputFileTest, DamagedRecordFilesAreRejected) {
  const std::string good = std::string("\x02\0\0\0xy\x02\0\0\0", 10);
  struct Case {
    std::string bytes;
    long record;
    const char* what;
  };
  const Case cases[] = {
      {good + std::string("\x01\0", 2), 2, "truncated unformatted record"},
      {good + std::string("\x03\0\0\0ab", 6), 2, "truncated unformatted record"},
      {std::string("\x02\0\0\0xy\x02\0\0", 9), 1, "truncated unformatted record"},
      {std::string("\x02\0\0\0xy\x03\0\0\0", 10), 1,
       "mismatched unformatted record length markers"},
      {good + std::string("\xff\xff\xff\xff", 4), 2, "invalid unformatted record length"},
  };
  for (const Case& c : cases) {
    const std::string file = path("bad.bin");
    put(file, c.bytes);
    try {
      read_unformatted_records(file);
      ADD_FAILURE() << "no error for " << c.what;
    } catch (const FileLayerError& e) {
      EXPECT_EQ(e.file(), file);
      EXPECT_EQ(e.line(), c.record) << c.what;
      EXPECT_EQ(e.what_expected(), c.what);
    }
  }
  EXPECT_THROW(read_unformatted_records(path("missing.bin")), FileLayerError);
  put(path("empty.bin"), "");
  EXPECT_TRUE(read_unformatted_records(path("empty.bin")).empty());
}

// A capture keeps its rows in memory; appended to the file in turn, the rows
// of several captures come out in the order they are appended. A row a
// capture refuses is named at its line in the capture, which the file turns
// into the line the row would take there.
TEST_P(OutputFileTest, CapturesAreAppendedInTurnAndNameTheFileLine) {
  const std::string file = path("output.mgt");
  OutputFile out = OutputFile::create(file);
  out.write_line("HEADER");
  OutputFile first = OutputFile::capture(file);
  OutputFile second = OutputFile::capture(file);
  first.restart_capture(out);
  second.restart_capture(out);
  second.write_line("from the second");
  first.write_line("from the first");
  first.write_line("first again");
  EXPECT_TRUE(first.has_captured());
  try {
    // The first capture holds two rows, so this row would be its line 3;
    // appended after "HEADER", line 1 of the file, it would be line 4.
    first.write(Form("(a6,f8.2)"), {"VALUE", std::numeric_limits<double>::quiet_NaN()});
    ADD_FAILURE() << "NaN written";
  } catch (const NonFiniteResult& e) {
    EXPECT_EQ(e.file(), file);
    EXPECT_EQ(e.line(), 3);
    EXPECT_EQ(out.file_line_of_captured(e.line()), 4);
  }
  std::string rows;
  for (OutputFile* capture : {&first, &second}) {
    rows.clear();
    capture->swap_captured(rows);
    EXPECT_FALSE(capture->has_captured());
    out.append_captured(rows, capture->records_written());
  }
  out.close();
  EXPECT_EQ(contents(file), "HEADER\nfrom the first\nfirst again\nfrom the second\n");
  // A capture never makes a file of its own.
  {
    OutputFile lone = OutputFile::capture(path("never.out"));
    lone.write_line("kept in memory");
    lone.flush();
  }
  EXPECT_FALSE(fs::exists(path("never.out")));
}

// Files filled at once, each past several full buffers: one moved and one
// rewound while a block of theirs may be being written, one given most of
// its rows as captured text between rows of its own. Each file holds
// exactly its own text, and a refused row names the line it would take.
// The block size is kept within its bounds, a buffer is written out as soon
// as it holds a block, and the bytes and line numbers are the same at the
// smallest block as at the largest.
TEST_P(OutputFileTest, BlocksOfAnySizeWriteTheSameBytes) {
  struct BlockSizeGuard {
    ~BlockSizeGuard() { OutputFile::block_bytes(OutputFile::max_block_bytes); }
  } guard;
  OutputFile::block_bytes(1);
  EXPECT_EQ(OutputFile::block_bytes(), OutputFile::min_block_bytes);
  OutputFile::block_bytes(std::size_t{1} << 40);
  EXPECT_EQ(OutputFile::block_bytes(), OutputFile::max_block_bytes);

  OutputFile::block_bytes(OutputFile::min_block_bytes);
  const std::string file = path("blocks.out");
  const Form form("(i8,f12.4)");  // 21 bytes a row with its line end
  std::string expected;
  OutputFile out = OutputFile::create(file);
  // 390 rows (8,190 bytes) stay in the buffer; the 391st (8,211) fills the
  // 8,192-byte block and the buffer goes out whole.
  static_assert(OutputFile::min_block_bytes == 8192);
  for (int k = 0; k < 391; ++k) {
    if (!GetParam()) {
      EXPECT_EQ(fs::file_size(file), 0u) << "row " << k;
    }
    out.write(form, {k, k * 0.25});
    form.write(expected, {k, k * 0.25});
  }
  if (!GetParam()) {
    EXPECT_EQ(fs::file_size(file), 391u * 21);
  }
  std::string captured;
  for (int k = 391; k < 100000; ++k) {
    form.write(captured, {k, k * 0.25});
    form.write(expected, {k, k * 0.25});
    if (k % 97 == 0) {
      out.append_captured(captured, 0);
      captured.clear();
    }
  }
  out.append_captured(captured, 0);
  try {
    out.write(form, {1, std::numeric_limits<double>::quiet_NaN()});
    ADD_FAILURE() << "NaN written";
  } catch (const NonFiniteResult& e) {
    EXPECT_EQ(e.line(), 100001);
  }
  out.close();
  EXPECT_TRUE(contents(file) == expected);
}

TEST_P(OutputFileTest, InterleavedLargeFilesKeepTheirOwnBytesInOrder) {
  const Form form("(i8,f12.4)");
  std::string expected[3];
  OutputFile moved_to = OutputFile::create(path("moved_to.out"));
  {
    OutputFile files[3] = {OutputFile::create(path("f0.out")), OutputFile::create(path("f1.out")),
                           OutputFile::create(path("f2.out"))};
    std::string captured;  // rows of file 0, appended as a capture's text
    for (int k = 0; k < 300000; ++k) {
      for (int f = 1; f < 3; ++f) {
        files[f].write(form, {k * 3 + f, k * 0.5 + f});
        form.write(expected[f], {k * 3 + f, k * 0.5 + f});
      }
      if (k % 101 == 0) {
        files[0].write_line("own row " + std::to_string(k));
        expected[0] += "own row " + std::to_string(k) + "\n";
      }
      form.write(captured, {k * 3, k * 0.5});
      // Texts of 1 to 60 rows: some copied, most taken whole.
      if (k % 60 == 0 || k % 149 == 0) {
        const std::string text = captured;
        files[0].append_captured(captured, 0);
        expected[0] += text;
        // The text is copied, or taken and an empty string left.
        EXPECT_TRUE(captured.empty() || captured == text);
        captured.clear();
      }
      if (k == 100000) {
        files[1].rewind();
        expected[1].clear();
      }
    }
    try {
      files[2].write(form, {0, std::numeric_limits<double>::infinity()});
      ADD_FAILURE() << "infinity written";
    } catch (const NonFiniteResult& e) {
      EXPECT_EQ(e.line(), 300001);
    }
    try {
      files[0].write(form, {0, std::numeric_limits<double>::quiet_NaN()});
      ADD_FAILURE() << "NaN written";
    } catch (const NonFiniteResult& e) {
      EXPECT_EQ(e.line(), std::count(expected[0].begin(), expected[0].end(), '\n') + 1);
    }
    moved_to = std::move(files[0]);
    for (int k = 0; k < 1000; ++k) {
      moved_to.write(form, {k, 0.25});
      form.write(expected[0], {k, 0.25});
    }
    files[1].close();
  }
  moved_to.close();
  EXPECT_GT(expected[0].size(), 3u << 20);
  EXPECT_GT(expected[1].size(), 3u << 20);
  for (int f = 0; f < 3; ++f) {
    const std::string written = contents(path("f" + std::to_string(f) + ".out"));
    EXPECT_EQ(written.size(), expected[f].size()) << "file " << f;
    EXPECT_TRUE(written == expected[f]) << "file " << f;
  }
  EXPECT_EQ(contents(path("moved_to.out")), "");
}

// A result file that is a symbolic link is replaced by a file of its own;
// the file it pointed to, or the lack of one, stays as it was. (A link to a
// device is written through: the write-failure tests link "/dev/full".)
TEST_P(OutputFileTest, ReplacesASymbolicLinkAndLeavesItsTarget) {
  put(path("shared.rch"), "a result of another run\n");
  fs::create_symlink(path("shared.rch"), path("output.rch"));
  fs::create_symlink(path("nothing.here"), path("output.sub"));
  for (const char* name : {"output.rch", "output.sub"}) {
    OutputFile out = OutputFile::create(path(name));
    out.write_line("this run");
    out.close();
    EXPECT_FALSE(fs::is_symlink(path(name))) << name;
    EXPECT_EQ(contents(path(name)), "this run\n") << name;
  }
  EXPECT_EQ(contents(path("shared.rch")), "a result of another run\n");
  EXPECT_FALSE(fs::exists(path("nothing.here")));
  // A result dropped into "/dev/null" stays dropped.
  if (!fs::exists("/dev/null")) return;
  fs::create_symlink("/dev/null", path("output.sed"));
  OutputFile out = OutputFile::create(path("output.sed"));
  out.write_line("dropped");
  out.close();
  EXPECT_TRUE(fs::is_symlink(path("output.sed")));
}

INSTANTIATE_TEST_SUITE_P(Writing, OutputFileTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Behind" : "AtOnce";
                         });

}  // namespace
}  // namespace velk
