// File connections by unit number: each unit is connected to one file at a
// time and can be reused after its file is closed.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fileio/input_file.h"
#include "fileio/output_file.h"

namespace velk {

class Units {
 public:
  // Connects unit to name for reading (closing what the unit held before); a
  // result file's name is refused.
  InputFile& open_input(int unit, const std::string& name);
  // The same for a file named on line `line` of the input file `named_in`: a
  // name that no file has reads as an empty file, and the first time each
  // such name is opened a warning naming it and that line goes to standard
  // error (held back while outputs are deferred, see defer_outputs). A blank
  // name (no file named) gives no warning.
  InputFile& open_named_input(int unit, const std::string& name, const std::string& named_in,
                              long line);
  // Records that name was read on line `line` of `named_in` (the first place
  // counts): a missing file opened under that name is then refused at that
  // line by its first strict read.
  void note_named(const std::string& name, const std::string& named_in, long line);
  // Prints "velk: warning: FILE line N: WHAT" to standard error, once for
  // each distinct text: a value the run takes other than as written, or a
  // line it passes over, that the user should know of. Held back with the
  // missing-file warnings while outputs are deferred.
  void warn(const std::string& file, long line, const std::string& what);
  // Connects unit to name for writing; the file's earlier content is replaced.
  OutputFile& open_output(int unit, const std::string& name);

  // From now on output files are created only by create_deferred_outputs:
  // until then what is written to them is kept in memory, so that an input
  // that turns out to bear the name of an output is refused before any file
  // is changed. The missing-file warnings are held back too, so that a
  // missing file that a reader cannot do without gets only its error.
  void defer_outputs();
  // Prints the warnings held back, except the missing-file warning of the
  // file named `except` (the missing file whose error ends the run).
  void report_missing_files(const std::string& except = "");
  // Creates the deferred outputs (and prints the warnings held back). Throws
  // FileLayerError before creating any when an output bears the name of a
  // file the run has read or one of `reserved`: at the line that named the
  // input when it is known.
  void create_deferred_outputs(const std::set<std::string>& reserved);
  // Reads a file in full before the units are set up (the sizing pass) and
  // keeps it, so that reading the name again, here or through open_input,
  // takes a copy from the first line instead of the file. Opening the name
  // for writing drops what is kept of it, and so does drop_kept_files; past
  // a limit of memory files are read but not kept.
  InputFile read_and_keep(const std::string& name);
  void drop_kept_files();

  // The file connected to unit. When the unit is not open in that direction
  // throws FileLayerError naming the file on the unit (or the one it held
  // last, at its last line read), or else the unit and the function that
  // asked for it.
  InputFile& input(int unit, const char* asker = __builtin_FUNCTION());
  OutputFile& output(int unit, const char* asker = __builtin_FUNCTION());
  bool is_open(int unit) const;
  bool is_open_for_reading(int unit) const { return inputs_.contains(unit); }
  bool is_open_for_writing(int unit) const { return outputs_.contains(unit); }
  // Whether name was ever opened through these units (in either direction),
  // and whether it was ever opened for writing.
  bool was_opened(const std::string& name) const {
    return opened_for_reading_.contains(name) || opened_for_writing_.contains(name);
  }
  bool was_opened_for_writing(const std::string& name) const {
    return opened_for_writing_.contains(name);
  }
  // Counts name among the files the run reads, for a file read without a
  // unit, so that no output may take its name.
  void note_read(const std::string& name) { opened_for_reading_.insert(name); }

  // Holds an output back until every file the run reads is known: it is
  // created, with header as its first text, by create_held_outputs. named_in
  // and line locate the input line that named it.
  void hold_output(int unit, std::string name, std::string header, std::string named_in, long line);
  // Creates the held outputs in the order held. Throws FileLayerError at the
  // naming line, before creating any, when a held name is a file this run has
  // opened (in either direction), one of `reserved`, or an earlier held name.
  void create_held_outputs(const std::set<std::string>& reserved);

  // Rewind and close act on the file connected to unit; on a unit that is not
  // open they do nothing.
  void rewind(int unit);
  void close(int unit);
  void close_all();  // closes every unit, writing out what the outputs hold
  void flush_all();

  // Makes these units stand for owner's to a worker: every output open in
  // owner gets a capture (see OutputFile::capture) on the same unit, and the
  // units open for reading in owner count as open. Called again when owner's
  // outputs change.
  void capture_outputs_of(const Units& owner);
  // Whether the units open in owner are still the ones these units capture.
  bool captures_match(const Units& owner) const;
  // Empties every capture, to take the rows of the next subbasin.
  void restart_captures(const Units& owner);
  // The captures, in unit order (the order their rows are appended in).
  std::vector<std::pair<int, OutputFile*>>& captures() { return captures_; }

 private:
  [[noreturn]] void fail_not_open(int unit, const char* direction, const char* asker) const;

  std::map<int, std::unique_ptr<InputFile>> inputs_;
  std::map<int, std::unique_ptr<OutputFile>> outputs_;
  std::set<std::string> opened_for_reading_;
  std::set<std::string> opened_for_writing_;
  std::set<std::string> warned_missing_;
  std::set<std::string> warned_;  // the texts of warn printed or held
  struct NamedAt {
    std::string file;
    long line = 0;
  };
  std::map<std::string, NamedAt, std::less<>> named_at_;
  // Refuses to read a file of a result's name (is_result_file_name), at the
  // line that named it when known: the names are checked where they are read
  // (check_plain_file_name), and this keeps any name that passed elsewhere
  // from reading a result in place of an input.
  void refuse_result_name(const std::string& name) const;
  // Applies what note_named recorded of file's name.
  void mark_named(InputFile& file) const;
  bool deferring_ = false;
  std::vector<std::string> held_warnings_;                    // held back while deferring
  std::vector<std::unique_ptr<OutputFile>> closed_deferred_;  // closed before creation
  std::map<std::string, InputFile, std::less<>> kept_;
  std::size_t kept_bytes_ = 0;
  // The last file closed on each unit and the number of its last line read.
  struct ClosedFile {
    std::string name;
    long line = 0;
  };
  std::map<int, ClosedFile> closed_;
  struct HeldOutput {
    int unit;
    std::string name, header, named_in;
    long line;
  };
  std::vector<HeldOutput> held_;
  std::vector<std::pair<int, OutputFile*>> captures_;
  std::set<int> owner_inputs_;  // units open for reading in the owner of captures
};

}  // namespace velk
