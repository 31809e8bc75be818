#include "book/InfoManual.h"

#include <algorithm>
#include <cctype>

#include "book/DecompressedText.h"
#include "book/InfoReference.h"
#include "book/TextUtils.h"
#include "dos/Path.h"
#include "objects/BufStream.h"

namespace book {

namespace {

constexpr char Separator = '\x1f';
// The most files of a split manual looked for when it has no readable indirect table.
constexpr int MaxGuessedFiles = 99;

// The whole text of the file at Path, decompressed when its first bytes say it is compressed.
// False when it cannot be opened or read; Damaged tells that compressed data broke off.
bool ReadWholeFile(const std::string& path, std::string& text, bool& damaged) {
  int error = 0;
  std::unique_ptr<objects::BufStream> s =
      objects::BufStream::Open(path, objects::stOpenRead, 65536, &error);
  if (!s) return false;
  const std::int64_t size = s->GetSize();
  if (size < 0) return false;
  char head[6] = {};
  const auto n = static_cast<std::size_t>(std::min<std::int64_t>(size, 6));
  s->Read(head, n);
  s->Seek(0);
  const Compression kind = CompressionOf({head, n});
  if (kind != Compression::None) {
    std::unique_ptr<DecompressedText> d = DecompressedText::Init(*s, kind);
    if (!d) return false;
    damaged = damaged || d->Damaged() || d->CutShort();
    text.assign(d->Text());
    return true;
  }
  text.resize(static_cast<std::size_t>(size));
  s->Read(text.data(), text.size());
  return s->Status == objects::stOk;
}

// The file Name (in Dir) as it is there: as named, or with a compression extension.
std::string FindFile(const std::string& dir, const std::string& name) {
  for (const char* ext : {"", ".gz", ".xz", ".bz2"}) {
    const std::string path = dir + name + ext;
    if (dos::Exists(path) && !dos::IsDirectory(path)) return path;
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

// The files an indirect table lists ("NAME: POSITION" lines), in order.
void ReadIndirectTable(std::string_view body, std::vector<std::string>& files) {
  std::size_t at = 0;
  while (at < body.size()) {
    std::size_t end = body.find('\n', at);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view line = body.substr(at, end - at);
    const std::size_t colon = line.rfind(':');
    if (colon != std::string_view::npos && colon > 0) {
      std::string_view number = line.substr(colon + 1);
      while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
      const bool digits = !number.empty() && std::all_of(number.begin(), number.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
      });
      std::string name(line.substr(0, colon));
      // Only a plain file name is taken: a table must not lead out of the manual's folder.
      if (digits && name.find('/') == std::string::npos && name != "." && name != "..")
        files.push_back(std::move(name));
    }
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

void InfoManual::AddText(std::string_view text, std::vector<std::string>* files) {
  std::size_t at = text.find(Separator);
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
    if (header.starts_with("Indirect:")) {
      if (files && eol != std::string_view::npos) ReadIndirectTable(unit.substr(eol + 1), *files);
    } else if (header.find("Node:") != std::string_view::npos) {
      InfoNode node;
      node.name = HeaderField(header, "Node:");
      if (!node.name.empty()) {
        node.next = HeaderField(header, "Next:");
        node.prev = HeaderField(header, "Prev:");
        if (node.prev.empty()) node.prev = HeaderField(header, "Previous:");
        node.up = HeaderField(header, "Up:");
        std::string_view body = unit;
        while (!body.empty() && body.back() == '\n') body.remove_suffix(1);
        node.text.assign(body);
        nodes_.push_back(std::move(node));
      }
    }
    at = next;
  }
}

std::unique_ptr<InfoManual> InfoManual::FromTexts(const std::vector<std::string_view>& texts) {
  std::unique_ptr<InfoManual> m(new InfoManual());
  for (std::string_view t : texts) m->AddText(t, nullptr);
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
  std::vector<std::string> files;
  m->AddText(text, &files);
  const bool indirect = text.find("\x1f\nIndirect:") != std::string::npos ||
                        text.find("\x1f\r\nIndirect:") != std::string::npos;
  const std::string base =
      WithoutCompressionExtension(dos::SplitPath(main).Name + dos::SplitPath(main).Ext);
  if (indirect && files.empty()) {
    // The table is there but unreadable: the parts are looked for by their usual names.
    for (int i = 1; i <= MaxGuessedFiles; ++i) {
      const std::string name = base + "-" + std::to_string(i);
      if (FindFile(dir, name).empty()) break;
      files.push_back(name);
    }
  }
  std::vector<std::string> seen;
  for (const std::string& name : files) {
    if (std::find(seen.begin(), seen.end(), name) != seen.end() || name == base) continue;
    seen.push_back(name);
    const std::string found = FindFile(dir, name);
    std::string part;
    if (found.empty() || !ReadWholeFile(found, part, m->damaged_)) {
      report(ReportKind::ErrorCancel, MissingInfoFileText(name));
      continue;
    }
    m->AddText(part, nullptr);
  }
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
