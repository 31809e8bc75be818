#include "book/InfoManual.h"

#include <algorithm>
#include <cctype>

#include "book/DecompressedText.h"
#include "book/FileRangeStream.h"
#include "book/InfoReference.h"
#include "book/TextUtils.h"
#include "dos/File.h"
#include "dos/Path.h"

namespace book {

namespace {

constexpr char Separator = '\x1f';
// The most files of a split manual looked for when it has no readable indirect table.
constexpr int MaxGuessedFiles = 99;

// The whole text of the file at Path, decompressed when its first bytes say it is compressed.
// False when it cannot be opened or read; Damaged tells that compressed data broke off.
bool ReadWholeFile(const std::string& path, std::string& text, bool& damaged) {
  // A host file read straight into memory: a FIFO or device is refused rather than waited on.
  std::int64_t size = 0;
  const std::unique_ptr<dos::File> file = dos::File::OpenHost(path, &size);
  if (!file || size < 0) return false;
  FileRangeStream s(*file, 0, size);
  char head[6] = {};
  const auto n = static_cast<std::size_t>(std::min<std::int64_t>(size, 6));
  s.Read(head, n);
  s.Seek(0);
  const Compression kind = CompressionOf({head, n});
  if (kind != Compression::None) {
    std::unique_ptr<DecompressedText> d = DecompressedText::Init(s, kind);
    if (!d) return false;
    damaged = damaged || d->Damaged() || d->CutShort();
    text.assign(d->Text());
    return true;
  }
  text.resize(static_cast<std::size_t>(size));
  s.Read(text.data(), text.size());
  return s.Status == objects::stOk;
}

// The file Name (in Dir) as it is there: as named, or with a compression extension.
std::string FindFile(const std::string& dir, const std::string& name) {
  for (const char* ext : {"", ".gz", ".xz", ".bz2"}) {
    const std::string path = dir + name + ext;
    if (dos::IsRegularHostFile(path)) return path;
  }
  return {};
}

// The value of header field Key ("Node:", ...) in Header, or empty.
std::string HeaderField(std::string_view header, std::string_view key) {
  std::size_t at = 0;
  while ((at = header.find(key, at)) != std::string_view::npos) {
    // A field starts the line or follows a comma and white space.
    if (at == 0 || header[at - 1] == ' ' || header[at - 1] == '\t' || header[at - 1] == ',') break;
    at += key.size();
  }
  if (at == std::string_view::npos) return {};
  at += key.size();
  while (at < header.size() && (header[at] == ' ' || header[at] == '\t')) ++at;
  if (at < header.size() && header[at] == '\x7f') {
    const std::size_t close = header.find('\x7f', at + 1);
    if (close != std::string_view::npos)
      return NormalInfoName(header.substr(at + 1, close - at - 1));
  }
  const std::size_t end = header.find_first_of(",\t", at);
  return NormalInfoName(header.substr(at, end == std::string_view::npos ? end : end - at));
}

// A table line "NAME<sep>NUMBER": the name and the number, or false.
bool SplitEntry(std::string_view line, char sep, std::string& name, std::uint64_t& number) {
  const std::size_t at = line.rfind(sep);
  if (at == std::string_view::npos || at == 0) return false;
  std::string_view digits = line.substr(at + 1);
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  while (!digits.empty() && (digits.back() == '\r' || digits.back() == ' '))
    digits.remove_suffix(1);
  if (digits.empty() || digits.size() > 15) return false;
  number = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  name.assign(line.substr(0, at));
  return true;
}

// Each line of Body, in order.
template <typename F>
void EachLine(std::string_view body, F&& f) {
  std::size_t at = 0;
  while (at < body.size()) {
    std::size_t end = body.find('\n', at);
    if (end == std::string_view::npos) end = body.size();
    f(body.substr(at, end - at));
    at = end + 1;
  }
}

// Path without a last "-N" after ".info": the main file of a split manual's part.
std::string MainFileOf(const std::string& name) {
  const std::size_t dash = name.rfind('-');
  if (dash == std::string::npos || dash + 1 >= name.size()) return {};
  if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dash) + 1, name.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
    return {};
  return name.substr(0, dash);
}

}  // namespace

std::string MissingInfoFileText(std::string_view name) {
  return "\x03"
         "Cannot read '" +
         std::string(name) +
         "'.\r\x03"
         "Its nodes are left out.";
}

bool IsInfoName(std::string_view name) {
  const std::string plain = UpperCase(WithoutCompressionExtension(name));
  if (plain.size() > 5 && plain.ends_with(".INFO")) return true;
  const std::string main = MainFileOf(plain);
  return main.size() > 5 && main.ends_with(".INFO");
}

void InfoManual::AddText(std::string_view text, std::uint64_t base, std::vector<Part>* files) {
  const std::size_t first = text.find(Separator);
  std::size_t at = first;
  while (at != std::string_view::npos) {
    std::size_t start = at + 1;
    std::size_t next = text.find(Separator, start);
    const std::size_t end = next == std::string_view::npos ? text.size() : next;
    // The separator stands on a line of its own, maybe with a form feed after it.
    while (start < end && (text[start] == '\f' || text[start] == '\r')) ++start;
    if (start < end && text[start] == '\n') ++start;
    const std::string_view unit = text.substr(start, end - start);
    const std::size_t eol = unit.find('\n');
    const std::string_view header = unit.substr(0, eol);
    const std::string_view body =
        eol == std::string_view::npos ? std::string_view() : unit.substr(eol + 1);
    if (header.starts_with("Indirect:")) {
      // Only a plain file name is taken: a table must not lead out of the manual's folder.
      if (files)
        EachLine(body, [&](std::string_view line) {
          Part part;
          if (SplitEntry(line, ':', part.name, part.offset) &&
              part.name.find('/') == std::string::npos && part.name != "." && part.name != "..")
            files->push_back(std::move(part));
        });
    } else if (header.starts_with("Tag Table:")) {
      EachLine(body, [&](std::string_view line) {
        std::string name;
        std::uint64_t position = 0;
        if (line.starts_with("Ref:") && SplitEntry(line.substr(4), '\x7f', name, position))
          refs_.emplace_back(NormalInfoName(name), position);
      });
    } else if (header.find("Node:") != std::string_view::npos) {
      InfoNode node;
      node.name = HeaderField(header, "Node:");
      if (!node.name.empty()) {
        node.next = HeaderField(header, "Next:");
        node.prev = HeaderField(header, "Prev:");
        if (node.prev.empty()) node.prev = HeaderField(header, "Previous:");
        node.up = HeaderField(header, "Up:");
        node.position = base + (at - first);
        std::string_view shown = unit;
        while (!shown.empty() && shown.back() == '\n') shown.remove_suffix(1);
        node.text.assign(shown);
        nodes_.push_back(std::move(node));
      }
    }
    at = next;
  }
}

void InfoManual::PlaceAnchors() {
  // The nodes by where they start, so that the node holding each anchor is found by a binary
  // search: the last one that starts at or before it.
  std::vector<std::pair<std::uint64_t, std::size_t>> starts;
  starts.reserve(nodes_.size());
  for (std::size_t i = 0; i < nodes_.size(); ++i) starts.emplace_back(nodes_[i].position, i);
  std::stable_sort(starts.begin(), starts.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [name, position] : refs_) {
    const auto after =
        std::upper_bound(starts.begin(), starts.end(), position,
                         [](std::uint64_t p, const std::pair<std::uint64_t, std::size_t>& s) {
                           return p < s.first;
                         });
    if (after == starts.begin() || name.empty()) continue;
    InfoNode& holder = nodes_[std::prev(after)->second];
    // The node's text starts after its separator line.
    const std::uint64_t into = position - holder.position;
    const std::uint64_t offset =
        std::min<std::uint64_t>(into >= 2 ? into - 2 : 0, holder.text.size());
    const auto line = static_cast<std::int32_t>(std::count(
        holder.text.begin(), holder.text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
    holder.anchors.emplace_back(name, line);
  }
  refs_.clear();
}

std::unique_ptr<InfoManual> InfoManual::FromTexts(const std::vector<std::string_view>& texts) {
  std::unique_ptr<InfoManual> m(new InfoManual());
  // The texts as if laid end to end, as the parts of a split manual are counted.
  std::uint64_t start = 0;
  for (std::string_view t : texts) {
    m->AddText(t, start + std::min(t.find(Separator), t.size()), nullptr);
    start += t.size();
  }
  m->PlaceAnchors();
  if (m->nodes_.empty()) return nullptr;
  return m;
}

std::unique_ptr<InfoManual> InfoManual::Init(std::string_view path, BookReporter report) {
  std::string main(path);
  const dos::PathParts parts = dos::SplitPath(main);
  const std::string dir = parts.Dir;
  // A part of a split manual opens its whole manual when the main file is there.
  const std::string mainName = MainFileOf(WithoutCompressionExtension(parts.Name + parts.Ext));
  if (!mainName.empty()) {
    const std::string found = FindFile(dir, mainName);
    if (!found.empty()) main = found;
  }
  std::unique_ptr<InfoManual> m(new InfoManual());
  std::string text;
  if (!ReadWholeFile(main, text, m->damaged_)) return nullptr;
  std::vector<Part> files;
  // The main file's positions are its own byte offsets.
  m->AddText(text, std::min(text.find(Separator), text.size()), &files);
  const bool indirect = text.find("\x1f\nIndirect:") != std::string::npos ||
                        text.find("\x1f\r\nIndirect:") != std::string::npos;
  const std::string base =
      WithoutCompressionExtension(dos::SplitPath(main).Name + dos::SplitPath(main).Ext);
  if (indirect && files.empty()) {
    // The table is there but unreadable: the parts are looked for by their usual names. Where
    // each begins in the whole manual is not known, so neither is where an anchor lies.
    m->refs_.clear();
    for (int i = 1; i <= MaxGuessedFiles; ++i) {
      const std::string name = base + "-" + std::to_string(i);
      if (FindFile(dir, name).empty()) break;
      files.push_back({name, 0});
    }
  }
  std::vector<std::string> seen;
  for (const Part& file : files) {
    const std::string& name = file.name;
    if (std::find(seen.begin(), seen.end(), name) != seen.end() || name == base) continue;
    seen.push_back(name);
    const std::string found = FindFile(dir, name);
    std::string part;
    if (found.empty() || !ReadWholeFile(found, part, m->damaged_)) {
      report(ReportKind::ErrorCancel, MissingInfoFileText(name));
      continue;
    }
    // A part's offset is where its first separator is in the whole manual.
    m->AddText(part, file.offset, nullptr);
  }
  m->PlaceAnchors();
  if (m->nodes_.empty()) return nullptr;
  return m;
}

int InfoManual::TopIndex() const {
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (UpperCase(nodes_[i].name) == "TOP") return static_cast<int>(i);
  return nodes_.empty() ? -1 : 0;
}

std::vector<std::string> InfoMenuNodes(std::string_view text) {
  std::vector<std::string> nodes;
  std::size_t at = text.find("\n* Menu:");
  if (at == std::string_view::npos) return nodes;
  at = text.find('\n', at + 1);
  bool blank = false;
  while (at != std::string_view::npos && at + 1 < text.size()) {
    const std::size_t line = at + 1;
    const std::size_t eol = text.find('\n', line);
    const std::string_view l = text.substr(line, eol == std::string_view::npos ? eol : eol - line);
    if (l.find_first_not_of(" \t") == std::string_view::npos) {
      blank = true;
    } else if (auto entry = MenuEntryAt(text, line)) {
      nodes.push_back(entry->node);
      blank = false;
    } else if (blank && !nodes.empty()) {
      break;  // a heading after the entries: the detailed listing begins
    }
    at = eol;
  }
  return nodes;
}

}  // namespace book
