#!/usr/bin/env bash
# The bundled manual book and the manual pages hold none of the statements below, each of which
# the program contradicts. Every file is read with its line breaks and runs of blanks as single
# spaces, so a statement split over lines is found too.
# Usage: check_manual.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
src=${1:?usage: $0 SOURCE_DIR}
files=("$src"/examples/manual/chapters/*.txt "$src"/man/*.[1-9])

# statement (fixed text, any letter case) | what the program does instead
statements=(
  "A path is used up to its first 79 characters|a host path is taken whole; only a DOS path is cut"
  "and is used up to its first 79 characters|a host path is taken whole; only a DOS path is cut"
  "leaves the viewer running with no book open, and nothing is shown|an error box names the book"
  "is simply not opened: the Index menu stays away and nothing is shown|an error box names the book"
  "is not opened at all, and nothing is shown|an error box names the book"
  "Opening another one first closes the open book|the open book stays when the new one fails"
  "Alt+X Exit|the status line shows ' Exit ' (Alt+X is its key)"
  "Ctrl+F3 Close Book and F10 Menu.|the status line also shows Alt+Left Back"
  "Only the first 100 chapters can be opened|every listed chapter opens from the Index"
  "keep the book to 100 chapters|every listed chapter opens from the Index"
  "A lone LF is an ordinary character of the line|a book file may have LF line ends"
  "A book file with LF line ends alone does not open|a book file may have LF line ends"
  "with LF line ends alone is read as one long line|a book file may have LF line ends"
  "the horizontal scroll bar does not move|a search hit scrolls the window sideways"
)

status=0
for file in "${files[@]}"; do
  text=$(tr -s ' \t\r\n' ' ' <"$file")
  for entry in "${statements[@]}"; do
    statement=${entry%%|*}
    if grep -qiF -- "$statement" <<<"$text"; then
      echo "${file#"$src"/}: says \"$statement\", but ${entry#*|}" >&2
      status=1
    fi
  done
done
# The first chapter a new reader meets says how to reach the others.
grep -q 'Alt+I' "$src/examples/manual/chapters/welcome.txt" ||
  { echo "examples/manual/chapters/welcome.txt: does not say to press Alt+I" >&2; status=1; }
exit $status
