// Property of the reading stage: whatever single fault an input set holds, a
// run ends either with exit status 0, "fin.fin" and no NaN or infinity in
// any result file, or with exit status 2, "velk: error: FILE line N: WHAT"
// on standard error and no "fin.fin"; never with a signal, a hang, a
// sanitizer report, an input file changed or created, or a file written
// outside its working directory.
//
// Mutations are drawn by a fixed-seed generator from six input sets, so every
// run of the test makes the same ones; a failure names the input set, the
// file, the line and the change, which is enough to make it again by hand.
// Numbers are changed to the extremes that reach the processes themselves:
// 0, -1, a negative value, huge values, 100 times the value, a fraction
// written as a percentage.
//
// A run that ends with exit status 0 makes no mass or water: by the
// watershed summary of "output.std", the soil's mineral P, its nitrogen and
// the water yield stay within a hand bound of what the run was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "support/bounded_run.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t seed = 20261228;
constexpr int mutations_per_input_set = 150;
constexpr double run_timeout_seconds = 30;

// File name -> bytes.
using Files = std::map<std::string, std::string>;

Files read_files(const fs::path& dir) {
  Files files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    files[entry.path().filename().string()] = s.str();
  }
  return files;
}

void write_files(const fs::path& dir, const Files& files) {
  for (const auto& [name, bytes] : files) {
    std::ofstream out(dir / name, std::ios::binary);
    out << bytes;
  }
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The lines of a text without their '\n'; `ends_with_newline` tells how to join them again.
struct Lines {
  std::vector<std::string> lines;
  bool ends_with_newline = false;

  explicit Lines(const std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
      const std::size_t end = text.find('\n', begin);
      if (end == std::string::npos) {
        lines.push_back(text.substr(begin));
        return;
      }
      lines.push_back(text.substr(begin, end - begin));
      begin = end + 1;
    }
    ends_with_newline = !text.empty();
  }
  std::string joined() const {
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      text += lines[k];
      if (k + 1 < lines.size() || ends_with_newline) text += '\n';
    }
    return text;
  }
};

// One mutation: where it is and what it changes, and the changed input set.
struct Mutation {
  std::string input_set;
  std::string file;
  long line = 0;  // 0: the whole file
  std::string what;
  Files files;
  std::string describe() const {
    return input_set + ": " + file + (line > 0 ? " line " + std::to_string(line) : "") + ": " +
           what;
  }
};

bool is_number_char(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
         c == 'e' || c == 'E';
}

// A number written in a line: [begin, end) of the token and the blanks before it.
struct Token {
  std::size_t span_begin, begin, end;
};

std::vector<Token> number_tokens(const std::string& line) {
  std::vector<Token> tokens;
  std::size_t p = 0;
  while (p < line.size()) {
    const std::size_t blanks = p;
    while (p < line.size() && (line[p] == ' ' || line[p] == ',')) ++p;
    const std::size_t begin = p;
    bool digit = false, letters = false;
    while (p < line.size() && line[p] != ' ' && line[p] != ',') {
      digit |= std::isdigit(static_cast<unsigned char>(line[p])) != 0;
      letters |= !is_number_char(line[p]);
      ++p;
    }
    if (p > begin && digit && !letters) tokens.push_back({blanks, begin, p});
  }
  return tokens;
}

// Writes replacement over a token: right-adjusted in the token and the blanks
// before it when it fits there (fixed columns stay where they are), else in
// place of the token alone.
void replace_token(std::string& line, const Token& t, const std::string& replacement) {
  const std::size_t span = t.end - t.span_begin;
  if (replacement.size() <= span) {
    line.replace(t.span_begin, span, std::string(span - replacement.size(), ' ') + replacement);
  } else {
    line.replace(t.begin, t.end - t.begin, replacement);
  }
}

// Writes replacement over the name at [at, at + length), taking up blanks after
// it when longer and padding with blanks when shorter.
void replace_name(std::string& line, std::size_t at, std::size_t length,
                  const std::string& replacement) {
  std::size_t end = at + length;
  while (end < line.size() && line[end] == ' ' && end - at < replacement.size()) ++end;
  std::string text = replacement;
  if (text.size() < length) text.resize(length, ' ');
  line.replace(at, end - at, text);
}

const std::string routing_file = "fig.fig";

// The shortest text that reads back as value, always with a decimal point.
std::string shortest(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  std::string s(text, end);
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// Whether a token is a fraction strictly between 0 and 1.
bool is_fraction(const std::string& line, const Token& t) {
  const std::string text = line.substr(t.begin, t.end - t.begin);
  if (text.find('.') == std::string::npos) return false;
  const double value = std::strtod(text.c_str(), nullptr);
  return value > 0 && value < 1;
}

class MutationGenerator {
 public:
  MutationGenerator(std::string input_set, Files files, std::uint32_t seed)
      : input_set_(std::move(input_set)), files_(std::move(files)), random_(seed) {
    for (const auto& [name, bytes] : files_) names_.push_back(name);
  }

  Mutation next() {
    for (;;) {
      if (std::optional<Mutation> m = attempt()) return *m;
    }
  }

 private:
  enum Kind {
    delete_line,
    duplicate_line,
    truncate_file,
    empty_file,
    delete_file,
    digit_to_letter,
    number_negative,
    number_zero,
    number_minus_one,
    number_huge,
    number_times_100,
    number_percentage,
    number_nan,
    field_blank,
    name_to_path,
    name_blank,
    name_to_other_input,
    name_to_completion_marker,
    control_bytes,
    save_on_a_name,
    kind_count
  };

  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  template <class T>
  const T& pick_of(const std::vector<T>& v) {
    return v[pick(v.size())];
  }

  Mutation start(const std::string& file, long line, std::string what) {
    return Mutation{input_set_, file, line, std::move(what), files_};
  }

  std::optional<Mutation> attempt() {
    const Kind kind = static_cast<Kind>(pick(kind_count));
    const std::string& file = kind == save_on_a_name ? routing_file : pick_of(names_);
    if (!files_.contains(file)) return std::nullopt;
    const std::string& text = files_.at(file);
    Lines lines(text);
    switch (kind) {
      case delete_line:
      case duplicate_line: {
        if (lines.lines.empty()) return std::nullopt;
        const std::size_t k = pick(lines.lines.size());
        Mutation m = start(file, static_cast<long>(k + 1),
                           kind == delete_line ? "line deleted" : "line duplicated");
        if (kind == delete_line) {
          lines.lines.erase(lines.lines.begin() + static_cast<long>(k));
        } else {
          lines.lines.insert(lines.lines.begin() + static_cast<long>(k), lines.lines[k]);
        }
        m.files[file] = lines.joined();
        return m;
      }
      case truncate_file: {
        if (text.size() < 2) return std::nullopt;
        const std::size_t size = 1 + pick(text.size() - 1);
        Mutation m = start(file, 0, "truncated to its first " + std::to_string(size) + " bytes");
        m.files[file] = text.substr(0, size);
        return m;
      }
      case empty_file: {
        Mutation m = start(file, 0, "emptied");
        m.files[file].clear();
        return m;
      }
      case delete_file: {
        Mutation m = start(file, 0, "deleted");
        m.files.erase(file);
        return m;
      }
      case digit_to_letter:
      case control_bytes: {
        std::vector<std::pair<std::size_t, std::size_t>> digits;  // line, column
        for (std::size_t k = 0; k < lines.lines.size(); ++k) {
          for (std::size_t c = 0; c < lines.lines[k].size(); ++c) {
            if (std::isdigit(static_cast<unsigned char>(lines.lines[k][c])))
              digits.push_back({k, c});
          }
        }
        if (digits.empty()) return std::nullopt;
        const auto [k, c] = pick_of(digits);
        std::string& line = lines.lines[k];
        const std::string was(1, line[c]);
        std::string what;
        if (kind == digit_to_letter) {
          static const std::string letters = "abcxyzOlI";
          line[c] = letters[pick(letters.size())];
          what = "digit '" + was + "' at column " + std::to_string(c + 1) + " made '" +
                 std::string(1, line[c]) + "'";
        } else {
          line.replace(c, 1, "\x1b[31m" + was + "\t\x07");
          what = "escape, tab and bell bytes around the digit at column " + std::to_string(c + 1);
        }
        Mutation m = start(file, static_cast<long>(k + 1), what);
        m.files[file] = lines.joined();
        return m;
      }
      case number_negative:
      case number_zero:
      case number_minus_one:
      case number_huge:
      case number_times_100:
      case number_percentage:
      case number_nan:
      case field_blank: {
        std::vector<std::pair<std::size_t, Token>> tokens;
        for (std::size_t k = 0; k < lines.lines.size(); ++k) {
          for (const Token& t : number_tokens(lines.lines[k])) {
            // A percentage replaces a fraction only.
            if (kind == number_percentage && !is_fraction(lines.lines[k], t)) continue;
            tokens.push_back({k, t});
          }
        }
        if (tokens.empty()) return std::nullopt;
        const auto [k, t] = pick_of(tokens);
        std::string& line = lines.lines[k];
        const std::string was = line.substr(t.begin, t.end - t.begin);
        std::string now;
        switch (kind) {
          case number_negative:
            now = was[0] == '-' ? "-999" : "-" + was;
            break;
          case number_zero:
            now = "0";
            break;
          case number_minus_one:
            now = "-1";
            break;
          case number_huge:
            now = pick_of(
                std::vector<std::string>{"99999999", "2147483647", "1e30", "1e38", "1e300"});
            break;
          case number_times_100:
          case number_percentage: {
            // A value of the token's own form: an integer stays an integer.
            const double value = std::strtod(was.c_str(), nullptr) * 100;
            const bool integer = was.find_first_of(".eE") == std::string::npos;
            now = integer ? std::to_string(std::llround(value)) : shortest(value);
            break;
          }
          case number_nan:
            now = pick(2) == 0 ? "nan" : "NaN";
            break;
          default:
            now = std::string(was.size(), ' ');
            break;
        }
        replace_token(line, t, now);
        Mutation m = start(file, static_cast<long>(k + 1),
                           "number '" + was + "' at column " + std::to_string(t.begin + 1) +
                               " made '" + now + "'");
        m.files[file] = lines.joined();
        return m;
      }
      case name_to_path:
      case name_blank:
      case name_to_other_input:
      case name_to_completion_marker: {
        // An input's name written in this file.
        std::vector<std::tuple<std::size_t, std::size_t, std::string>> found;
        for (std::size_t k = 0; k < lines.lines.size(); ++k) {
          const std::string low = lower(lines.lines[k]);
          for (const std::string& name : names_) {
            for (std::size_t at = low.find(name); at != std::string::npos;
                 at = low.find(name, at + 1)) {
              found.push_back({k, at, name});
            }
          }
        }
        if (found.empty()) return std::nullopt;
        const auto [k, at, name] = pick_of(found);
        std::string now;
        switch (kind) {
          case name_to_path:
            now = pick(2) == 0 ? "sub/" + name : "../" + name;
            break;
          case name_blank:
            now = "";
            break;
          case name_to_other_input:
            now = pick_of(names_);
            break;
          default:
            now = "fin.fin";
            break;
        }
        replace_name(lines.lines[k], at, name.size(), now);
        Mutation m = start(
            file, static_cast<long>(k + 1),
            "name '" + name + "' at column " + std::to_string(at + 1) + " made '" + now + "'");
        m.files[file] = lines.joined();
        return m;
      }
      case save_on_a_name: {
        // A save command before the routing file's last command, naming an
        // input, an output, "fin.fin" or a name of its own.
        if (lines.lines.empty()) return std::nullopt;
        std::vector<std::string> choices = names_;
        choices.insert(choices.end(), {"fin.fin", "output.rch", "save.out"});
        const std::string& name = pick_of(choices);
        const std::size_t k = lines.lines.size() - 1;
        const bool concentrations = pick(2) == 0;
        lines.lines.insert(lines.lines.begin() + static_cast<long>(k),
                           {std::string(" save     ") + (concentrations ? "    14" : "     9") +
                                "     1     1     0     0",
                            "          " + name});
        Mutation m = start(file, static_cast<long>(k + 1),
                           std::string(concentrations ? "concentration " : "") +
                               "save command naming '" + name + "' inserted");
        m.files[file] = lines.joined();
        return m;
      }
      case kind_count:
        break;
    }
    return std::nullopt;
  }

  std::string input_set_;
  Files files_;
  std::vector<std::string> names_;
  std::mt19937 random_;
};

std::string first_line(const std::string& text) {
  const std::string line = text.substr(0, text.find('\n'));
  return line.size() > 300 ? line.substr(0, 300) + "..." : line;
}

// The first NaN or infinity of a text result file, as its line number and
// text; line 0 when there is none. Binary files (holding NUL bytes) are not
// read.
std::pair<long, std::string> first_non_finite(const std::string& bytes) {
  if (bytes.find('\0') != std::string::npos) return {0, ""};
  static const std::regex non_finite(R"((^|[^A-Za-z])(NaN|-?Inf|-?Infinity)($|[^A-Za-z]))");
  long number = 0;
  std::size_t begin = 0;
  while (begin < bytes.size()) {
    std::size_t end = bytes.find('\n', begin);
    if (end == std::string::npos) end = bytes.size();
    ++number;
    const std::string line = bytes.substr(begin, end - begin);
    if (line.find("NaN") != std::string::npos || line.find("Inf") != std::string::npos) {
      if (std::regex_search(line, non_finite)) return {number, line};
    }
    begin = end + 1;
  }
  return {0, ""};
}

// Checks one run; empty when it kept the property, else what it broke.
std::string broken_property(const Files& before, const Files& after, const Files& inputs_named,
                            const testing::BoundedRun& r, const fs::path& parent) {
  if (r.timed_out) return "no end within " + std::to_string(int(run_timeout_seconds)) + " s";
  if (r.signal != 0) return "ended by signal " + std::to_string(r.signal);
  for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
    if (r.err.find(report) != std::string::npos) {
      const std::size_t at = r.err.find(report);
      return "sanitizer report: " + first_line(r.err.substr(at));
    }
  }
  const bool finished = after.contains("fin.fin");
  if (r.exit_status == 0) {
    if (!finished) return "exit status 0 without fin.fin";
    for (const auto& [name, bytes] : after) {
      if (before.contains(name)) continue;
      if (const auto [line, text] = first_non_finite(bytes); line > 0) {
        return "exit status 0 with NaN or infinity in " + name + " line " + std::to_string(line) +
               ": " + first_line(text);
      }
    }
  } else if (r.exit_status == 2) {
    static const std::regex error_form(R"(^velk: error: [^ ]+ line [0-9]+: .+)");
    // Warnings of missing named files may come before the error.
    std::string error = r.err;
    while (error.rfind("velk: warning: ", 0) == 0) {
      const std::size_t end = error.find('\n');
      error = end == std::string::npos ? std::string() : error.substr(end + 1);
    }
    if (!std::regex_search(error, error_form)) {
      return "exit status 2 but standard error does not name a file and line: " + first_line(r.err);
    }
    if (finished) return "exit status 2 and fin.fin written";
  } else {
    return "exit status " + std::to_string(r.exit_status) + ": " + first_line(r.err);
  }
  for (const char c : r.err) {
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f) {
      return "standard error holds an unprintable byte: " + first_line(r.err);
    }
  }
  for (const auto& [name, bytes] : before) {
    const auto it = after.find(name);
    if (it == after.end()) return "input file " + name + " removed";
    if (it->second != bytes) return "input file " + name + " changed";
  }
  for (const auto& [name, bytes] : after) {
    if (!before.contains(name) && inputs_named.contains(name)) {
      return "input file " + name + " created";
    }
  }
  for (const auto& entry : fs::directory_iterator(parent)) {
    if (entry.path().filename() != "work") {
      return "file written outside the working directory: " + entry.path().filename().string();
    }
  }
  return "";
}

// Names an input set mentions that the run would read: names of the
// original input set written anywhere in the mutated one, except as save
// files, and except "fin.fin", which a finished run writes.
Files names_read(const Files& original, const Files& mutated) {
  Files named;
  for (const auto& [name, bytes] : original) {
    if (name == "fin.fin") continue;
    for (const auto& [file, text] : mutated) {
      if (lower(text).find(name) != std::string::npos) named[name] = "";
    }
  }
  return named;
}

// A value "LABEL = NUMBER" of a watershed summary, if the text holds it.
std::optional<double> summary_value(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(" " + label + " =");
  if (at == std::string::npos) return std::nullopt;
  const char* begin = text.c_str() + at + label.size() + 3;
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin) return std::nullopt;
  return value;
}

// The summary values the bounds below read.
struct Summary {
  double initial_min_p = 0, final_min_p = 0, initial_org_p = 0, p_fertilizer = 0;
  double initial_no3 = 0, final_no3 = 0, initial_org_n = 0, final_org_n = 0;
  double n_fertilizer = 0, n_fixation = 0, rain_no3 = 0;
  double precipitation = 0, water_yield = 0;
};

std::optional<Summary> summary_of(const std::string& std_text) {
  Summary s;
  const std::pair<const char*, double*> fields[] = {{"INITIAL MIN P IN SOIL", &s.initial_min_p},
                                                    {"FINAL MIN P IN SOIL", &s.final_min_p},
                                                    {"INITIAL ORG P IN SOIL", &s.initial_org_p},
                                                    {"P FERTILIZER APPLIED", &s.p_fertilizer},
                                                    {"INITIAL NO3 IN SOIL", &s.initial_no3},
                                                    {"FINAL NO3 IN SOIL", &s.final_no3},
                                                    {"INITIAL ORG N IN SOIL", &s.initial_org_n},
                                                    {"FINAL ORG N IN SOIL", &s.final_org_n},
                                                    {"N FERTILIZER APPLIED", &s.n_fertilizer},
                                                    {"N FIXATION", &s.n_fixation},
                                                    {"NO3 IN RAINFALL", &s.rain_no3},
                                                    {"PRECIP", &s.precipitation},
                                                    {"TOTAL WATER YLD", &s.water_yield}};
  for (const auto& [label, value] : fields) {
    const std::optional<double> v = summary_value(std_text, label);
    if (!v) return std::nullopt;
    *value = *v;
  }
  return s;
}

// Mass or water an exit-0 run made, against the unchanged run's summary;
// empty when there is none. The summary's yearly sums are taken for ten
// years at most and every bound has a factor of 10 to spare: what is caught
// is a pool that grows without a source (millions of kg/ha of P from a
// septic system without effluent), goes below 0 or is fed by a negative
// source (a fixation below 0).
std::string made_mass(const Files& after, const std::optional<Summary>& unchanged) {
  const auto it = after.find("output.std");
  if (it == after.end() || !unchanged) return "";
  const std::optional<Summary> run = summary_of(it->second);
  if (!run) return "";
  const Summary& s = *run;
  const Summary& u = *unchanged;
  const auto text = [](double v) { return std::to_string(v); };
  if (s.final_min_p < 0 || s.final_no3 < 0 || s.final_org_n < 0) {
    return "a soil pool below 0: final mineral P " + text(s.final_min_p) + ", NO3 " +
           text(s.final_no3) + ", organic N " + text(s.final_org_n) + " kg/ha";
  }
  if (s.n_fixation < 0) return "nitrogen fixation below 0: " + text(s.n_fixation) + " kg/ha";
  // P: the soil's P at the start and ten years of the fertilizer's P.
  const double p_bound =
      10 * std::max(u.final_min_p, s.initial_min_p + s.initial_org_p + 10 * s.p_fertilizer);
  if (s.final_min_p > p_bound) {
    return "final mineral P " + text(s.final_min_p) + " kg/ha is above the bound " + text(p_bound) +
           " (unchanged run " + text(u.final_min_p) + ")";
  }
  // N: the soil's N at the start and ten years of fertilizer, fixation and rain.
  const double n_final = s.final_no3 + s.final_org_n;
  const double n_bound = 10 * std::max(u.final_no3 + u.final_org_n,
                                       s.initial_no3 + s.initial_org_n +
                                           10 * (s.n_fertilizer + s.n_fixation + s.rain_no3));
  if (n_final > n_bound) {
    return "final soil N " + text(n_final) + " kg/ha is above the bound " + text(n_bound) +
           " (unchanged run " + text(u.final_no3 + u.final_org_n) + ")";
  }
  // Water: the yield of a year, from its precipitation (irrigation and the
  // stores at the start within the factor 10).
  const double water_bound = 10 * std::max(u.water_yield, s.precipitation);
  if (s.water_yield > water_bound || s.water_yield < 0) {
    return "water yield " + text(s.water_yield) + " mm outside 0.." + text(water_bound) +
           " (precipitation " + text(s.precipitation) + " mm, unchanged run " +
           text(u.water_yield) + " mm)";
  }
  return "";
}

struct Finding {
  std::string mutation;
  std::string fault;
};

TEST(InputMutationProperty, EveryRunEndsCleanlyOrWithAFileAndLine) {
  // Input set, folder, and the share of the mutation count it gets: the
  // sub-daily and the two-run sets reach readers and restores the first two
  // do not (hourly gage records, the second run's start state); the storm-
  // water set reaches the device files and their sub-daily processes; the
  // subbasin-only set is "minimal" with its route command taken out, so that
  // the watershed has a subbasin and no reach.
  struct Source {
    std::string name;
    fs::path dir;
    double share = 1;
  };
  const std::string subbasin_only = "tests/fixtures/minimal without its route command";
  const std::vector<Source> input_sets = {
      {"tests/fixtures/minimal", fs::path(VELK_FIXTURES_DIR) / "minimal"},
      {"examples/basin", fs::path(VELK_SOURCE_DIR) / "examples" / "basin"},
      {"tests/fixtures/subdaily", fs::path(VELK_FIXTURES_DIR) / "subdaily", 0.4},
      {"tests/fixtures/two_runs", fs::path(VELK_FIXTURES_DIR) / "two_runs", 0.4},
      {"tests/fixtures/stormwater", fs::path(VELK_FIXTURES_DIR) / "stormwater", 0.4},
      {subbasin_only, fs::path(VELK_FIXTURES_DIR) / "minimal", 0.4},
  };
  std::vector<Mutation> mutations;
  // VELK_MUTATION_SEED and VELK_MUTATION_COUNT (per input set) explore beyond the fixed set.
  const char* seed_text = std::getenv("VELK_MUTATION_SEED");
  const char* count_text = std::getenv("VELK_MUTATION_COUNT");
  std::uint32_t set_seed = seed_text != nullptr ? std::stoul(seed_text) : seed;
  const int per_set = count_text != nullptr ? std::stoi(count_text) : mutations_per_input_set;
  // The input sets as the runs see them: the example's period is cut to its
  // first two years, which meet every reader and the year end, so that each
  // run stays short in the sanitizer build too.
  std::map<std::string, Files> originals;
  for (const auto& [name, dir, share] : input_sets) {
    Files files = read_files(dir);
    files.erase("README.md");
    if (auto cio = files.find("file.cio"); cio != files.end()) {
      const std::string years = "              10    | simulation_years";
      if (const auto at = cio->second.find(years); at != std::string::npos) {
        cio->second.replace(at, years.size(), "               2    | simulation_years");
      }
    }
    if (name == subbasin_only) {
      // The reach's files are named by nothing now.
      files.erase("rch1.rte");
      files.erase("rch1.swq");
      files["fig.fig"] =
          "* One subbasin and no reach\n"
          " subbasin      1     1     1     0     0              1\n"
          "          sub1.sub\n"
          " finish        0     0     0     0     0\n";
    }
    originals[name] = files;
  }
  for (const auto& [name, dir, share] : input_sets) {
    MutationGenerator generator(name, originals.at(name), set_seed++);
    const int count = static_cast<int>(std::lround(per_set * share));
    for (int k = 0; k < count; ++k) mutations.push_back(generator.next());
  }

  testing::ScratchDir parent;
  testing::ScratchDir captures;
  // The summaries of the unchanged input sets.
  std::map<std::string, std::optional<Summary>> unchanged;
  for (const auto& [name, files] : originals) {
    testing::ScratchDir own;
    write_files(own.path(), files);
    const testing::BoundedRun r =
        testing::run_velk_bounded(own.path(), captures.path(), run_timeout_seconds);
    ASSERT_EQ(r.exit_status, 0) << name << ": " << r.err;
    unchanged[name] = summary_of(read_files(own.path())["output.std"]);
  }
  std::vector<Finding> findings;
  std::mutex findings_mutex;
  std::atomic<std::size_t> next{0};
  std::atomic<int> finished_runs{0}, refused_runs{0};
  auto worker = [&] {
    for (std::size_t k = next++; k < mutations.size(); k = next++) {
      const Mutation& m = mutations[k];
      const fs::path own = parent.path() / ("m-" + std::to_string(k));
      const fs::path work = own / "work";
      fs::create_directories(work);
      write_files(work, m.files);
      const Files before = read_files(work);
      const testing::BoundedRun r =
          testing::run_velk_bounded(work, captures.path(), run_timeout_seconds);
      const Files after = read_files(work);
      ++(r.exit_status == 0 ? finished_runs : refused_runs);
      std::string fault =
          broken_property(before, after, names_read(originals.at(m.input_set), m.files), r, own);
      if (fault.empty() && r.exit_status == 0) fault = made_mass(after, unchanged.at(m.input_set));
      if (!fault.empty()) {
        std::lock_guard lock(findings_mutex);
        findings.push_back({m.describe(), fault});
      }
      std::error_code ignored;
      fs::remove_all(own, ignored);
    }
  };
  const unsigned threads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();

  for (const auto& entry : fs::directory_iterator(parent.path())) {
    ADD_FAILURE() << "file written outside its run's directory: " << entry.path().filename();
  }
  std::sort(findings.begin(), findings.end(),
            [](const Finding& a, const Finding& b) { return a.mutation < b.mutation; });
  for (const Finding& f : findings) {
    ADD_FAILURE() << f.mutation << "\n  -> " << f.fault;
  }
  std::cout << mutations.size() << " mutations: " << finished_runs << " runs finished, "
            << refused_runs << " stopped, " << findings.size() << " broke the property\n";
}

}  // namespace
}  // namespace velk
