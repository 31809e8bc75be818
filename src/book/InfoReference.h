#pragma once
// The references of an info node's text, as the Texinfo manual describes them: a menu entry
// is a line "* LABEL::" (the node is named LABEL) or "* LABEL: NODE." and a cross reference
// is "*Note LABEL::" or "*Note LABEL: NODE." ("*note" too, and it may run over lines). NODE
// ends at a comma, a tab or a period followed by white space; a menu entry's also ends at the
// end of its line. A label or node between two 0x7F bytes is taken whole. "(MANUAL)NODE" names
// a node of another manual.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace book {

struct InfoReference {
  std::size_t labelStart = 0;  // the label's bytes in the text (what a reader selects)
  std::size_t labelEnd = 0;
  std::size_t end = 0;  // the first byte after the reference
  std::string node;     // the node it leads to, white space made single spaces
};

// Name with every run of white space made one space and none at either end: a node name as
// references and headers may give it, over lines or spaced out.
[[nodiscard]] std::string NormalInfoName(std::string_view name);

// The menu entry that starts at At (the "*" of "* "), or none.
[[nodiscard]] std::optional<InfoReference> MenuEntryAt(std::string_view text, std::size_t at);
// The cross reference that starts at At (the "*" of "*Note" or "*note"), or none.
[[nodiscard]] std::optional<InfoReference> NoteAt(std::string_view text, std::size_t at);

}  // namespace book
