/*
 * Keeps one hook for the whole program and passes reports to it, dropping them while none is set.
 */
#include "book/BookReport.h"

#include <utility>

namespace {

BookReportHook& Hook() {
  static BookReportHook hook;
  return hook;
}

}  // namespace

void SetBookReportHook(BookReportHook hook) {
  Hook() = std::move(hook);
}

void BookReport(ReportKind kind, std::string_view text) {
  if (Hook()) Hook()(kind, text);
}
