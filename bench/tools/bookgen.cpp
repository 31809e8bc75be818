// Writes a benchmark book: BENCH.BK and its chapter files in a directory.
//
//   bookgen DIR [MEGABYTES] [CHAPTERS] [utf8|folder]
//
// The text (100 MB in 20 chapters by default) is made of CR LF lines of 60 to 2000 characters:
// words of 1 to 12 letters between spaces, some followed by a comma, some separated by a tab.
// With "utf8" the book is UTF-8 text (Text=UTF-8) with LF lines, and a fifth of the letters
// are not ASCII: accented letters, dashes and quotes, wide CJK characters, letters with a
// combining mark. With "folder" the chapters are UTF-8 files named chapNNNNN.txt and no book file
// is written: the directory opens as a book of its own. Up to 16,379 chapters (the most a book
// holds besides its Book section); a book of more than 99 names its files with five digits. The
// same arguments always give the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A small fixed generator, so the book is the same on every machine.
struct Random {
  std::uint64_t state;
  std::uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<std::uint32_t>(state >> 16);
  }
  int Between(int low, int high) { return low + static_cast<int>(Next() % (high - low + 1)); }
};

// Cuts Line to Size bytes, and further back to the start of a character that the cut would split.
void Cut(std::string& line, std::size_t size) {
  line.resize(size);
  std::size_t lead = line.size();
  while (lead > 0 && (static_cast<unsigned char>(line[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead == 0 || static_cast<unsigned char>(line[lead - 1]) < 0xC0) return;
  const auto first = static_cast<unsigned char>(line[lead - 1]);
  const std::size_t bytes = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
  if (line.size() - (lead - 1) < bytes) line.resize(lead - 1);
}

// Letters that are not ASCII, of one, two or no extra columns and two to four bytes.
constexpr const char* OtherLetters[] = {"é", "ö", "ü",  "ß",  "ç",  "ñ",  "Ω",         "ж",
                                        "—", "“", "日", "本", "語", "한", "e\xCC\x81", "😀"};

std::string Line(Random& r, bool utf8) {
  int length = r.Between(60, 2000);
  std::string line;
  line.reserve(length + 16);
  while (static_cast<int>(line.size()) < length) {
    int word = r.Between(1, 12);
    for (int i = 0; i < word; ++i) {
      if (utf8 && r.Between(0, 4) == 0) {
        line += OtherLetters[r.Between(0, std::size(OtherLetters) - 1)];
      } else {
        line += static_cast<char>('a' + r.Between(0, 25));
      }
    }
    int mark = r.Between(0, 99);
    if (mark < 12) line += ',';
    line += mark >= 12 && mark < 18 ? '\t' : ' ';
  }
  Cut(line, static_cast<std::size_t>(length));
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bookgen DIR [MEGABYTES] [CHAPTERS] [utf8|folder]\n");
    return 2;
  }
  std::string dir = argv[1];
  long long total = (argc > 2 ? std::atoll(argv[2]) : 100) * 1000 * 1000;
  int chapters = argc > 3 ? std::atoi(argv[3]) : 20;
  const bool folder = argc > 4 && std::string(argv[4]) == "folder";
  const bool utf8 = folder || (argc > 4 && std::string(argv[4]) == "utf8");
  if (total <= 0 || chapters < 1 || chapters > 16379) return 2;

  std::string book =
      "; Benchmark book\r\n[Book]\r\nMargins=TRUE\r\nMarginLeft=5\r\nMarginRight=75\r\n";
  if (utf8) book += "Text=UTF-8\r\n";
  const std::string lineEnd = utf8 ? "\n" : "\r\n";
  Random r{0x9E3779B97F4A7C15ull};
  for (int c = 1; c <= chapters; ++c) {
    char name[32];
    if (folder) {
      std::snprintf(name, sizeof name, "chap%05d.txt", c);
    } else {
      std::snprintf(name, sizeof name, chapters > 99 ? "CHAP%05d.TXT" : "CHAP%02d.TXT", c);
    }
    book += "[Chapter " + std::to_string(c) + "]\r\nFILE=" + name + "\r\nShow=TRUE\r\n";
    std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    if (!f) {
      std::perror(name);
      return 1;
    }
    long long want = total / chapters + (c <= total % chapters ? 1 : 0);
    long long written = 0;
    while (written < want) {
      std::string line = Line(r, utf8);
      const auto end = static_cast<long long>(lineEnd.size());
      if (written + static_cast<long long>(line.size()) + end > want) {
        Cut(line, static_cast<std::size_t>(std::max(0LL, want - written - end)));
      }
      line += lineEnd;
      std::fwrite(line.data(), 1, line.size(), f);
      written += static_cast<long long>(line.size());
    }
    std::fclose(f);
  }
  if (folder) return 0;
  std::FILE* f = std::fopen((dir + "/BENCH.BK").c_str(), "wb");
  if (!f) {
    std::perror("BENCH.BK");
    return 1;
  }
  std::fwrite(book.data(), 1, book.size(), f);
  std::fclose(f);
  return 0;
}
