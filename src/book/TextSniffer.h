#pragma once
// Telling text from other files by their first bytes, as a folder book decides which of a
// folder's files become chapters: text is what a person reads in the viewer, so images, PDFs,
// programs and markup meant for a browser are not.
#include <cstddef>
#include <string_view>

namespace book {

// The bytes from the start of a file that are looked at.
inline constexpr std::size_t SniffBytes = 4096;

// Whether Head, the first bytes of a file (SniffBytes or all of a shorter file), is text: it
// holds no NUL byte, and nearly all of it is valid UTF-8 or printable single bytes (control
// bytes other than tab, line ends, form feed, escape and backspace count against it). A
// sequence cut at the end of Head counts as valid. The empty text is text.
[[nodiscard]] bool IsTextContent(std::string_view head);

// Whether Head is the start of a text meant for another program than a reader: an HTML page
// (after white space and a UTF-8 byte-order mark it begins with "<!DOCTYPE html" or "<html",
// any letter case) or a PostScript document for a printer (it begins with "%!PS").
[[nodiscard]] bool IsHtmlContent(std::string_view head);

// Whether Name ends in ".txt", ".md" or ".text" (any letter case): a plain text file that opens
// as a book of its own whatever it holds.
[[nodiscard]] bool IsPlainTextName(std::string_view name);

// Whether Name (without a compression extension) ends in ".html", ".htm" or ".xhtml".
[[nodiscard]] bool IsHtmlName(std::string_view name);

}  // namespace book
