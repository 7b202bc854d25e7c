// Lines of the management log "output.mgt": one fixed-width line per executed
// operation, written only when the management-output switch is 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velk {

struct ModelState;

// Operation literals of the management log.
namespace mgt_literal {
inline constexpr std::string_view plant = " PLANT";
inline constexpr std::string_view irrigate = "IRRIGATE";
inline constexpr std::string_view fertilize = "   FERT";
inline constexpr std::string_view pesticide = "   PEST";
inline constexpr std::string_view tillage = "TILLAGE";
inline constexpr std::string_view harvest_only = "HARVEST ONLY";
inline constexpr std::string_view kill = "    KILL";
inline constexpr std::string_view graze = "   GRAZE";
inline constexpr std::string_view auto_irrigation_scheduled = "SCHED AUTOIRR";
inline constexpr std::string_view street_sweeping = "STREET SWEEP";
inline constexpr std::string_view release_or_impound = "RELEASE/IMPOUND";
inline constexpr std::string_view burn = "      BURN";
inline constexpr std::string_view harvest_and_kill = "HARV/KILL";
inline constexpr std::string_view auto_fertilization = "AUTOFERT";
inline constexpr std::string_view continuous_fertilizer = "CONT FERT";
inline constexpr std::string_view continuous_pesticide = "CONT PEST";
inline constexpr std::string_view start_dormancy = "START-DORM";
inline constexpr std::string_view end_dormancy = "END-DORM";
inline constexpr std::string_view auto_irrigation = " AUTOIRR";
}  // namespace mgt_literal

// Builds one management line of HRU j in a buffer kept from line to line (so
// writing allocates nothing once the buffer has grown) and writes it to
// "output.mgt". The common part (labels, date, area, name, literal) is set by
// the constructor; the value columns follow in the order they are added.
class ManagementLine {
 public:
  // The HRU label takes 4 columns; the continuous-pesticide line gives it 7.
  ManagementLine(const ModelState& s, std::int32_t j, std::string_view name,
                 std::string_view literal, int hru_label_width = 4);
  ManagementLine& value(double v);  // real 10.2
  ManagementLine& integer(std::int64_t v, int width);
  ManagementLine& blanks(int count);
  // The seven standard values: phubase, phuacc, sol_sw, bio_ms, layer-1
  // residue, sumno3, sumsolp.
  ManagementLine& standard_values();
  void write(ModelState& s);

 private:
  const ModelState& s_;
  std::int32_t j_;
  std::string& line_;
  // The first value that is NaN or infinite and the line's length before it
  // (npos: none); such a line is refused, not written.
  double non_finite_ = 0;
  std::size_t non_finite_at_ = std::string::npos;
};

// True when management lines are written.
bool management_output_on(const ModelState& s);

// Name fields: the plant of the HRU's land cover, and database names.
std::string_view plant_name(const ModelState& s, std::int32_t j);
std::string_view fertilizer_name(const ModelState& s, std::int32_t fertilizer_id);
std::string_view pesticide_name(const ModelState& s, std::int32_t pesticide_id);
std::string_view tillage_name(const ModelState& s, std::int32_t tillage_id);

// The line of an operation that adds nothing after the standard values.
void write_standard_management_line(ModelState& s, std::int32_t j, std::string_view name,
                                    std::string_view literal);

// The line of an automatic irrigation of HRU j (the day's water hru_state.IRR
// and the HRU's source code and number).
void write_auto_irrigation_line(ModelState& s, std::int32_t j);

}  // namespace velk
