#pragma once
// The one way the book data reaches the user: a settable report hook. The viewer installs a hook
// that shows a message box; tests install one that records the reports. Without a hook, reports
// go nowhere.
#include <functional>
#include <string_view>

enum class ReportKind {
  ErrorCancel,  // an error message box with a single Cancel button
};

using BookReportHook = std::function<void(ReportKind kind, std::string_view text)>;

// Installs Hook for every later report; an empty hook restores the default, which does nothing.
void SetBookReportHook(BookReportHook hook);

// Hands Text of the given kind to the hook.
void BookReport(ReportKind kind, std::string_view text);
