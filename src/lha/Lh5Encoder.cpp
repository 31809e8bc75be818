#include "lha/Lh5Encoder.h"

#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "dos/Heap.h"
#include "lha/HuffmanCode.h"

namespace lha {
namespace {

constexpr unsigned LiteralSymbols = 256;
constexpr unsigned CodeSymbols = LiteralSymbols + Lh5Encoder::MaxMatch - Lh5Encoder::MinMatch + 1;
constexpr unsigned DistanceSymbols = 14;
constexpr unsigned LengthSymbols = 19;  // of the code that codes the code lengths
constexpr unsigned CodeCountBits = 9;
constexpr unsigned LengthCountBits = 5;
constexpr unsigned DistanceCountBits = 4;
// The farthest match: one less than the window, which every decoder's ring buffer holds.
constexpr unsigned MaxDistance = Lh5Encoder::WindowSize - 1;

constexpr unsigned HashBits = 15;
constexpr unsigned HashSize = 1u << HashBits;
// How many earlier places with the same three bytes are tried for a match; a match of Good
// length ends the search early.
constexpr unsigned ChainLimit = 256;
constexpr unsigned GoodLength = 128;
// A match at least this long is taken without looking one byte further for a longer one.
constexpr unsigned LazyLimit = 64;

constexpr std::size_t BufferSize = 1 << 17;
// Codes per block: smaller blocks follow changes in the data (binaries) more closely, larger
// ones spend less on tables; this size did best on a mix of text, sources and programs.
constexpr std::size_t BlockCodes = 16384;

std::uint32_t Hash(const unsigned char* p) {
  std::uint32_t v = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  return (v * 2654435761u) >> (32 - HashBits);
}

// The distance class of a match distance less one: its bit count.
unsigned DistanceClass(unsigned d) {
  return static_cast<unsigned>(std::bit_width(d));
}

}  // namespace

struct Lh5Encoder::Buffers {
  unsigned char data[BufferSize + 8];
  std::int64_t head[HashSize];
  std::int64_t prev[WindowSize];
  std::uint16_t codes[BlockCodes];
  std::uint16_t distances[BlockCodes];  // distance less one, of each match
  std::size_t count = 0;
  std::uint32_t codeFreq[CodeSymbols];
  std::uint32_t distanceFreq[DistanceSymbols];
};

std::unique_ptr<Lh5Encoder> Lh5Encoder::Init(ByteSink& sink) {
  void* block = dos::HeapAlloc(sizeof(Buffers));
  if (!block) return nullptr;
  auto* buffers = new (block) Buffers;
  for (std::int64_t& h : buffers->head) h = -1;
  for (std::int64_t& p : buffers->prev) p = -1;
  std::memset(buffers->codeFreq, 0, sizeof buffers->codeFreq);
  std::memset(buffers->distanceFreq, 0, sizeof buffers->distanceFreq);
  auto* encoder = new (std::nothrow) Lh5Encoder(sink, buffers);
  if (!encoder) {
    buffers->~Buffers();
    dos::HeapFree(block, sizeof(Buffers));
  }
  return std::unique_ptr<Lh5Encoder>(encoder);
}

Lh5Encoder::Lh5Encoder(ByteSink& sink, Buffers* buffers) : bits_(sink), buf_(buffers) {}

Lh5Encoder::~Lh5Encoder() {
  buf_->~Buffers();
  dos::HeapFree(buf_, sizeof(Buffers));
}

void Lh5Encoder::Write(const unsigned char* data, std::size_t size) {
  while (size > 0) {
    if (end_ == BufferSize) Slide();
    std::size_t n = std::min(size, BufferSize - end_);
    std::memcpy(buf_->data + end_, data, n);
    end_ += n;
    data += n;
    size -= n;
    Parse(false);
  }
}

bool Lh5Encoder::Finish() {
  Parse(true);
  if (buf_->count > 0) EmitBlock();
  return bits_.Flush();
}

// Keeps the window before Pos_ and drops the older bytes.
void Lh5Encoder::Slide() {
  std::size_t keep = pos_ - std::min<std::size_t>(pos_, WindowSize);
  std::memmove(buf_->data, buf_->data + keep, end_ - keep);
  base_ += static_cast<std::int64_t>(keep);
  pos_ -= keep;
  end_ -= keep;
  hashed_ -= keep;
}

std::int64_t Lh5Encoder::Insert(std::size_t at) {
  std::uint32_t h = Hash(buf_->data + at);
  std::int64_t abs = base_ + static_cast<std::int64_t>(at);
  const std::int64_t before = buf_->head[h];
  buf_->prev[abs & (WindowSize - 1)] = before;
  buf_->head[h] = abs;
  return before;
}

// The longest match for the bytes at At among the earlier places of the chain from Candidate
// (input offsets); 0 when there is none of MinMatch bytes.
unsigned Lh5Encoder::LongestMatch(std::size_t at, std::int64_t candidate,
                                  unsigned& distance) const {
  const unsigned char* data = buf_->data;
  const std::int64_t here = base_ + static_cast<std::int64_t>(at);
  const unsigned limit = static_cast<unsigned>(std::min<std::size_t>(MaxMatch, end_ - at));
  if (limit < MinMatch) return 0;
  const unsigned char* cur = data + at;
  unsigned best = MinMatch - 1;
  for (unsigned chain = ChainLimit; candidate >= 0 && here - candidate <= MaxDistance && chain > 0;
       --chain) {
    const unsigned char* old = data + (candidate - base_);
    if (old[best] == cur[best] && old[0] == cur[0] && old[1] == cur[1]) {
      unsigned len = 2;
      while (len < limit && old[len] == cur[len]) ++len;
      if (len > best) {
        best = len;
        distance = static_cast<unsigned>(here - candidate);
        if (len >= limit || len >= GoodLength) break;
      }
    }
    candidate = buf_->prev[candidate & (WindowSize - 1)];
  }
  return best >= MinMatch ? best : 0;
}

// Codes the input from Pos_ on while a whole longest match can be seen ahead of it, or to the
// end when Last.
void Lh5Encoder::Parse(bool last) {
  const std::size_t stop = last ? end_ : (end_ > MaxMatch + 1 ? end_ - MaxMatch - 1 : 0);
  while (pos_ < stop) {
    std::int64_t candidate = -1;
    if (pos_ + MinMatch <= end_) {
      while (hashed_ < pos_) Insert(hashed_++);
      candidate = Insert(pos_);
      hashed_ = pos_ + 1;
    }
    unsigned distance = 0;
    unsigned length = 0;
    if (!(pending_ && pendingLength_ >= LazyLimit))
      length = LongestMatch(pos_, candidate, distance);
    if (pending_) {
      if (length > pendingLength_) {
        PutLiteral(buf_->data[pos_ - 1]);
        pendingLength_ = length;
        pendingDistance_ = distance;
        ++pos_;
      } else {
        // The match from the byte before is the better one: take it, and index the bytes it
        // covers as the search moves past them.
        PutMatch(pendingLength_, pendingDistance_);
        std::size_t next = pos_ - 1 + pendingLength_;
        std::size_t hashEnd = std::min(next, end_ >= MinMatch ? end_ - MinMatch + 1 : 0);
        while (hashed_ < hashEnd) Insert(hashed_++);
        pos_ = next;
        pending_ = false;
      }
    } else if (length > 0) {
      pending_ = true;
      pendingLength_ = length;
      pendingDistance_ = distance;
      ++pos_;
    } else {
      PutLiteral(buf_->data[pos_]);
      ++pos_;
    }
  }
  if (last && pending_) {
    PutMatch(pendingLength_, pendingDistance_);
    pending_ = false;
  }
}

void Lh5Encoder::PutLiteral(unsigned char byte) {
  buf_->codes[buf_->count++] = byte;
  ++buf_->codeFreq[byte];
  if (buf_->count == BlockCodes) EmitBlock();
}

void Lh5Encoder::PutMatch(unsigned length, unsigned distance) {
  std::uint16_t code = static_cast<std::uint16_t>(LiteralSymbols + length - MinMatch);
  buf_->codes[buf_->count] = code;
  buf_->distances[buf_->count++] = static_cast<std::uint16_t>(distance - 1);
  ++buf_->codeFreq[code];
  ++buf_->distanceFreq[DistanceClass(distance - 1)];
  if (buf_->count == BlockCodes) EmitBlock();
}

namespace {

// The one symbol that occurs, or 0 when none does; -1 when two or more occur.
int SingleSymbol(const std::uint32_t* freq, unsigned n) {
  int single = 0, used = 0;
  for (unsigned s = 0; s < n; ++s) {
    if (freq[s] > 0) {
      single = static_cast<int>(s);
      ++used;
    }
  }
  return used < 2 ? single : -1;
}

// A table of code lengths as the small tables store them: the count of lengths after the
// last absent symbols is cut off, then each length in 3 bits, a length of 7 or more as 7
// followed by one bit 1 for each step above 7 and a bit 0. After the entry Special (when not
// 0) a 2-bit count of absent symbols that follow it.
void PutShortLengths(BitWriter& bits, const std::vector<std::uint8_t>& lengths, unsigned countBits,
                     unsigned special) {
  std::size_t n = lengths.size();
  while (n > 0 && lengths[n - 1] == 0) --n;
  bits.Put(countBits, static_cast<std::uint32_t>(n));
  std::size_t i = 0;
  while (i < n) {
    unsigned k = lengths[i++];
    if (k <= 6) {
      bits.Put(3, k);
    } else {
      bits.Put(k - 3, (std::uint32_t{1} << (k - 3)) - 2);
    }
    if (i == special) {
      unsigned zeros = 0;
      while (i < n && zeros < 3 && lengths[i] == 0) {
        ++i;
        ++zeros;
      }
      bits.Put(2, zeros);
    }
  }
}

// Visits the code lengths of the literal-and-length alphabet as the length code sees them:
// Emit(symbol, extraBits, extraValue) for each symbol of that code.
template <typename Emit>
void WalkCodeLengths(const std::vector<std::uint8_t>& lengths, Emit emit) {
  std::size_t n = lengths.size();
  while (n > 0 && lengths[n - 1] == 0) --n;
  std::size_t i = 0;
  while (i < n) {
    unsigned k = lengths[i++];
    if (k > 0) {
      emit(k + 2, 0, 0);
      continue;
    }
    unsigned run = 1;
    while (i < n && lengths[i] == 0) {
      ++i;
      ++run;
    }
    if (run <= 2) {
      for (unsigned j = 0; j < run; ++j) emit(0, 0, 0);
    } else if (run <= 18) {
      emit(1, 4, run - 3);
    } else if (run == 19) {
      emit(0, 0, 0);
      emit(1, 4, 15);
    } else {
      emit(2, CodeCountBits, run - 20);
    }
  }
}

}  // namespace

void Lh5Encoder::EmitBlock() {
  Buffers& b = *buf_;
  bits_.Put(16, static_cast<std::uint32_t>(b.count));
  std::vector<std::uint32_t> codeFreq(b.codeFreq, b.codeFreq + CodeSymbols);
  std::vector<std::uint32_t> distanceFreq(b.distanceFreq, b.distanceFreq + DistanceSymbols);
  HuffmanCode codes = HuffmanCode::Build(codeFreq);
  HuffmanCode distances = HuffmanCode::Build(distanceFreq);

  int singleCode = SingleSymbol(b.codeFreq, CodeSymbols);
  if (singleCode >= 0) {
    bits_.Put(LengthCountBits, 0);
    bits_.Put(LengthCountBits, 0);
    bits_.Put(CodeCountBits, 0);
    bits_.Put(CodeCountBits, static_cast<std::uint32_t>(singleCode));
  } else {
    std::vector<std::uint32_t> lengthFreq(LengthSymbols, 0);
    WalkCodeLengths(codes.Lengths, [&](unsigned s, unsigned, unsigned) { ++lengthFreq[s]; });
    HuffmanCode lengthCode = HuffmanCode::Build(lengthFreq);
    int singleLength = SingleSymbol(lengthFreq.data(), LengthSymbols);
    if (singleLength >= 0) {
      bits_.Put(LengthCountBits, 0);
      bits_.Put(LengthCountBits, static_cast<std::uint32_t>(singleLength));
    } else {
      PutShortLengths(bits_, lengthCode.Lengths, LengthCountBits, 3);
    }
    std::size_t n = codes.Lengths.size();
    while (n > 0 && codes.Lengths[n - 1] == 0) --n;
    bits_.Put(CodeCountBits, static_cast<std::uint32_t>(n));
    WalkCodeLengths(codes.Lengths, [&](unsigned s, unsigned extraBits, unsigned extra) {
      bits_.Put(lengthCode.Lengths[s], lengthCode.Codes[s]);
      if (extraBits > 0) bits_.Put(extraBits, extra);
    });
  }
  int singleDistance = SingleSymbol(b.distanceFreq, DistanceSymbols);
  if (singleDistance >= 0) {
    bits_.Put(DistanceCountBits, 0);
    bits_.Put(DistanceCountBits, static_cast<std::uint32_t>(singleDistance));
  } else {
    PutShortLengths(bits_, distances.Lengths, DistanceCountBits, 0);
  }

  for (std::size_t i = 0; i < b.count; ++i) {
    unsigned s = b.codes[i];
    bits_.Put(codes.Lengths[s], codes.Codes[s]);
    if (s < LiteralSymbols) continue;
    unsigned d = b.distances[i];
    unsigned k = DistanceClass(d);
    bits_.Put(distances.Lengths[k], distances.Codes[k]);
    if (k > 1) bits_.Put(k - 1, d - (1u << (k - 1)));
  }
  b.count = 0;
  std::memset(b.codeFreq, 0, sizeof b.codeFreq);
  std::memset(b.distanceFreq, 0, sizeof b.distanceFreq);
}

}  // namespace lha
