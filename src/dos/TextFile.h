#pragma once
// The DOS text-file line reader.
//
// A CR (13) ends a line and an LF (10) directly after it belongs to that line end; a lone LF
// is an ordinary character (or a line end: EndLinesAtLf). A Ctrl+Z (26) ends the text like
// the end of the file. Of a line only the first 255 characters are kept; the rest of it is
// skipped without being held in memory, so a file of any size with no line end at all is read
// in constant memory.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "dos/File.h"

namespace dos {

class TextFile {
 public:
  // Opens Path (DOS or host form, letter case of existing names does not matter) for
  // reading. Null when it does not exist, is not an ordinary file (a directory, a FIFO or a
  // device is refused at once, without waiting on it) or cannot be read; Error (when given)
  // receives the DOS code: deFileNotFound, dePathNotFound, deAccessDenied, ...
  [[nodiscard]] static std::unique_ptr<TextFile> Open(std::string_view path, int* error = nullptr);

  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // The next line without its line end, at most 255 characters. At the end of the text the
  // empty line; a read error ends the text where it happened (see IoResult).
  [[nodiscard]] std::string ReadLn();

  // True when no character is left before the end of the file or a Ctrl+Z, and after a read
  // error. A file "A" CR LF is at its end after one ReadLn; "A" CR LF CR LF after two.
  [[nodiscard]] bool Eof();

  // From now on a lone LF ends a line as well, for texts saved with LF line ends; CR LF and
  // CR stay line ends as before.
  void EndLinesAtLf() { lfEndsLine_ = true; }

  // The DOS code of the first read error, 0 when there was none.
  [[nodiscard]] int IoResult() const { return error_; }

 private:
  explicit TextFile(std::unique_ptr<File> file);
  // Makes at least one byte available in the buffer; false at the end of the file or on an
  // error.
  [[nodiscard]] bool Fill();

  std::unique_ptr<File> file_;
  int error_ = 0;
  bool ended_ = false;  // end of file, Ctrl+Z or error seen
  bool lfEndsLine_ = false;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
};

}  // namespace dos
