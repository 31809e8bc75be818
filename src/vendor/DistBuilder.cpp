/*
 * Builds a distribution folder: one LHA archive per component, the script install.inf, an optional
 * vendinfo.diz, lha.exe and INSTALL.EXE. Run first checks every product file, then makes
 * everything in a temporary folder beside the target, and only at the end renames that folder into
 * place. The member lists gathered by the checks drive both the archives and the counts in the
 * script, so they must stay in step with the components. A step that fails leaves its message in
 * the caller's string and returns false, and the destructor then removes the temporary folder.
 */
#include "vendor/DistBuilder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "lha/ArchiveWriter.h"
#include "vendor/DosName.h"
#include "vendor/InstallerResources.h"

namespace vendor {
namespace {

// A folder's entries grouped by their names with A..Z folded to a..z (as strcasecmp folds them
// in the C locale), each group in the order the folder lists them.
using FoldedNames = std::map<std::string, std::vector<std::string>>;

// Only ASCII letters change: "ReadMe.TXT" becomes "readme.txt", while bytes of other characters
// stay as they are.
std::string Folded(std::string name) {
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

// A product file as checked, with the name it gets in its archive.
struct Member {
  ProductFile Source;
  std::string Name;
  // Taken when the file was checked; WriteArchive compares its device and inode with the file it
  // opens later.
  struct stat Info;
};

// Good for one Run, since the checks append to members_. It keeps references, so the description,
// the request and the error string must outlive it.
class Builder {
 public:
  Builder(const DistDescription& d, const DistRequest& r, std::string& error)
      : d_(d), r_(r), error_(error) {}
  // A path still in temp_ means that the folder was made but never put in place.
  ~Builder() {
    if (!temp_.empty()) RemoveTree(temp_);
  }

  bool Run();

 private:
  // Returns false so that a caller can report and leave in one statement. The message starts with
  // the description's name and line, as in "name:12: 'BIN/A.EXE' vanished while the distribution
  // was made".
  bool FailAt(const ProductFile& f, const std::string& problem) {
    error_ = r_.DescriptionName + ":" + std::to_string(f.Line) + ": '" + f.Path + "' " + problem;
    return false;
  }
  bool Fail(const std::string& message) {
    error_ = message;
    return false;
  }
  bool Check(const ProductFile& f, Member& m);
  const FoldedNames& NamesIn(const std::string& dir);
  bool CheckAll();
  bool WriteArchive(const Component& c, const std::vector<Member>& members);
  bool WriteText(const std::string& name, const std::string& text);
  bool CopyProgram(const std::string& from, const std::string& name);
  bool Replace();
  std::string Script() const;
  // The path a file will have once the folder is in place. Messages name this one, because the
  // temporary path is gone by the time they are read.
  std::string Target(const std::string& name) const { return r_.OutputDir + "/" + name; }
  static void RemoveTree(const std::string& path);

  const DistDescription& d_;
  const DistRequest& r_;
  std::string& error_;
  std::vector<std::vector<Member>> members_;    // per component, the README program last
  std::map<std::string, FoldedNames> folders_;  // by host path: each folder is read once
  // Empty until mkdtemp has made the folder, and again once Replace has renamed it.
  std::string temp_;
};

std::string ErrorText(int err) {
  return std::strerror(err);
}

// The entries of the folder Dir, read the first time they are asked for; none when it cannot
// be read.
const FoldedNames& Builder::NamesIn(const std::string& dir) {
  // The empty entry goes in before the folder is read, so an unreadable folder is not tried again
  // either. References into a std::map stay valid when later folders are added.
  auto [at, fresh] = folders_.try_emplace(dir);
  if (!fresh) return at->second;
  if (DIR* list = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(list)) at->second[Folded(e->d_name)].push_back(e->d_name);
    ::closedir(list);
  }
  return at->second;
}

// Goes from the cheapest test to the dearest: the text of the path, the DOS name, the kind and
// size of the file, its neighbours, and last a trial read. On success M holds the source, the
// archive name and the file's status.
bool Builder::Check(const ProductFile& f, Member& m) {
  m.Source = f;
  const std::string& p = f.Path;
  if (p.front() == '/') return FailAt(f, "is not a path inside the product folder");
  std::size_t start = 0;
  // Looks at the path piece by piece. "A/../B" stops at "..", and both "A//B" and "A/" stop at an
  // empty piece, so no accepted path climbs out of the product folder by its text.
  for (;;) {
    std::size_t slash = p.find('/', start);
    std::string part =
        p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..")
      return FailAt(f, "is not a path inside the product folder");
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // Just the last piece names the member: "DOCS/READ.ME" gives "READ.ME". Files from different
  // folders can therefore clash, which CheckAll looks for.
  std::string base = p.substr(p.rfind('/') == std::string::npos ? 0 : p.rfind('/') + 1);
  if (!IsDosName(base)) return FailAt(f, "is not named with a DOS 8.3 name");
  m.Name = DosCapitals(base);
  const std::string host = r_.ProductDir + "/" + p;
  // lstat reports a symbolic link as itself; stat would describe the file behind it and the link
  // test below could never match.
  if (::lstat(host.c_str(), &m.Info) != 0)
    return FailAt(f, errno == ENOENT ? std::string("is not in the product folder")
                                     : "cannot be read: " + ErrorText(errno));
  if (S_ISLNK(m.Info.st_mode)) return FailAt(f, "is a symbolic link, not a file");
  if (S_ISDIR(m.Info.st_mode)) return FailAt(f, "is a folder, not a file");
  if (!S_ISREG(m.Info.st_mode)) return FailAt(f, "is a special file, not an ordinary file");
  if (static_cast<std::uint64_t>(m.Info.st_size) > lha::ArchiveWriter::MaxMemberSize)
    return FailAt(f, "is larger than an archive member can be (4 GiB less one byte)");
  // Another file of the folder whose name differs only in letter case would be the same file
  // on DOS.
  const FoldedNames& names = NamesIn(host.substr(0, host.rfind('/')));
  if (const auto alike = names.find(Folded(base)); alike != names.end()) {
    std::string other;
    // The group holds the file's own name too, so only a different spelling counts: with
    // "Game.exe" and "GAME.EXE" in one folder, either one is refused because of the other.
    for (const std::string& name : alike->second)
      if (name != base) other = name;
    if (!other.empty())
      return FailAt(f, "differs only in letter case from '" + other + "' beside it");
  }
  // A trial read finds permission and disk errors before anything is written. O_NONBLOCK keeps the
  // open from waiting should a FIFO have taken the file's place since lstat, and O_NOFOLLOW
  // refuses a link there. An empty file reads 0 bytes and passes.
  int fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FailAt(f, "cannot be read: " + ErrorText(errno));
  char probe;
  ssize_t n = ::read(fd, &probe, 1);
  // Kept now because close may change errno.
  int err = errno;
  ::close(fd);
  if (n < 0) return FailAt(f, "cannot be read: " + ErrorText(err));
  return true;
}

// Stops at the first file that fails. Nothing has been written by then.
bool Builder::CheckAll() {
  for (const Component& c : d_.Components) {
    std::vector<Member> list;
    std::vector<ProductFile> files = c.Files;
    // The README program joins each component with mask 0, always as its last file; the test on
    // the index below relies on that place.
    const bool withReadme = c.Mask == 0 && d_.Readme;
    if (withReadme) files.push_back(*d_.Readme);
    for (std::size_t i = 0; i < files.size(); ++i) {
      const ProductFile& f = files[i];
      Member m;
      if (!Check(f, m)) return false;
      if (withReadme && i + 1 == files.size() && m.Name != "README.EXE")
        return FailAt(f, "is the README program: the installer runs it as README.EXE");
      // Names need to be unique within one component only, as each has its own archive.
      // "BIN/SETUP.EXE" and "TOOLS/SETUP.EXE" clash in one component but may stand in two.
      for (const Member& earlier : list)
        if (earlier.Name == m.Name)
          return FailAt(f, "has the DOS name " + m.Name + " of '" + earlier.Source.Path +
                               "' (line " + std::to_string(earlier.Source.Line) + ") in " +
                               c.Archive);
      list.push_back(m);
    }
    // Added even when the list is empty, so that members_[i] belongs to Components[i].
    members_.push_back(std::move(list));
  }
  return true;
}

// Packs the members in the order of their list, making sure that each is still the file that was
// checked.
bool Builder::WriteArchive(const Component& c, const std::vector<Member>& members) {
  const std::string path = temp_ + "/" + c.Archive;
  std::unique_ptr<lha::ArchiveWriter> writer = lha::ArchiveWriter::Create(path);
  if (!writer) return Fail("cannot make " + Target(c.Archive) + ": " + ErrorText(errno));
  for (const Member& m : members) {
    const std::string host = r_.ProductDir + "/" + m.Source.Path;
    // Called before the open, so whatever the callback does to the file is seen by the tests that
    // follow.
    if (r_.BeforePacking) r_.BeforePacking(host);
    int fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return FailAt(m.Source, "vanished while the distribution was made");
      return FailAt(m.Source, "cannot be read: " + ErrorText(errno));
    }
    struct stat st;
    // The same path may now lead to another file, for instance one renamed over it; a different
    // device or inode shows that. A file edited in place keeps both and passes, so the size handed
    // to the writer comes from this fstat and not from the earlier check.
    if (::fstat(fd, &st) != 0 || st.st_dev != m.Info.st_dev || st.st_ino != m.Info.st_ino ||
        !S_ISREG(st.st_mode)) {
      ::close(fd);
      return FailAt(m.Source, "was replaced while the distribution was made");
    }
    // A stamp in the request applies to every member; without one each member gets its file's own
    // modification time.
    std::time_t stamp = r_.Stamp ? *r_.Stamp : st.st_mtime;
    lha::ArchiveWriter::Result result =
        writer->Add(m.Name, fd, static_cast<std::uint64_t>(st.st_size), st.st_mtime, stamp);
    ::close(fd);
    switch (result) {
      case lha::ArchiveWriter::Result::Ok:
        break;
      case lha::ArchiveWriter::Result::ReadFailed:
        return FailAt(m.Source, "cannot be read: " + ErrorText(writer->Error()));
      case lha::ArchiveWriter::Result::Changed:
        return FailAt(m.Source, "changed while it was packed");
      case lha::ArchiveWriter::Result::TooLarge:
        return FailAt(m.Source, "is larger than an archive member can be (4 GiB less one byte)");
      case lha::ArchiveWriter::Result::WriteFailed:
        return FailAt(m.Source, "cannot be packed into " + Target(c.Archive) + ": " +
                                    ErrorText(writer->Error()));
      case lha::ArchiveWriter::Result::NoMemory:
        return FailAt(m.Source, "cannot be packed: not enough memory");
    }
  }
  // The archive counts as written only when Finish succeeds, even if every Add did.
  if (!writer->Finish())
    return Fail("cannot write " + Target(c.Archive) + ": " + ErrorText(writer->Error()));
  return true;
}

// Writes all Size bytes of Data to Fd: 0, or the error that stopped it (ENOSPC for a write
// that took nothing).
int WriteFully(int fd, const char* data, std::size_t size) {
  // A write may take only part of the data: if 40000 of 65536 bytes go out, the next turn writes
  // the other 25536. One interrupted by a signal before taking anything is repeated.
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Writes all of Data to the new file Path; false with errno set.
bool WriteAll(const std::string& path, const char* data, std::size_t size, mode_t mode) {
  // O_EXCL makes a name already taken fail with EEXIST instead of overwriting the file.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  if (int err = WriteFully(fd, data, size)) {
    ::close(fd);
    // Set again after close, which may have changed it; callers build their message from errno.
    errno = err;
    return false;
  }
  // Some file systems report a failed write only at close, so its result counts too.
  return ::close(fd) == 0;
}

bool Builder::WriteText(const std::string& name, const std::string& text) {
  if (!WriteAll(temp_ + "/" + name, text.data(), text.size(), 0644))
    return Fail("cannot write " + Target(name) + ": " + ErrorText(errno));
  return true;
}

// Opens the source without O_NOFOLLOW, so unlike a product file the program may be a symbolic
// link. The copy is made executable whatever the mode of the source.
bool Builder::CopyProgram(const std::string& from, const std::string& name) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail("cannot read " + from + ": " + ErrorText(errno));
  const std::string to = temp_ + "/" + name;
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
  if (out < 0) {
    int err = errno;
    ::close(in);
    return Fail("cannot write " + Target(name) + ": " + ErrorText(err));
  }
  char buffer[65536];
  bool readFailed = false, writeFailed = false;
  int err = 0;
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // At the end of the file n is 0 and both flags stay false, so the errno value stored next is
      // ignored.
      readFailed = n < 0;
      err = errno;
      break;
    }
    err = WriteFully(out, buffer, static_cast<std::size_t>(n));
    if (err != 0) {
      writeFailed = true;
      break;
    }
  }
  ::close(in);
  // An error from close is taken only when nothing failed earlier; otherwise the first error would
  // be lost.
  if (::close(out) != 0 && !readFailed && !writeFailed) {
    writeFailed = true;
    err = errno;
  }
  if (readFailed) return Fail("cannot read " + from + ": " + ErrorText(err));
  if (writeFailed) return Fail("cannot write " + Target(name) + ": " + ErrorText(err));
  return true;
}

// Writes the totals first, then a section for each component, with DOS line ends. With 12 files in
// the mask 0 component, vendor information, and 5 files under mask 1, the totals are the product
// name with ",13" and then "1,5". The README program is counted because it is in members_.
std::string Builder::Script() const {
  std::string s;
  auto line = [&s](const std::string& text) { s += text + "\r\n"; };
  line("{ Installation script of " + d_.Product + ", made by velomar-dist.");
  long base = 0;
  for (std::size_t i = 0; i < d_.Components.size(); ++i)
    if (d_.Components[i].Mask == 0) base += static_cast<long>(members_[i].size());
  // The vendor text is a file beside the archives, not a member of one, so it is added by hand.
  if (!d_.VendorInfo.empty()) ++base;
  line(d_.Product + "," + std::to_string(base));
  for (std::size_t i = 0; i < d_.Components.size(); ++i)
    if (d_.Components[i].Mask != 0)
      line(std::to_string(d_.Components[i].Mask) + "," + std::to_string(members_[i].size()));
  for (std::size_t i = 0; i < d_.Components.size(); ++i) {
    const Component& c = d_.Components[i];
    line("");
    line(std::to_string(c.Mask) + "," + c.Title);
    line(c.Library ? "TYPE LIBRARY" : "TYPE BASE");
    line("DIR " + c.Dir);
    line("ARC " + c.Archive);
    for (const Member& m : members_[i]) line(m.Name);
    if (c.Mask == 0 && !d_.VendorInfo.empty()) line("EXT VENDINFO.DIZ");
  }
  return s;
}

// Empties the folder before removing it, as rmdir takes only an empty one. Errors are passed over,
// so what cannot be deleted stays behind.
void Builder::RemoveTree(const std::string& path) {
  if (DIR* list = ::opendir(path.c_str())) {
    while (const dirent* e = ::readdir(list)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string child = path + "/" + name;
      struct stat st;
      // With lstat a link to a folder is not taken for a folder: the link is unlinked and what it
      // points to is left alone.
      if (::lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        RemoveTree(child);
      } else {
        ::unlink(child.c_str());
      }
    }
    ::closedir(list);
  }
  ::rmdir(path.c_str());
}

// Puts the finished folder in place. A folder already at the target is replaced only when it
// is empty or a distribution (it holds install.inf): anything else there is left alone.
bool Builder::Replace() {
  const std::string& out = r_.OutputDir;
  struct stat st;
  if (::lstat(out.c_str(), &st) != 0) {
    if (::rename(temp_.c_str(), out.c_str()) != 0)
      return Fail("cannot rename the new distribution to " + out + ": " + ErrorText(errno));
    // The folder is now the result, so the destructor must no longer count it as its own.
    temp_.clear();
    return true;
  }
  // As the status came from lstat, a symbolic link to a folder is refused here as well.
  if (!S_ISDIR(st.st_mode)) return Fail(out + " is there and is not a folder");
  bool empty = true, distribution = false;
  if (DIR* list = ::opendir(out.c_str())) {
    while (const dirent* e = ::readdir(list)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      empty = false;
      if (name == "install.inf") distribution = true;
    }
    ::closedir(list);
  }
  if (!empty && !distribution)
    return Fail(out + " is there and is not a distribution (it has no install.inf): not replaced");
  // mkdtemp is used to find a free name beside the target. The folder it makes is removed at once,
  // and the old distribution takes over the name.
  std::string old = out + ".old-XXXXXX";
  if (!::mkdtemp(old.data()))
    return Fail("cannot make a folder beside " + out + ": " + ErrorText(errno));
  ::rmdir(old.c_str());
  if (::rename(out.c_str(), old.c_str()) != 0)
    return Fail("cannot move the old " + out + " aside: " + ErrorText(errno));
  // The old folder is only moved aside so far, so if this rename fails it can be moved back.
  if (::rename(temp_.c_str(), out.c_str()) != 0) {
    // Saved first, because the rename back may change errno and the message should give the first
    // failure.
    int err = errno;
    [[maybe_unused]] int back = ::rename(old.c_str(), out.c_str());
    return Fail("cannot rename the new distribution to " + out + ": " + ErrorText(err));
  }
  temp_.clear();
  // Deleted only now that the new distribution is in place.
  RemoveTree(old);
  return true;
}

bool Builder::Run() {
  struct stat st;
  if (::stat(r_.ProductDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return Fail(r_.ProductDir + ": not a folder");
  if (!CheckAll()) return false;
  // Both programs are tested before the folder is made, though they are copied last, so a wrong
  // path shows before the packing.
  for (const std::string& tool : {r_.Installer, r_.Archiver})
    if (::access(tool.c_str(), R_OK) != 0)
      return Fail("cannot read " + tool + ": " + ErrorText(errno));

  // Beside the target, hence normally on the same file system, which rename needs. mkdtemp fills
  // in the X's in the string itself and makes the folder for its owner alone; the chmod below
  // opens it to others for reading.
  temp_ = r_.OutputDir + ".tmp-XXXXXX";
  if (!::mkdtemp(temp_.data())) {
    int err = errno;
    // No folder was made, so the destructor must find nothing to remove.
    temp_.clear();
    return Fail("cannot make a folder beside " + r_.OutputDir + ": " + ErrorText(err));
  }
  ::chmod(temp_.c_str(), 0755);
  for (std::size_t i = 0; i < d_.Components.size(); ++i)
    if (!WriteArchive(d_.Components[i], members_[i])) return false;
  if (!WriteText("install.inf", Script())) return false;
  if (!d_.VendorInfo.empty()) {
    std::string diz;
    for (const std::string& l : d_.VendorInfo) diz += l + "\r\n";
    if (!WriteText("vendinfo.diz", diz)) return false;
  }
  if (!CopyProgram(r_.Archiver, "lha.exe")) return false;
  const std::string exe = temp_ + "/INSTALL.EXE";
  // The mode is set only after WriteInstaller has succeeded; either failure gives the same
  // message.
  if (!WriteInstaller(r_.Installer, exe, d_.Texts) || ::chmod(exe.c_str(), 0755) != 0)
    return Fail("cannot write " + Target("INSTALL.EXE") + " from " + r_.Installer);
  return Replace();
}

}  // namespace

// The error string is written only on failure; after success it holds what the caller left in it.
bool BuildDistribution(const DistDescription& d, const DistRequest& request, std::string& error) {
  Builder builder(d, request, error);
  return builder.Run();
}

}  // namespace vendor
