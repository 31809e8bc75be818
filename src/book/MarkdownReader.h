#pragma once
// Markdown drawn as a document: the text parsed by md4c (CommonMark with GitHub tables, task
// lists, strikethrough and bare web addresses) and laid out at a width as lines with their
// runs, links and anchors beside them (document::Document). Headings are in the highlight
// colour, levels 1 and 2 with a rule under them; emphasis and strong emphasis are styled runs;
// inline code and code blocks have the code style, and a code block's lines are never wrapped;
// list items and block quotes wrap with hanging indents; table columns are aligned; a link
// shows its text (a web address is not written out); an image shows as "[image: alt text]";
// raw HTML shows as text. Each heading is an anchor named as web pages name them ("Two
// words" is "two-words").
#include <cstdint>
#include <string>
#include <string_view>

#include "containers/LargeStringCollection.h"
#include "document/Document.h"

namespace book {

// Appends Source laid out at Width columns to Lines and Doc (both empty). Nesting deeper than
// the window shows is indented no further. True when every line was stored; false when memory
// refused some (the lines before stay), or the parser gave up.
[[nodiscard]] bool RenderMarkdown(std::string_view source, int width,
                                  containers::LargeStringCollection& lines,
                                  document::Document& doc);

// The anchor name of a heading whose text is Text: lower case, spaces as "-", punctuation
// other than "-" and "_" left out.
[[nodiscard]] std::string AnchorName(std::string_view text);

// Whether Name (without a compression extension) is a Markdown file's: ".md" or ".markdown".
[[nodiscard]] bool IsMarkdownName(std::string_view name);

}  // namespace book
