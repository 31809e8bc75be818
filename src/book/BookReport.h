#pragma once
// How the book data reaches the user: the caller of a book's load passes a reporter, which is
// called for every fault worth telling while that load runs. The viewer's shows a message box;
// tests record the reports. The reporter is only borrowed for the load.
#include <string_view>

#include "containers/FunctionRef.h"

namespace book {

enum class ReportKind {
  ErrorCancel,  // an error message box with a single Cancel button
};

using BookReporter = containers::FunctionRef<void(ReportKind kind, std::string_view text)>;

// The reporter of a load that has no one to tell: reports go nowhere.
inline constexpr auto IgnoreReports = [](ReportKind, std::string_view) {};

}  // namespace book
