#pragma once
// A small info manual made by the tests: Top with a menu of three nodes, a cross reference
// that runs over two lines, one to a node that is not there, and links that lead back round.
// Whole, or split into two parts through an indirect table.
#include <string>

namespace infofixture {

inline const std::string Top =
    "\x1f\nFile: test.info,  Node: Top,  Next: One,  Up: (dir)\n\n"
    "Test manual\n***********\n\n"
    "* Menu:\n\n"
    "* One::             The first node.\n"
    "* Second: Two.      The second node.\n"
    "* Three::           The third node.\n\n"
    " -- The Detailed Node Listing --\n\n"
    "* Not listed: One.  A second entry for the first.\n";
inline const std::string One =
    "\x1f\nFile: test.info,  Node: One,  Next: Two,  Prev: Top,  Up: Top\n\n"
    "The first node.  See *note the\nsecond node: Two, and *Note Three::.\n";
inline const std::string Two =
    "\x1f\nFile: test.info,  Node: Two,  Next: Three,  Prev: One,  Up: Top\n\n"
    "The second node leads back to *Note One::.\n";
inline const std::string Three =
    "\x1f\nFile: test.info,  Node: Three,  Prev: Two,  Up: Top\n\n"
    "The third names *Note Nowhere::, which is not there,\n"
    "and \x7f"
    "a: quoted\x7f in *Note \x7f"
    "a: quoted\x7f::.\n" +
    std::string("\0\b[index\0\b]\n", 13) +
    "\x1f\nFile: test.info,  Node: \x7f"
    "a: quoted\x7f,  Up: Three\n\n"
    "A node whose name needs quotes.\n";
inline const std::string Preamble = "This is test.info, produced by a test.\n\n";
inline const std::string TagTable =
    "\x1f\nTag Table:\nNode: Top\x7f"
    "42\nNode: One\x7f"
    "300\n\x1f\nEnd Tag Table\n";
inline const std::string Locals = "\x1f\nLocal Variables:\ncoding: utf-8\nEnd:\n";

// The manual in one file.
inline std::string Whole() {
  return Preamble + Top + One + Two + Three + TagTable + Locals;
}

// The main file of the split manual, naming Parts ("test.info-1", ...).
inline std::string SplitMain(const std::string& parts) {
  return Preamble + "\x1f\nIndirect:\n" + parts +
         "\x1f\nTag Table:\n(Indirect)\nNode: Top\x7f"
         "42\n\x1f\nEnd Tag Table\n" +
         Locals;
}
inline std::string Part1() {
  return Preamble + Top + One;
}
inline std::string Part2() {
  return Preamble + Two + Three;
}

}  // namespace infofixture
