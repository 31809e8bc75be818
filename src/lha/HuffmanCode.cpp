#include "lha/HuffmanCode.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace lha {
namespace {

// The code lengths of an unlimited Huffman code for the symbols with a count above 0 (at
// least two of them). Built with two queues: the leaves sorted by count, and the inner nodes
// in the order they are made, which is by count as well.
std::vector<std::uint8_t> UnlimitedLengths(const std::vector<std::uint32_t>& freq) {
  const std::size_t n = freq.size();
  std::vector<std::pair<std::uint64_t, std::uint32_t>> leaves;  // (count, symbol)
  for (std::size_t s = 0; s < n; ++s)
    if (freq[s] > 0) leaves.emplace_back(freq[s], static_cast<std::uint32_t>(s));
  std::sort(leaves.begin(), leaves.end());
  const std::size_t m = leaves.size();
  // Nodes 0..m-1 are the leaves, m.. the inner nodes; Parent gives the tree.
  std::vector<std::uint64_t> weight(2 * m - 1);
  std::vector<std::size_t> parent(2 * m - 1, 0);
  for (std::size_t i = 0; i < m; ++i) weight[i] = leaves[i].first;
  std::size_t leaf = 0, inner = m, made = m;
  auto take = [&]() {
    if (leaf < m && (inner >= made || weight[leaf] <= weight[inner])) return leaf++;
    return inner++;
  };
  while (made < 2 * m - 1) {
    std::size_t a = take(), b = take();
    weight[made] = weight[a] + weight[b];
    parent[a] = parent[b] = made;
    ++made;
  }
  std::vector<unsigned> depth(2 * m - 1, 0);
  for (std::size_t i = 2 * m - 1; i-- > 0;)
    if (i != 2 * m - 2) depth[i] = depth[parent[i]] + 1;
  std::vector<std::uint8_t> lengths(n, 0);
  for (std::size_t i = 0; i < m; ++i)
    lengths[leaves[i].second] = static_cast<std::uint8_t>(std::min<unsigned>(depth[i], 255));
  return lengths;
}

}  // namespace

HuffmanCode HuffmanCode::Build(const std::vector<std::uint32_t>& freq) {
  HuffmanCode code;
  code.Lengths.assign(freq.size(), 0);
  code.Codes.assign(freq.size(), 0);
  std::size_t used = 0;
  for (std::uint32_t f : freq) used += f > 0;
  if (used < 2) return code;
  // Too long a code comes from very uneven counts: halving the counts (keeping each above 0)
  // evens them out until the longest code fits.
  std::vector<std::uint32_t> counts = freq;
  for (;;) {
    code.Lengths = UnlimitedLengths(counts);
    if (*std::max_element(code.Lengths.begin(), code.Lengths.end()) <= MaxCodeLength) break;
    for (std::uint32_t& c : counts)
      if (c > 0) c = (c + 1) / 2;
  }
  code.AssignCodes();
  return code;
}

void HuffmanCode::AssignCodes() {
  unsigned count[MaxCodeLength + 2] = {};
  for (std::uint8_t len : Lengths) ++count[len];
  count[0] = 0;
  std::uint32_t next[MaxCodeLength + 2] = {};
  std::uint32_t start = 0;
  for (unsigned len = 1; len <= MaxCodeLength; ++len) {
    next[len] = start;
    start = (start + count[len]) << 1;
  }
  Codes.assign(Lengths.size(), 0);
  for (std::size_t s = 0; s < Lengths.size(); ++s)
    if (Lengths[s] > 0) Codes[s] = static_cast<std::uint16_t>(next[Lengths[s]]++);
}

}  // namespace lha
