#pragma once
// A file being extracted: written under a fresh temporary name (".lha-XXXXXX") in the
// directory it goes to, and renamed over its target only when it is whole, so the target
// never holds a part-written file and a planted link is never followed. The temporary file
// is removed when the object goes without Commit, and also when the program is ended by
// SIGTERM, SIGHUP or SIGINT (see RemoveOnSignals), when its parent ends (EndWithParent) or for
// lack of memory: it is the file in the making (dos/PendingFile.h) while it exists.
#include <sys/types.h>

#include <ctime>
#include <memory>
#include <string>
#include <utility>

namespace lha {

class OutputFile {
 public:
  // A new empty temporary file in the host directory Dir; null when it cannot be made.
  [[nodiscard]] static std::unique_ptr<OutputFile> Create(const std::string& dir);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Appends Size bytes; false on any write error (a full disk, a file size limit).
  [[nodiscard]] bool Write(const void* data, std::size_t size);

  // Gives the file Mode and, when MTime is not 0, that modification time, closes it and
  // renames it to the host path Target, which must be in the same directory. False, with the
  // temporary file removed, when any step fails or Target is there and not a regular file
  // (a symbolic link, a directory).
  [[nodiscard]] bool Commit(const std::string& target, mode_t mode, std::time_t mtime);

  // Installs handlers of SIGTERM, SIGHUP and SIGINT (unless the signal is ignored) that
  // remove the temporary file in the making and end the program by that signal, and ignores
  // SIGXFSZ, so that a file size limit is a write error.
  static void RemoveOnSignals();

  // Asks for SIGTERM when the parent process ends, when RemoveOnSignals could take that
  // signal, so that the temporary file goes with the program and no half-written file is
  // renamed into place. (A parent that runs us through dos::Exec has asked for SIGKILL, which
  // stays when SIGTERM is ignored here, and which covers a parent that ends before this.)
  static void EndWithParent();

 private:
  OutputFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  void Discard();

  int fd_;
  std::string path_;
};

}  // namespace lha
