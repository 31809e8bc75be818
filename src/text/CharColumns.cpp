#include "text/CharColumns.h"

#include <locale.h>
#include <utf8proc.h>

#include <cwchar>

namespace text {

namespace {

// The C.UTF-8 locale, made once; null where the system has none.
locale_t Utf8Locale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

int Utf8procColumns(char32_t c) {
  const auto cp = static_cast<utf8proc_int32_t>(c);
  if (!utf8proc_codepoint_valid(cp)) return -1;
  const auto category = utf8proc_category(cp);
  if (category == UTF8PROC_CATEGORY_CC || category == UTF8PROC_CATEGORY_CN ||
      category == UTF8PROC_CATEGORY_CS)
    return -1;
  return utf8proc_charwidth(cp);
}

}  // namespace

int CharColumns(char32_t c) {
  const locale_t locale = Utf8Locale();
  if (locale == static_cast<locale_t>(0)) return Utf8procColumns(c);
  // The locale of this thread only, for the one call.
  const locale_t before = uselocale(locale);
  const int columns = wcwidth(static_cast<wchar_t>(c));
  uselocale(before);
  return columns;
}

}  // namespace text
