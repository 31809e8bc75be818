#pragma once
// An info manual read into memory as its nodes. The format, as the Texinfo manual describes
// it: a file is a preamble and then units that each start with the separator byte 0x1F on a
// line of its own; a node's unit begins with its header line ("File: NAME,  Node: NODE,
// Next: ..., Prev: ..., Up: ..."), and the other units are the tag table, the indirect table
// (the files a split manual's nodes are in, "NAME.info-1: 1234", in order) and the local
// variables. Nodes are found by their separators, so a tag table that is broken or does not
// match is no obstacle; only its anchors ("Ref: NAME" and a position) are taken from it, each
// placed in the node whose text holds its position. A node name may be quoted between two 0x7F
// bytes when it holds characters that would end it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book/BookReport.h"

namespace book {

struct InfoNode {
  std::string name;  // the node's name, its runs of white space made one space
  std::string next, prev, up;
  std::string text;  // the unit's text, header line first, without its separator
  // Where the node's separator is in the manual (as the tag table counts), when known.
  std::uint64_t position = 0;
  // The anchors in the node ("Ref:" entries of the tag table): a name and its line of Text.
  std::vector<std::pair<std::string, std::int32_t>> anchors;
};

// The report text for a file of a split manual that cannot be read.
[[nodiscard]] std::string MissingInfoFileText(std::string_view name);

class InfoManual {
 public:
  // The manual whose main file is at Path (a host path: "NAME.info", compressed or not, or a
  // file of a split manual such as "NAME.info-2.gz", whose main file is then read in its
  // place when it is there). The files of a split manual are found through the indirect
  // table, each in the main file's folder as named or with a compression extension; without a
  // readable table they are looked for as "NAME-1", "NAME-2", ... A file that is listed but
  // cannot be read is named to Report and left out. None when no node was found.
  [[nodiscard]] static std::unique_ptr<InfoManual> Init(std::string_view path,
                                                        BookReporter report = IgnoreReports);
  // The manual made of Texts, as if each were one of its files in order (for tests).
  [[nodiscard]] static std::unique_ptr<InfoManual> FromTexts(
      const std::vector<std::string_view>& texts);

  [[nodiscard]] const std::vector<InfoNode>& Nodes() const { return nodes_; }
  [[nodiscard]] std::vector<InfoNode>& Nodes() { return nodes_; }
  // The index of the node named "Top" (in any letter case), or of the first node when none
  // is; -1 when there is no node.
  [[nodiscard]] int TopIndex() const;
  // Whether some file's data was damaged (a compressed file cut off).
  [[nodiscard]] bool Damaged() const { return damaged_; }

 private:
  InfoManual() = default;
  struct Part {
    std::string name;
    std::uint64_t offset = 0;  // where its first separator is in the whole manual
  };
  // Adds the nodes of one file's text, whose first separator is at Base in the whole manual;
  // its indirect table, when it has one, goes to Files, and its anchors to Refs.
  void AddText(std::string_view text, std::uint64_t base, std::vector<Part>* files);
  // Places the anchors of the tag table in their nodes.
  void PlaceAnchors();

  std::vector<std::pair<std::string, std::uint64_t>> refs_;
  std::vector<InfoNode> nodes_;
  bool damaged_ = false;
};

// The node names the menu of node Text lists, in order, up to the end of its first run of
// entries (a "Detailed Node Listing" after a blank line is not part of it).
[[nodiscard]] std::vector<std::string> InfoMenuNodes(std::string_view text);

// Whether Name (without a compression extension) is an info manual's: it ends in ".info" or
// ".info-N".
[[nodiscard]] bool IsInfoName(std::string_view name);

}  // namespace book
