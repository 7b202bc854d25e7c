/*
 * Turns a text file of daily basin forcing into fixed-width gage files and a file of monthly
 * weather statistics. Control starts in write_real_basin_weather, which reads the forcing once
 * into a BasinForcing and hands it to both writers. Each writer builds its whole text in memory
 * before it opens an output file. Both round daily rain with the same helper, so the statistics
 * count a day at the value the gage file shows. Rows keep their file order, and the month and
 * wet-day bookkeeping relies on that being calendar order.
 */
#include "support/real_basin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velk::testing {

namespace fs = std::filesystem;

namespace {

constexpr double wind_m_s = 3.5;
// Largest half-hour rainfall as a share of the largest daily amount.
constexpr double halfhour_share_of_daily_max = 0.3;

// The month must be 1 to 12, since it indexes the table unchecked. For 1 March 2004 the table
// gives 59, the day adds 1 and the leap year 1, so the result is 61.
int day_of_year(int year, int month, int day) {
  static constexpr std::array<int, 12> before = {0,   31,  59,  90,  120, 151,
                                                 181, 212, 243, 273, 304, 334};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return before[static_cast<std::size_t>(month - 1)] + day + (leap && month > 2 ? 1 : 0);
}

// The form must take exactly one double. Text beyond 31 characters would be cut to fit the buffer.
std::string format(const char* form, double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, form, v);
  return buffer;
}

// Rounds as the fixed field will show the value (so that -0.0 is written 0.0).
double rounded(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double r = std::round(v * scale) / scale;
  // A value of -0.04 at one decimal rounds to negative zero, which compares equal to 0 and is
  // replaced here; printf would otherwise keep its minus sign.
  return r == 0 ? 0.0 : r;
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // This also catches a failed open, because inserting into a stream that did not open leaves it
  // in a failed state.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string date(const ForcingDay& d) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%4d%3d", d.year, d.day_of_year);
  return buffer;
}

// Saturation vapour pressure over water, Pa, at t deg C.
double saturation_pa(double t) {
  return 610.78 * std::exp(17.27 * t / (t + 237.3));
}

// Keeps only running power sums, so a month's values need not be stored and can arrive in any
// order. Too few values give 0 rather than a division by zero.
struct Moments {
  double n = 0, sum = 0, sum2 = 0, sum3 = 0;
  void add(double v) {
    n += 1;
    sum += v;
    sum2 += v * v;
    sum3 += v * v * v;
  }
  double mean() const { return n > 0 ? sum / n : 0; }
  double sd() const {
    if (n < 2) return 0;
    const double m = mean();
    // Rounding can leave the difference slightly below zero when the values are nearly equal; the
    // floor at 0 keeps the square root from returning NaN.
    return std::sqrt(std::max(0.0, (sum2 - n * m * m) / (n - 1)));
  }
  double skew() const {
    const double s = sd();
    if (n < 3 || s <= 0) return 0;
    const double m = mean();
    // Expands the mean cubed deviation from the power sums. For 1, 2 and 6 the mean is 3 and this
    // is 75 - 123 + 54 = 6; the sample factor 9 / 2 and the cubed deviation 18.52 then give a skew
    // of about 1.46.
    const double third = sum3 / n - 3 * m * sum2 / n + 2 * m * m * m;
    return n * n / ((n - 1) * (n - 2)) * third / (s * s * s);
  }
};

// The fields have no separator, so the width in the form alone keeps the columns apart. "%6.2f"
// holds up to 999.99 in its six columns; a wider value would shift the rest of the row.
std::string monthly_row(const std::array<double, 12>& v, const char* form) {
  std::string line;
  for (double x : v) line += format(form, x);
  return line + "\n";
}

}  // namespace

fs::path real_basin_dir() {
  return fs::path(VELK_SOURCE_DIR) / ".." / "shared" / "data" / "realbasin";
}

BasinForcing read_basin_forcing(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  BasinForcing f;
  std::string line;
  long number = 0;
  // Captures the line counter by reference, so the message names the line reached when the failure
  // occurs.
  const auto fail = [&](const std::string& what) {
    throw std::runtime_error(file.string() + " line " + std::to_string(number) + ": " + what);
  };
  for (double* header : {&f.latitude, &f.elevation_m, &f.area_m2}) {
    ++number;
    if (!std::getline(in, line)) fail("the file ends in its header");
    std::istringstream values(line);
    if (!(values >> *header)) fail("expected a number");
  }
  ++number;
  if (!std::getline(in, line)) fail("the file ends before its column header");
  while (std::getline(in, line)) {
    ++number;
    // Blank rows are skipped after they are counted, which keeps later error messages on the right
    // line.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::istringstream values(line);
    ForcingDay d;
    int hour = 0;
    double swe = 0;
    // The hour and swe are read only to step over their columns; neither is stored.
    if (!(values >> d.year >> d.month >> d.day >> hour >> d.day_length_s >> d.precip_mm >>
          d.solar_w_m2 >> swe >> d.tmax_c >> d.tmin_c >> d.vapour_pressure_pa)) {
      fail("expected year, month, day, hour and seven values");
    }
    // Must come before day_of_year, which uses the month as a table index.
    if (d.month < 1 || d.month > 12) fail("month out of range");
    d.day_of_year = day_of_year(d.year, d.month, d.day);
    f.days.push_back(d);
  }
  return f;
}

void write_gage_files(const BasinForcing& forcing, const fs::path& dir) {
  // Rounds halves away from zero before formatting: 250.5 becomes 251, where printf alone would
  // usually round the tie to the even 250.
  const double elevation = std::round(forcing.elevation_m);
  std::string pcp =
      "Precipitation gage 1: basin-mean daily forcing\n"
      "Daily precipitation (mm)\n"
      "Gage elevation (m):\n"
      "Elev   " +
      format("%5.0f", elevation) + "\n";
  std::string tmp =
      "Temperature gage 1: basin-mean daily forcing\n"
      "Daily maximum and minimum temperature (deg C)\n"
      "Gage elevation (m):\n"
      "Elev   " +
      format("%10.0f", elevation) + "\n";
  std::string slr = "Solar radiation gage 1 (MJ/m2): basin-mean daily forcing\n";
  for (const ForcingDay& d : forcing.days) {
    pcp += date(d) + format("%5.1f", rounded(d.precip_mm, 1)) + "\n";
    tmp += date(d) + format("%5.1f", rounded(d.tmax_c, 1)) + format("%5.1f", rounded(d.tmin_c, 1)) +
           "\n";
    slr += date(d) + format("%8.3f", rounded(d.solar_mj_m2(), 3)) + "\n";
  }
  write_file(dir / "pcp1.pcp", pcp);
  write_file(dir / "tmp1.tmp", tmp);
  write_file(dir / "slr1.slr", slr);
}

void write_weather_statistics(const BasinForcing& forcing, const fs::path& dir,
                              const std::string& name) {
  std::array<Moments, 12> tmax, tmin, wet_amount, solar, humidity;
  std::array<double, 12> precip_total{}, wet_days{}, dry_to_wet{}, dry_days_before{}, wet_to_wet{},
      wet_days_before{}, max_daily_sum{};
  std::array<double, 12> month_years{};  // number of distinct years of each month
  int last_year = 0, last_month = 0;
  double month_max = 0;
  bool previous_wet = false;
  bool have_previous = false;
  // Books the finished month's largest daily amount and counts one more year for that calendar
  // month. The initial last_month of 0 makes the call before the first day do nothing.
  const auto close_month = [&] {
    if (last_month == 0) return;
    max_daily_sum[static_cast<std::size_t>(last_month - 1)] += month_max;
    month_years[static_cast<std::size_t>(last_month - 1)] += 1;
  };
  for (const ForcingDay& d : forcing.days) {
    // The year is compared too, so that two Januaries in succession would still count as two. A
    // month split by rows of another month would be counted twice.
    if (d.year != last_year || d.month != last_month) {
      close_month();
      last_year = d.year;
      last_month = d.month;
      month_max = 0;
    }
    const auto m = static_cast<std::size_t>(d.month - 1);
    tmax[m].add(d.tmax_c);
    tmin[m].add(d.tmin_c);
    solar[m].add(d.solar_mj_m2());
    const double mean_t = (d.tmax_c + d.tmin_c) / 2;
    // Vapour pressure can exceed saturation at the day's mean temperature, so the ratio is capped
    // at 1.
    humidity[m].add(std::min(1.0, d.vapour_pressure_pa / saturation_pa(mean_t)));
    // Wetness is judged on the rounded amount: 0.04 mm becomes 0.0 and is dry, while 0.06 mm
    // becomes 0.1 and is wet.
    const double p = rounded(d.precip_mm, 1);
    const bool wet = p >= 0.1;
    precip_total[m] += p;
    month_max = std::max(month_max, p);
    if (wet) {
      wet_days[m] += 1;
      wet_amount[m].add(p);
    }
    // The first day has no predecessor and adds no transition. Later pairs belong to the month of
    // their second day, and adjacent rows are taken as adjacent days. Dry, wet, wet, dry gives one
    // dry-to-wet out of one dry predecessor and one wet-to-wet out of two wet ones, so pwd is 1
    // and pww 0.5.
    if (have_previous) {
      if (previous_wet) {
        wet_days_before[m] += 1;
        if (wet) wet_to_wet[m] += 1;
      } else {
        dry_days_before[m] += 1;
        if (wet) dry_to_wet[m] += 1;
      }
    }
    previous_wet = wet;
    have_previous = true;
  }
  // The loop closes a month only when the next one begins, so the last month needs this call.
  close_month();

  std::array<double, 12> tmax_mean, tmin_mean, tmax_sd, tmin_sd, p_mean, p_sd, p_skew, pwd, pww,
      wet_mean, halfhour, solar_mean, humidity_mean, wind;
  for (std::size_t m = 0; m < 12; ++m) {
    // A calendar month without any rows has a count of 0; dividing by at least 1 leaves its totals
    // at 0.
    const double years = std::max(1.0, month_years[m]);
    tmax_mean[m] = tmax[m].mean();
    tmin_mean[m] = tmin[m].mean();
    tmax_sd[m] = tmax[m].sd();
    tmin_sd[m] = tmin[m].sd();
    p_mean[m] = precip_total[m] / years;
    p_sd[m] = wet_amount[m].sd();
    p_skew[m] = wet_amount[m].skew();
    pwd[m] = dry_days_before[m] > 0 ? dry_to_wet[m] / dry_days_before[m] : 0;
    pww[m] = wet_days_before[m] > 0 ? wet_to_wet[m] / wet_days_before[m] : 0;
    wet_mean[m] = wet_days[m] / years;
    // Averages the yearly maxima before printing: largest amounts of 20 and 40 mm in two years
    // give 0.3 * 60 / 2 = 9 mm.
    halfhour[m] = halfhour_share_of_daily_max * max_daily_sum[m] / years;
    solar_mean[m] = solar[m].mean();
    humidity_mean[m] = humidity[m].mean();
    wind[m] = wind_m_s;
  }
  std::string text = "Weather statistics derived from the basin-mean daily forcing\n";
  text += "  LATITUDE =" + format("%7.2f", forcing.latitude) + "\n";
  text += "  ELEV [m] =" + format("%7.2f", forcing.elevation_m) + "\n";
  text += "  RAIN_YRS =" + format("%7.2f", 10.0) + "\n";
  text += monthly_row(tmax_mean, "%6.2f");
  text += monthly_row(tmin_mean, "%6.2f");
  text += monthly_row(tmax_sd, "%6.2f");
  text += monthly_row(tmin_sd, "%6.2f");
  text += monthly_row(p_mean, "%6.1f");
  text += monthly_row(p_sd, "%6.2f");
  text += monthly_row(p_skew, "%6.2f");
  text += monthly_row(pwd, "%6.2f");
  text += monthly_row(pww, "%6.2f");
  text += monthly_row(wet_mean, "%6.2f");
  text += monthly_row(halfhour, "%6.2f");
  text += monthly_row(solar_mean, "%6.2f");
  text += monthly_row(humidity_mean, "%6.2f");
  text += monthly_row(wind, "%6.2f");
  write_file(dir / name, text);
}

bool write_real_basin_weather(const fs::path& dir, std::string& why_not) {
  const fs::path forcing = real_basin_dir() / "01031500_lump_cida_forcing_leap.txt";
  // Only an absent file yields false. A file that exists but cannot be parsed makes the reader
  // throw, so damaged data is not mistaken for missing data.
  if (!fs::exists(forcing)) {
    why_not = "no real-basin data: " + forcing.string() + " is absent";
    return false;
  }
  const BasinForcing f = read_basin_forcing(forcing);
  write_gage_files(f, dir);
  write_weather_statistics(f, dir, "station.wgn");
  return true;
}

}  // namespace velk::testing
