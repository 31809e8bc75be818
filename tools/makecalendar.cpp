// Writes the long chapter of the bundled manual: a calendar of every day from 1900 to 2009,
// one line a day, with CR LF line ends. It is made at build time so that the repository stays
// small.
//
//   makecalendar FILE
#include <cstdio>
#include <string>

namespace {

// Century years count only when 400 divides them: 1900 has 365 days, 2000 has 366.
bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// M runs from 1 to 12; it indexes the table without a check.
int DaysIn(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

const char* const MonthNames[] = {"January",   "February", "March",    "April",
                                  "May",       "June",     "July",     "August",
                                  "September", "October",  "November", "December"};
// Monday comes first because the weekday counter starts at 0 on a Monday.
const char* const DayNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                "Friday", "Saturday", "Sunday"};

// Both years are included. The heading, the introduction and the starting weekday in main are
// written for this range and must change with it.
constexpr int FirstYear = 1900;
constexpr int LastYear = 2009;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makecalendar FILE\n");
    return 2;
  }
  // Binary mode keeps the C library from translating line ends, so the CR LF written below reaches
  // the file as it is.
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  auto line = [f](const std::string& text) {
    std::fputs(text.c_str(), f);
    std::fputs("\r\n", f);
  };
  line("CALENDAR 1900-2009");
  line("==================");
  line("");
  line(
      "This chapter is long on purpose: it has a line for every day from 1 January 1900 to 31 "
      "December 2009, more than forty thousand lines in all, so that there is a long text to "
      "try the scroll keys and the search on. Ctrl+PgDn goes to its end and Ctrl+PgUp back to "
      "its start. Search for a date written as year-month-day, such as 1969-07-20, to go "
      "straight to it, or for a weekday to step through the weeks with Search Next.");
  int weekday = 0;  // 1 January 1900 was a Monday
  // Weekday and serial run on across months and years, while dayOfYear restarts each January. 1
  // March 1900 is day 60 of both counts; the last serial is 40177, from 110 years of 365 days and
  // 27 leap days.
  long serial = 0;
  for (int y = FirstYear; y <= LastYear; ++y) {
    line("");
    line("YEAR " + std::to_string(y) + (IsLeap(y) ? "  (a leap year, 366 days)" : "  (365 days)"));
    int dayOfYear = 0;
    for (int m = 1; m <= 12; ++m) {
      line("");
      line(std::string("  ") + MonthNames[m - 1] + " " + std::to_string(y));
      for (int d = 1; d <= DaysIn(y, m); ++d) {
        ++dayOfYear;
        ++serial;
        char text[160];
        // Nine columns hold the longest name, Wednesday, so the text after it lines up.
        std::snprintf(text, sizeof text,
                      "    %04d-%02d-%02d  %-9s  day %3d of the year, day %5ld of the calendar", y,
                      m, d, DayNames[weekday], dayOfYear, serial);
        line(text);
        weekday = (weekday + 1) % 7;
      }
    }
  }
  line("");
  line("End of the calendar.");
  // Closing writes out what is still buffered, so a failure there also gives exit code 1.
  return std::fclose(f) == 0 ? 0 : 1;
}
