// Packs files into a new LZH archive with the project's own writer (the compressor the vendor
// tool uses), each under its bare file name: the benchmark's counterpart of `jlha a`.
//
//   lzhpack ARCHIVE FILE...
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "lha/ArchiveWriter.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lzhpack ARCHIVE FILE...\n");
    return 2;
  }
  ::unlink(argv[1]);
  std::unique_ptr<lha::ArchiveWriter> writer = lha::ArchiveWriter::Create(argv[1]);
  if (!writer) {
    std::perror(argv[1]);
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    int fd = ::open(argv[i], O_RDONLY);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      std::perror(argv[i]);
      return 1;
    }
    std::string name = argv[i];
    name = name.substr(name.rfind('/') + 1);
    if (writer->Add(name, fd, static_cast<std::uint64_t>(st.st_size), st.st_mtime, st.st_mtime) !=
        lha::ArchiveWriter::Result::Ok) {
      std::fprintf(stderr, "lzhpack: cannot pack %s\n", argv[i]);
      return 1;
    }
    ::close(fd);
  }
  return writer->Finish() ? 0 : 1;
}
