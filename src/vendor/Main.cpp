// velomar-dist: makes a distribution folder for the installer from a description file and a
// folder of product files (man/velomar-dist.1).
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vendor/DistBuilder.h"
#include "vendor/DistDescription.h"
#include "vendor/InstallerResources.h"

namespace {

constexpr char Usage[] =
    "usage: velomar-dist [--installer FILE] [--archiver FILE] DESCRIPTION PRODUCT-FOLDER "
    "OUTPUT-FOLDER\n";

// A path the installer's stream code and the renames can use from any folder.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

// The sample distribution installed with the program: share/velomar/dist beside the folder
// that holds it (bin/), wherever the package was installed.
std::string InstalledDist() {
  char self[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "/usr/share/velomar/dist";
  std::string path(self, static_cast<std::size_t>(n));
  path = path.substr(0, path.rfind('/'));
  return path.substr(0, path.rfind('/')) + "/share/velomar/dist";
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit is then a write error with a message, as a full disk is.
  std::signal(SIGXFSZ, SIG_IGN);
  vendor::DistRequest request;
  request.Installer = InstalledDist() + "/INSTALL.EXE";
  request.Archiver = InstalledDist() + "/lha.exe";
  std::vector<std::string> operands;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "--installer" || arg == "--archiver") && i + 1 < argc) {
      (arg == "--installer" ? request.Installer : request.Archiver) = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "velomar-dist: unknown option '%s'\n%s", arg.c_str(), Usage);
      return 2;
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.size() != 3) {
    std::fputs(Usage, stderr);
    return 2;
  }
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(epoch, &end, 10);
    if (errno != 0 || *end != '\0' || value < 0 || value > 0xFFFFFFFFLL) {
      std::fprintf(stderr,
                   "velomar-dist: SOURCE_DATE_EPOCH '%s' is not a time the archives can hold\n",
                   epoch);
      return 1;
    }
    request.Stamp = static_cast<std::time_t>(value);
  }
  const std::string& description = operands[0];
  request.DescriptionName = description;
  request.ProductDir = Absolute(WithoutTrailingSlashes(operands[1]));
  request.OutputDir = Absolute(WithoutTrailingSlashes(operands[2]));
  request.Installer = Absolute(request.Installer);
  request.Archiver = Absolute(request.Archiver);

  std::string error;
  std::optional<vendor::DistDescription> d =
      vendor::DistDescription::Read(description, description, error);
  if (!d || !vendor::RegisterResourceTypes() || !vendor::BuildDistribution(*d, request, error)) {
    if (error.empty()) error = "cannot register the installer's resource types";
    std::fprintf(stderr, "velomar-dist: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
