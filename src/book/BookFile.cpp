#include "book/BookFile.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "book/DecompressedText.h"
#include "book/InfoManual.h"
#include "book/InfoNodeLayout.h"
#include "book/LoadChapter.h"
#include "book/ParallelLoad.h"
#include "book/TextFolder.h"
#include "book/TextUtils.h"
#include "dos/Path.h"

namespace book {

std::unique_ptr<BookFile> BookFile::Init(std::string_view fileName, BookReporter report) {
  std::unique_ptr<BookFile> book(new BookFile());
  if (!book->Open(fileName)) return nullptr;
  if (book->IndexOfSection("Book") < 0) return nullptr;
  book->LoadChapters(report);
  return book;
}

namespace {

// Adds the section Name with the item lines Items to Book; false when memory is short.
bool AddSection(BookFile& book, std::string_view name, std::initializer_list<std::string> items) {
  std::unique_ptr<SettingsSection> section = book.NewSection(name);
  if (!section) return false;
  for (const std::string& line : items) {
    std::unique_ptr<SettingsItem> item = SettingsItem::Init(line);
    // The section owns the item only once Insert succeeds, so the pointer is released after it; on
    // failure it still frees the item.
    if (!item || !section->Insert(item.get())) return false;
    (void)item.release();
  }
  if (!book.Insert(section.get())) return false;
  (void)section.release();
  return true;
}

}  // namespace

std::unique_ptr<BookFile> BookFile::InitFromText(std::string_view path, std::uint8_t width,
                                                 BookReporter report) {
  FolderDocuments folder;
  std::vector<TextDocument>& documents = folder.documents;
  const std::string host = dos::HostPath(path);
  if (dos::IsDirectory(path)) {
    folder = ScanTextFolder(host);
  } else {
    // A file of a plain-text name opens whatever it holds, as it always did; any other
    // when its content is text.
    const dos::PathParts parts = dos::SplitPath(path);
    const std::string name = parts.Name + parts.Ext;
    if (dos::Exists(path) &&
        (IsPlainTextName(WithoutCompressionExtension(name)) || IsTextDocument(host, true))) {
      documents.push_back({host, ChapterNameOf(name), {}, false});
    }
  }
  if (documents.empty() || width == 0) return nullptr;
  std::unique_ptr<BookFile> book(new BookFile());
  book->textWidth_ = width;
  if (!AddSection(*book, "Book", {"Text=UTF-8"})) return nullptr;
  for (TextDocument& document : documents) {
    const dos::PathParts parts = dos::SplitPath(document.path);
    if (!AddSection(*book, document.name, {"FILE=" + parts.Name + parts.Ext, "Show=TRUE"}))
      return nullptr;
    ChapterSection& chapter = *book->Chapter(book->Count() - 1);
    chapter.SetSourcePath(std::move(document.path));
    // A small file's text read already is loaded from where the look-through read it to.
    if (document.held) chapter.HoldText(DecompressedText::Borrow(document.text));
  }
  book->LoadChapters(report);
  // The load took every held text; none may outlive the blocks it lies in.
  for (int i = 1; i < book->Count(); ++i) book->Chapter(i)->TakeHeldText().reset();
  return book;
}

std::unique_ptr<BookFile> BookFile::InitFromInfo(std::string_view path, BookReporter report) {
  // The manual's files are host files, found as the host spells them.
  std::unique_ptr<InfoManual> manual = InfoManual::Init(dos::HostPath(path), report);
  if (!manual) return nullptr;
  std::vector<InfoNode>& nodes = manual->Nodes();
  // Names made unique, so that every node is a chapter a reference can find.
  std::unordered_map<std::string, int> seen;
  for (InfoNode& node : nodes) {
    const int n = ++seen[UpperCase(node.name)];
    if (n > 1) node.name += " <" + std::to_string(n) + ">";
  }
  std::unordered_map<std::string, std::size_t> byName;
  for (std::size_t i = 0; i < nodes.size(); ++i) byName.emplace(UpperCase(nodes[i].name), i);
  std::vector<std::size_t> order;
  std::vector<bool> listed(nodes.size(), false);
  const int top = manual->TopIndex();
  for (const std::string& name : InfoMenuNodes(nodes[static_cast<std::size_t>(top)].text)) {
    const auto at = byName.find(UpperCase(name));
    if (at == byName.end() || listed[at->second]) continue;
    listed[at->second] = true;
    order.push_back(at->second);
  }
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (!listed[i]) order.push_back(i);

  std::unique_ptr<BookFile> book(new BookFile());
  const dos::PathParts parts = dos::SplitPath(WithoutCompressionExtension(path));
  if (!AddSection(*book, "Book", {"Text=UTF-8", "Manual=" + parts.Name})) return nullptr;
  for (std::size_t i : order) {
    if (!AddSection(*book, nodes[i].name, {listed[i] ? "Show=TRUE" : "Show=FALSE"})) return nullptr;
    ChapterSection* chapter = book->Chapter(book->Count() - 1);
    chapter->SetUtf8(true);
    if (!LayOutInfoNode(nodes[i], chapter->Lines(), chapter->Doc())) book->chaptersCutShort_ = true;
    // The node's text is not needed once it is laid out.
    std::string().swap(nodes[i].text);
  }
  return book;
}

std::unique_ptr<SettingsSection> BookFile::NewSection(std::string_view name) {
  return ChapterSection::Init(name);
}

std::uint8_t BookFile::WrapWidth() const {
  if (!ReadBool("Book", "Margins")) return 255;
  int left = ReadByte("Book", "MarginLeft");
  int right = ReadByte("Book", "MarginRight");
  if (left > right) return 255;
  // MarginLeft 5 and MarginRight 75 give 70. Equal margins give 0, at which LoadChapter empties a
  // chapter without opening its file.
  return static_cast<std::uint8_t>(right - left);
}

bool BookFile::ChapterIsUtf8(int index) const {
  const SettingsSection* chapter = Section(index);
  // The presence of the key decides, not its value: a chapter with some other Text value is not
  // UTF-8 even in a UTF-8 book.
  const SettingsSection* from =
      chapter && chapter->IndexOfKey("Text") >= 0 ? chapter : FindSection("Book");
  return from && UpperCase(from->ReadString("Text")) == "UTF-8";
}

void BookFile::LoadChapters(BookReporter report) {
  const std::uint8_t width = textWidth_ > 0 ? textWidth_ : WrapWidth();
  std::vector<ChapterSection*> chapters;
  for (int i = 1; i < Count(); ++i) {
    Chapter(i)->SetUtf8(ChapterIsUtf8(i));
    chapters.push_back(Chapter(i));
  }
  chaptersCutShort_ = book::LoadChapters(chapters, width, report);
  // Compressed data that broke off is named once the load is done, in the chapters' order.
  for (ChapterSection* chapter : chapters) {
    if (chapter->Damaged()) report(ReportKind::ErrorCancel, DamagedText(chapter->SourcePath()));
  }
}

std::string DamagedText(std::string_view path) {
  const dos::PathParts parts = dos::SplitPath(path);
  return "The compressed file '" + parts.Name + parts.Ext +
         "' is damaged: its chapter holds only the text before the damage.";
}

}  // namespace book
