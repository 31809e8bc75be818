/*
 * Reads a file block by block and cuts it into lines, which may span blocks. ReadLn and Eof both
 * go through Fill, which reads a new block only once the current one is used up. End of file, a
 * read error and Ctrl+Z set the same flag, after which nothing more is read.
 */
#include "dos/TextFile.h"

#include <algorithm>

#include "dos/DosError.h"

namespace dos {
namespace {

constexpr std::size_t BufferSize = 16384;
constexpr std::size_t MaxLine = 255;
constexpr unsigned char CR = 13;
constexpr unsigned char LF = 10;
constexpr unsigned char CtrlZ = 26;

}  // namespace

std::unique_ptr<TextFile> TextFile::Open(std::string_view path, int* error) {
  std::unique_ptr<File> file = File::Open(path, FileMode::ReadOnly, error);
  if (!file) return nullptr;
  return std::unique_ptr<TextFile>(new TextFile(std::move(file)));
}

TextFile::TextFile(std::unique_ptr<File> file)
    : file_(std::move(file)), buffer_(new unsigned char[BufferSize]) {}

TextFile::~TextFile() = default;

bool TextFile::Fill() {
  if (pos_ < len_) return true;
  if (ended_) return false;
  std::size_t done = 0;
  int code = file_->Read(buffer_.get(), BufferSize, done);
  pos_ = 0;
  len_ = done;
  if (code != deOk) {
    error_ = code;
    len_ = 0;
  }
  if (len_ == 0) {
    ended_ = true;
    return false;
  }
  return true;
}

std::string TextFile::ReadLn() {
  std::string line;
  while (Fill()) {
    const unsigned char* start = buffer_.get() + pos_;
    const unsigned char* end = buffer_.get() + len_;
    const unsigned char* p = start;
    while (p < end && *p != CR && *p != CtrlZ && !(lfEndsLine_ && *p == LF)) ++p;
    std::size_t n = static_cast<std::size_t>(p - start);
    // A full line takes no more, but the scan still runs on to the line end.
    if (line.size() < MaxLine) {
      line.append(reinterpret_cast<const char*>(start), std::min(n, MaxLine - line.size()));
    }
    pos_ += n;
    if (p == end) continue;
    if (*p == CtrlZ) {
      ended_ = true;
      // Fill tests the buffer before the flag, so the bytes after the Ctrl+Z must be dropped too.
      pos_ = len_ = 0;
      break;
    }
    ++pos_;  // the CR, or a lone LF that ends the line
    // When the CR is the block's last byte, Fill loads the next block over it, so *p must be
    // tested first.
    if (*p == CR && Fill() && buffer_[pos_] == LF) ++pos_;
    break;
  }
  return line;
}

bool TextFile::Eof() {
  if (!Fill()) return true;
  if (buffer_[pos_] == CtrlZ) {
    ended_ = true;
    pos_ = len_ = 0;
    return true;
  }
  return false;
}

}  // namespace dos
